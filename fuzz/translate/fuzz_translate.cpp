// One input as a language file of the engine and as an episode's translation
// file: the engine map applied to it, and the four streamed readers (level,
// world map, script, episode title) run over it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AppPath/app_path.h"
#include "globals/globals.h"
#include "globals/npc.h"
#include "globals/string_bank.h"
#include "main/language/language.h"
#include "main/translate/translate.h"
#include "main/translate/translate_episode.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_setUp = []
    {
        setTranslationFontCheck([] { return TranslationFonts::Outline; });
        AppPathManager::setCurrentAssetPack("fuzz", FuzzFiles::folder() + "pack/");
        return true;
    }();
    (void)s_setUp;

    FuzzFiles::write("pack/languages/veltrane_xx.json", data, size);
    FuzzFiles::write("ep/i18n/translation_xx.json", data, size);

    // the key map is built once: its thousands of keys cost more than a reading
    static QuenzaTranslate tr;
    // put back once an input, before its reading: the defaults cost more than
    // the reading itself, and what this input translated touches nothing below
    tr.reset();
    if (tr.translateFile(FuzzFiles::folder() + "pack/languages/veltrane_xx.json", tr.engineMap(), "engine"))
        FuzzReached::mark();

    XLanguage::CurrentLanguage = "xx";
    XLanguage::CurrentLangDialect.clear();
    FileNamePath = FuzzFiles::folder() + "ep/";
    FileName = "level";
    FileNameWorld = "world";
    numNPCs = 2;
    SetS(NPC[1].Text, "Hello");
    SetS(NPC[2].Text, "Bye");
    numWorldLevels = 1;
    WorldLevel[1].LevelName = "Start";

    TranslateEpisode episode;
    episode.loadLevelTranslation("level.lvlx");
    episode.loadWorldTranslation("world.wldx");
    episode.loadVeskScript("lunadll.txt");
    std::string line = "Hello";
    episode.trScriptLine(line, 1);
    std::string title = "Title";
    if (episode.tryTranslateTitle(FileNamePath, "world.wldx", title))
        FuzzReached::mark();

    FreeS(NPC[1].Text);
    FreeS(NPC[2].Text);
    numNPCs = 0;
    numWorldLevels = 0;
    numWorldCredits = 0;
    return 0;
}
