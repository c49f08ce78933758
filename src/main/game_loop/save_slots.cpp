/*
 * Moves the game's state between the program's globals and the save file of a slot of the current
 * episode. ClearGame resets the globals, LoadGame fills them from the file, and SaveGame gathers
 * them with gameSaveData and writes them. In a replay the recorded answer decides the result
 * instead and no slot is written. Characters pass through SavedChar both ways: it is updated from
 * Player before a save and handed out to Player after a load. A failed save leaves its text in
 * s_lastSaveError.
 */
#include "main/game_loop/save_slots.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "config/config_episode.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/game_save_path.h"
#include "main/game_flow/save_slot_files.h"
#include "main/speed_run/speed_run.h"
#include "main/game_loop/game_loop.h"
#include "globals/globals.h"
#include "main/level_save_info/level_save_info.h"
#include "main/recording/record.h"
#include "player/player.h"
#include "save_filedata.h"
#include "save_ruvo64.h"
#include "savx_file.h"
#include "script/vesk/saved_vars.h"

namespace
{
std::string s_lastSaveError;

std::string slotFile(int slot, const char* pattern)
{
    const SelectWorld_t* ep = currentEpisode();
    if (!ep)
        return std::string();
    return slotFilePath(*ep, slot, pattern);
}

// 0: nothing there, 1: read, -1: a file there that could not be read
int readSlot(int slot, GamesaveData& data, std::string& triedPath)
{
    const SelectWorld_t* ep = currentEpisode();
    // This early return leaves triedPath as it was, so a caller may log an empty path.
    if (!ep || slot < 1 || slot > 3)
        return 0;
    switch (readSaveSlot(*ep, slot, data, triedPath))
    {
    case SlotRead::read:
        return 1;
    case SlotRead::broken:
        return -1;
    default:
        return 0;
    }
}
} // namespace

std::string slotSavePath(int slot)
{
    return slotFile(slot, c_slotSaveFile);
}

// A file that is there but cannot be read counts as no game, since it answers -1.
bool slotHoldsGame(int slot)
{
    GamesaveData data;
    std::string path;
    return readSlot(slot, data, path) == 1;
}

void ClearGame(bool deleteSave)
{
    curWorldMusic = 0;
    curWorldMusicFile.clear();
    ReturnWarp = 0;
    ReturnWarpSaved = 0;
    IsHubLevel = false;
    FileRecentSubHubLevel.clear();
    WorldPlayer[1].Location.X = -1;
    WorldPlayer[1].Location.Y = -1;

    for (int c = 1; c <= 5; c++)
        SavedChar[c] = defaultSavedChar(c);

    // The loops run over the whole tables, not just the entries in use, so nothing of a larger
    // earlier world stays active.
    for (int i = 1; i <= maxWorldPaths; i++)
        WorldPath[i].Active = false;
    for (int i = 1; i <= maxWorldLevels; i++)
    {
        WorldLevel[i].Active = false;
        WorldLevel[i].saveInfoIndex = 0xFFFF;
    }
    // Scenery starts visible, unlike paths and levels; that is why a save lists only the hidden
    // pieces.
    for (int i = 1; i <= maxScenes; i++)
        Scene[i].Active = true;

    Star.clear();
    maxStars = 0;
    numStars = 0;
    clearLevelSaveEntries();
    veskBankClearGame();

    if (deleteSave && selSave != 0)
        DeleteSave(selWorld, selSave);
}

void LoadGame()
{
    GamesaveData data;
    std::string path;
    const int got = readSlot(selSave, data, path);
    if (got == 0)
    {
        pLogDebug("Game save file not found: %s", path.c_str());
        return;
    }
    // the reader logged what it could not read
    if (got < 0)
        return;

    // The episode's settings go first because playstyle and hub_resume, read further down, may
    // come from them.
    g_config.LoadEpisodeConfig(data.user_data);
    veskBankLoadGame(data.user_data);

    Lives = static_cast<float>(std::min(data.lives, 99));
    // Non-negative counts are stored one higher, which leaves 0 for a save without the value: 6
    // loads as 5, -3 stays -3, and 0 falls back to the lives.
    int hundreds = data.hundreds > 0 ? data.hundreds - 1 : (data.hundreds < 0 ? data.hundreds : data.lives);
    g_100s = std::clamp(hundreds, -9999, 9999);
    // A count above 99 is dropped to 0, not capped at 99.
    Coins = data.coins > 99 ? 0 : static_cast<int>(data.coins);
    Score = static_cast<int>(std::min<uint32_t>(data.points, 9999990));
    if (static_cast<int>(g_config.playstyle) == Config_t::PLAYSTYLE_VANILLA)
        Score = 0;
    BeatTheGame = data.game_completed;
    WorldPlayer[1].Location.X = data.world_pos_x;
    WorldPlayer[1].Location.Y = data.world_pos_y;
    // Capped at the largest int before the cast, so a big number in the file cannot turn negative.
    curWorldMusic = static_cast<int>(std::min<uint32_t>(data.music_id, 0x7FFFFFFF));
    curWorldMusicFile = data.music_file;
    if (g_config.hub_resume)
    {
        ReturnWarp = data.hub_warp > 2000 ? 0 : static_cast<int>(data.hub_warp);
        FileRecentSubHubLevel = data.hub_level_file;
        // a level name from a save must name a level inside the episode, as one from a level does
        if (!Files::checkSafeRelativeName(FileRecentSubHubLevel, path))
            FileRecentSubHubLevel.clear();
    }
    else
    {
        ReturnWarp = 0;
        FileRecentSubHubLevel.clear();
    }
    // A save writes ReturnWarpSaved, not ReturnWarp, so both must agree after a load.
    ReturnWarpSaved = ReturnWarp;

    // Defaults first, so a character the file does not list keeps nothing from an earlier game.
    for (int c = 1; c <= 5; c++)
        SavedChar[c] = defaultSavedChar(c);
    for (const saveCharState& s : data.character_states)
    {
        if (s.id >= 1 && s.id <= 5)
            s_LoadCharacter(SavedChar[static_cast<int>(s.id)], s);
    }

    // Numbers in these lists count from 1, and those outside the tables are skipped. Entries the
    // file does not name keep the flag they had.
    for (const auto& v : data.visible_paths)
    {
        if (v.first >= 1 && v.first <= static_cast<uint32_t>(maxWorldPaths))
            WorldPath[static_cast<int>(v.first)].Active = v.second;
    }
    for (const auto& v : data.visible_levels)
    {
        if (v.first >= 1 && v.first <= static_cast<uint32_t>(maxWorldLevels))
            WorldLevel[static_cast<int>(v.first)].Active = v.second;
    }
    for (const auto& v : data.visible_scenery)
    {
        if (v.first >= 1 && v.first <= static_cast<uint32_t>(maxScenes))
            Scene[static_cast<int>(v.first)].Active = v.second;
    }

    // Stars are appended, so Star must be empty here, as ClearGame leaves it; a second load on top
    // of the first would count them twice.
    for (const auto& s : data.gotten_stars)
        Star.push_back(Star_t{s.first, s.second});
    numStars = static_cast<int>(Star.size());

    for (int A = 1; A <= numPlayers; A++)
    {
        // Read before Player[A] is replaced below, which would lose the character that picks the
        // entry.
        const int c = std::clamp(static_cast<int>(Player[A].Character), 0, 10);
        const SavedChar_t& s = SavedChar[c];
        Player[A] = Player_t();
        Player[A].HeldBonus = s.HeldBonus;
        Player[A].State = s.State;
        Player[A].Mount = s.Mount;
        Player[A].MountType = s.MountType;
        Player[A].Hearts = s.Hearts;
        Player[A].Character = s.Character;
        // a character number from the file outside the tables is not taken
        PlayerClampToTables(Player[A]);
    }

    ImportLevelSaveInfo(data);
}

namespace
{
// the game state the slot would hold; the characters and stars are brought
// up to date on the way, as a save does
GamesaveData gameSaveData()
{
    // Runs from the last player down, so when two players share a character the lower-numbered one
    // is written last and its state is kept.
    for (int A = numPlayers; A >= 1; A--)
    {
        const Player_t& p = Player[A];
        const int c = std::clamp(static_cast<int>(p.Character), 0, 10);
        SavedChar_t& s = SavedChar[c];
        s.HeldBonus = static_cast<int16_t>(p.HeldBonus);
        s.State = static_cast<uint8_t>(p.State);
        s.Mount = static_cast<uint8_t>(p.Mount);
        s.MountType = static_cast<uint8_t>(p.MountType);
        s.Hearts = static_cast<uint8_t>(p.Hearts);
        s.Character = static_cast<uint8_t>(p.Character);
    }

    // Stars without a level name are removed for good, and numStars is recounted to match.
    Star.erase(std::remove_if(Star.begin(), Star.end(), [](const Star_t& s) { return s.level.empty(); }),
               Star.end());
    numStars = static_cast<int>(Star.size());

    GamesaveData save = FileFormats::CreateGameSaveData();
    save.lives = static_cast<int32_t>(Lives);
    // The shift that LoadGame undoes: a count of 0 is stored as 1, since a stored 0 would be read
    // as missing and replaced by the lives.
    save.hundreds = g_100s >= 0 ? g_100s + 1 : g_100s;
    // Negative values are raised to 0 before the unsigned cast. A score of -5 would otherwise wrap
    // to 4294967291 and load as 9999990.
    save.coins = static_cast<uint32_t>(std::max(Coins, 0));
    save.points = static_cast<uint32_t>(std::max(Score, 0));
    save.world_pos_x = static_cast<int32_t>(WorldPlayer[1].Location.X);
    save.world_pos_y = static_cast<int32_t>(WorldPlayer[1].Location.Y);
    // Only characters 1 to 5 go into the file, though SavedChar may have been updated for others
    // above.
    for (int id = 1; id <= 5; id++)
    {
        const SavedChar_t& c = SavedChar[id];
        saveCharState st = FileFormats::CreateSavCharacterState();
        st.id = static_cast<uint32_t>(id);
        st.state = c.State;
        st.item_id = static_cast<uint32_t>(std::max<int>(c.HeldBonus, 0));
        st.mount_id = c.Mount;
        st.mount_type = c.MountType;
        st.health = c.Hearts;
        save.character_states.push_back(st);
    }
    save.music_id = static_cast<uint32_t>(std::max(curWorldMusic, 0));
    save.music_file = curWorldMusicFile;
    save.hub_warp = static_cast<uint32_t>(std::max(ReturnWarpSaved, 0));
    save.hub_level_file = FileRecentSubHubLevel;
    save.game_completed = BeatTheGame;
    save.total_items = static_cast<uint32_t>(numWorldPaths + numWorldLevels);
    for (int i = 1; i <= numWorldLevels; i++)
        save.visible_levels.emplace_back(static_cast<uint32_t>(i), WorldLevel[i].Active);
    for (int i = 1; i <= numWorldPaths; i++)
        save.visible_paths.emplace_back(static_cast<uint32_t>(i), WorldPath[i].Active);
    for (int i = 1; i <= numScenes; i++)
    {
        if (!Scene[i].Active)
            save.visible_scenery.emplace_back(static_cast<uint32_t>(i), false);
    }
    for (const Star_t& s : Star)
        save.gotten_stars.emplace_back(s.level, s.Section);
    save.total_stars = static_cast<uint32_t>(std::max(MaxWorldStars, 0));

    g_config.SaveEpisodeConfig(save.user_data);
    veskBankSaveGame(save.user_data);
    ExportLevelSaveInfo(save);
    return save;
}

// the slot of the selected episode takes the game state
Record::SaveAnswer saveToSlot()
{
    // Leaves before gameSaveData, so a refused save does not touch SavedChar or Star either.
    if (Cheater || selSave < 1 || selSave > 3 || !currentEpisode())
        return Record::SaveAnswer::nothingToSave;

    // Gathered before the read-only check because gathering also updates SavedChar and Star, which
    // a run that writes nothing must still do.
    GamesaveData save = gameSaveData();

    // a replayed run saves as its recorded run did, in memory only
    if (AppPathManager::userDataReadOnly())
    {
        pLogDebug("The user's files are only read in this run: save slot %d is left as it was", selSave);
        return Record::SaveAnswer::saved;
    }

    collectStaleSaveTemporaries(*currentEpisode());
    const std::string path = slotSavePath(selSave);
    // the file is replaced whole: a failed write keeps the earlier save
    errno = 0;
    if (!FileFormats::WriteExtendedSaveFileF(path, save))
    {
        // errno was zeroed before the write, so a value here was set during it; 0 means no cause
        // was reported. The text is copied before later calls can change errno.
        const std::string why = errno != 0 ? std::strerror(errno) : std::string("unknown error");
        s_lastSaveError = fmt::format_ne("{0}: {1}\n({2})", save.meta.error_message, why, path);
        pLogWarning("Failed to write game save file: %s [%s: %s]", path.c_str(),
                    save.meta.error_message.c_str(), why.c_str());
        return Record::SaveAnswer::notWritten;
    }
    s_lastSaveError.clear();
    // The marker goes only after the new save is written. If it cannot be removed, that is logged
    // and the save still counts as done.
    const std::string marker = slotFile(selSave, c_slotMarkerFile);
    if (Files::fileExists(marker) && !Files::deleteFile(marker))
        pLogWarning("Cannot remove the save marker %s", marker.c_str());
    speedRun_saveStats();
    AppPathManager::syncFs();
    return Record::SaveAnswer::saved;
}

// A replayed run's save answers as its run's did, whatever slot or episode
// the replay has: the state changes as the run's save changed it, and a save
// the run could not write is not written here either (its pause menu asks
// again as the run's did).
Record::SaveAnswer replayedSave(Record::SaveAnswer recorded)
{
    // saveToSlot gives this answer before gathering anything, so the replay leaves the state alone
    // as well.
    if (recorded == Record::SaveAnswer::nothingToSave)
        return recorded;
    // The returned data is dropped on purpose; the call is made for the changes to SavedChar, Star
    // and numStars.
    gameSaveData();
    if (recorded == Record::SaveAnswer::notWritten)
        s_lastSaveError = "the recorded run's save was not written";
    return recorded;
}
} // namespace

bool SaveGame()
{
    s_lastSaveError.clear();
    Record::SaveAnswer recorded = Record::SaveAnswer::nothingToSave;
    const Record::SaveAnswer answer = Record::recordedSave(recorded) ? replayedSave(recorded) : saveToSlot();
    // Reported for replayed and real saves alike.
    Record::saveAnswered(answer);
    // False also covers having nothing to save; lastGameSaveError is then empty, while a failed
    // write leaves a text there.
    return answer == Record::SaveAnswer::saved;
}

// The reference is to the shared string, which the next SaveGame clears, so copy the text to keep
// it longer.
const std::string& lastGameSaveError()
{
    return s_lastSaveError;
}

// Drops the result: a caller that must know whether the save worked has to use SaveGame or
// lastGameSaveError.
void LevelFlow_t::saveGame()
{
    SaveGame();
}
