#pragma once
// What loading and clearing a level ask of the subsystems beside the game
// flow: custom graphics and configurations, custom sounds and fonts, the
// episode's translation, the loading screen, transition effects, the camera
// and lighting state of the drawing, the canonical NPC set and the editor.
// Each subsystem's start-up installs its part; the null services do nothing,
// so a level loads into the arrays without any of them.

#include <cstdint>
#include <string>

class LevelServices_t
{
public:
    virtual ~LevelServices_t() = default;

    // custom player calibrations and NPC configuration texts of the episode and level
    virtual void findCustomPlayers() {}
    virtual void findCustomNPCs() {}
    // the per-type NPC and player defaults, undoing a level's custom configuration
    virtual void loadNPCDefaults() {}
    virtual void loadPlayerDefaults() {}
    // custom pictures of the episode and the level; a world map's load adds
    // the world-map kinds, which stay until the map is cleared
    virtual void loadCustomGFX() {}
    virtual void loadWorldCustomGFX() {}
    virtual void unloadCustomGFX() {}
    virtual void unloadWorldCustomGFX() {}
    // custom sounds and music of the episode and the level
    virtual void loadCustomSound() {}
    virtual void unloadCustomSound() {}
    virtual void loadCustomFonts() {}
    virtual void clearLevelFonts() {}
    virtual void loadLevelTranslation(const std::string& /*levelFile*/) {}
    // the episode's translation of the world map (its texts and level names)
    virtual void loadWorldTranslation(const std::string& /*worldFile*/) {}
    // a loading screen once the work takes long; fraction 0..1
    virtual void indicateProgress(uint32_t /*startTicks*/, double /*fraction*/,
                                  const std::string& /*message*/)
    {
    }
    // the effect number of a named transition effect
    virtual int loadTransitEffect(const std::string& /*name*/) { return 0; }
    // screen shake and camera panning stopped
    virtual void resetCameraEffects() {}
    // per-section lighting, effect and particle references back to none
    virtual void resetSectionEffects() {}
    virtual void constructCanonicalNPCSet() {}
    // the editor's section scrolls reset and its current section shown again;
    // the opened level is what its file holds
    virtual void editorLevelLoaded() {}
    // a world map opened in the editor is what its file holds
    virtual void editorWorldLoaded() {}
};

// Installs services (not owned); nullptr restores the null ones.
void setLevelServices(LevelServices_t* services);
LevelServices_t& levelServices();
