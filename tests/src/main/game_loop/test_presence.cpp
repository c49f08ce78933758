// Rich presence: every frame of a level, of the world map and of the editor
// pumps the presence client once.
#include "world_map_fixture.h"

#include "editor/editor.h"
#include "main/program/program_services.h"
#include "support/recording_presence.h"

namespace
{

class PresenceFrames : public WorldMapTest
{
};

TEST_F(PresenceFrames, EveryFrameOfALevelAMapAndTheEditorPumpsThePresence)
{
    ScopedPresence presence;
    ProgramModes_t modes;

    // the fixture's level
    LevelSelect = false;
    EXPECT_EQ(presence.callbacksOf([] { GameLoop(); }), 1) << "level frame";

    LevelEditor = true;
    EXPECT_EQ(presence.callbacksOf([&modes] { modes.editorUpdate(); }), 1) << "editor frame";
    LevelEditor = false;

    WorldText w;
    w.levels = {"ID:1;X:0;Y:0;SP:1;"};
    ASSERT_TRUE(openWorld(w)) << MessageText;
    EXPECT_EQ(presence.callbacksOf([this] { frames(1); }), 1) << "world map frame";
}

} // namespace
