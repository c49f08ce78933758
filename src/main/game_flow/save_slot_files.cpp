/*
 * Finds, reads, summarizes, copies and erases the three save slots of an episode. Reading goes
 * through readSaveSlot, which tries the slot's own save and then the older one in the episode
 * folder; readSlotSummary turns the result into menu values, and FindSaves stores those in
 * SaveSlotInfo. Copying goes through StagedFiles, which writes temporaries beside the targets and
 * renames them in commit, while erasing renames files aside before removing them. CopySave and
 * DeleteSave clear the shared error text first and leave the failure there for lastSaveSlotError.
 */
#include "main/game_flow/save_slot_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "Utils/fmt_format_ne.h"
#include "main/game_flow/fail_counter.h"
#include "main/game_flow/game_save_path.h"
#include "main/game_flow/gameplay_timer.h"
#include "save_atomic_file.h"
#include "save_filedata.h"
#include "save_ruvo64.h"
#include "savx_file.h"

RangeArr<SaveSlotInfo_t, 1, 3> SaveSlotInfo;

// Readers here test only whether the marker exists; the text is for a person who opens the file.
const char* const c_noSaveMarkerText =
    "If this file exists, the Vanilla \"save*.sav\" inside the episode folder is ignored.";

namespace
{
// slotMode accepts a section only when both this location and the section name below match.
constexpr int c_episodeConfigLocation = 2;
constexpr const char* c_episodeConfigSection = "_qz_ep_conf";

// the side files that travel with a slot's save
const char* const c_sideFiles[] = {c_slotTimersFile, c_slotFailsFile, c_slotDeathsFile, c_slotDemosFile};

// Set by fail() and cleared at the start of CopySave and DeleteSave. When several steps of one
// operation fail, the text of the last one stays.
std::string s_lastError;

bool validSlot(int slot)
{
    return slot >= 1 && slot <= 3;
}

// Index 0 is refused as well as anything past the end, so episodes count from 1. The result points
// into SelectWorld itself and is null for a bad index, which callers must check.
const SelectWorld_t* episodeAt(int world)
{
    if (world < 1 || world >= static_cast<int>(SelectWorld.size()))
        return nullptr;
    return &SelectWorld[static_cast<size_t>(world)];
}

// Records the message for lastSaveSlotError and logs it. The text goes through "%s" because paths
// in it may contain percent signs.
void fail(const std::string& what)
{
    s_lastError = what;
    pLogWarning("%s", what.c_str());
}

// Reads errno, so callers set errno to 0 before the operation and call this before anything else
// can change it. A zero errno means the failing call left no system error, hence the fallback
// text.
std::string reason()
{
    return errno != 0 ? std::string(std::strerror(errno)) : std::string("unknown error");
}

// -- summaries --

int32_t saturate(double v)
{
    // Written as a negated comparison so that NaN also lands here: every ordered comparison with
    // NaN is false, and converting NaN to an integer is undefined.
    if (!(v > -2147483648.0))
        return INT32_MIN;
    // The bounds are tested before the cast because converting a double outside the int32_t range
    // is undefined behaviour.
    if (v >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Weighs each star as four points and each shown path or level, and the completed game, as one.
// With no stored item total, 10 paths and 9 levels give a total of 20; 5 of them shown, 3 stars of
// 10 and an unfinished game give 5 + 12 = 17 of 20 + 40 = 60, so 28.33, cut to 28.
int32_t slotProgress(const GamesaveData& data)
{
    // 64-bit sums: no count a file can hold overflows them
    const int64_t items = static_cast<int64_t>(data.visible_paths.size() + data.visible_levels.size());
    // The extra 1 is the point for completing the game, matching game_completed in the achieved
    // sum. A stored total of 0 counts as absent, and the entries in the save are counted instead.
    const int64_t total = data.total_items != 0 ? int64_t(data.total_items) + 1 : items + 1;
    int64_t shown = 0;
    for (const auto& v : data.visible_paths)
        shown += v.second ? 1 : 0;
    for (const auto& v : data.visible_levels)
        shown += v.second ? 1 : 0;
    const int64_t stars = static_cast<int64_t>(data.gotten_stars.size());
    const int64_t achieved = (data.game_completed ? 1 : 0) + shown + 4 * stars;
    const int64_t possible = total + 4 * int64_t(data.total_stars);
    // Guards the division below; a save with nothing to achieve counts as fully done.
    if (possible <= 0)
        return 100;
    // kept: the old engine computes the percentage in single precision
    const float percent = static_cast<float>(achieved) * 100.0f / static_cast<float>(possible);
    return saturate(static_cast<double>(percent));
}

// A positive stored value is one higher than the value shown, which leaves 0 free to mean that
// none was stored. So 5 gives 4, 1 gives 0, -2 stays -2, and 0 falls back to the lives count.
int32_t slotHundreds(const GamesaveData& data)
{
    if (data.hundreds > 0)
        return data.hundreds - 1;
    if (data.hundreds < 0)
        return data.hundreds;
    return data.lives;
}

// The play-mode badge from the episode options kept in the save.
int32_t slotMode(const GamesaveData& data, const SelectWorld_t& episode)
{
    // 0 means that no option has decided yet. A valid speed-run mode returns at once whatever the
    // other keys say; between the other two keys, the one that comes later in the section wins.
    int32_t mode = 0;
    for (const auto& section : data.user_data.store)
    {
        if (section.location != c_episodeConfigLocation || section.name != c_episodeConfigSection)
            continue;
        for (const auto& entry : section.data)
        {
            if (entry.key == "speedrun-mode" && entry.value != "0")
            {
                // only the speed-run modes that exist give a badge
                const long n = std::strtol(entry.value.c_str(), nullptr, 10);
                // strtol gives 0 for text without a leading number, so such a value fails this
                // range test and the loop goes on to the remaining keys.
                if (n >= 1 && n <= 3)
                    return -static_cast<int32_t>(n);
            }
            else if (entry.key == "enable-bugfixes")
                mode = entry.value == "none" ? 3 : entry.value == "critical" ? 2 : 1;
            else if (entry.key == "playstyle")
                mode = entry.value == "vanilla" ? 3 : entry.value == "classic" ? 2 : 1;
        }
        // Only the first matching section counts.
        break;
    }
    if (mode != 0)
        return mode;
    // Without a deciding option the origin of the save chooses: one from the older format shows as
    // 3, otherwise the episode's native flag picks 1 or 2.
    if (data.meta.ruvo64_origin)
        return 3;
    return episode.native ? 1 : 2;
}

// -- staged replacement of files --

// Files written beside their targets first and put in place together.
class StagedFiles
{
public:
    // Any return before commit() ends here, so temporaries already written are deleted and the
    // targets stay untouched.
    ~StagedFiles() { discard(); }

    // Writes the copy under a temporary name and only notes the rename, so the target keeps its
    // old content until commit(). After a false return the copies staged earlier are still
    // pending, and the destructor clears them.
    bool copy(const std::string& from, const std::string& to)
    {
        // Leftovers of earlier interrupted writes to this target go first, before a new temporary
        // name is chosen.
        PlatformFs::removeStaleTemporaries(to);
        const std::string temp = PlatformFs::temporaryNameBeside(to);
        errno = 0;
        if (!Files::copyFile(temp, from, true))
        {
            // The message is built before the partial temporary is deleted, because the deletion
            // could change errno.
            fail(fmt::format_ne("Cannot copy the save file {0} to {1}: {2}", from, to, reason()));
            Files::deleteFile(temp);
            return false;
        }
        m_renames.push_back({temp, to});
        return true;
    }

    // Only notes the path; the file stays in place until commit(), so a later copy that fails does
    // not cost the target this file.
    void removeAtCommit(const std::string& path) { m_removals.push_back(path); }

    // Puts the staged copies in place first and removes the unwanted files afterwards. Both lists
    // are emptied on the way, so the destructor has nothing left to undo.
    bool commit()
    {
        bool ok = true;
        for (const Pending& p : m_renames)
        {
            errno = 0;
            if (!PlatformFs::renamePath(p.to, p.temp, true))
            {
                fail(fmt::format_ne("Cannot replace the save file {0}: {1}", p.to, reason()));
                Files::deleteFile(p.temp);
                ok = false;
            }
        }
        m_renames.clear();
        for (const std::string& path : m_removals)
        {
            errno = 0;
            // A file that has already gone by now is not an error, as its absence is the wanted
            // result.
            if (Files::fileExists(path) && !Files::deleteFile(path))
            {
                fail(fmt::format_ne("Cannot remove the save file {0}: {1}", path, reason()));
                ok = false;
            }
        }
        m_removals.clear();
        return ok;
    }

    void discard()
    {
        for (const Pending& p : m_renames)
            Files::deleteFile(p.temp);
        m_renames.clear();
        m_removals.clear();
    }

private:
    struct Pending
    {
        std::string temp, to;
    };
    std::vector<Pending> m_renames;
    std::vector<std::string> m_removals;
};

// Files locked as a temporary's writer holds it, until the end of the scope.
class HeldFiles
{
public:
    HeldFiles() = default;
    // Copying is forbidden because two objects would close the same handles.
    HeldFiles(const HeldFiles&) = delete;
    HeldFiles& operator=(const HeldFiles&) = delete;
    ~HeldFiles()
    {
        for (const int h : m_handles)
            PlatformFs::closeHandle(h);
    }

    // A file that cannot be held is skipped silently; holding is an extra protection, and the
    // caller goes on without it.
    void add(const std::string& path)
    {
        const int h = PlatformFs::holdFile(path);
        if (h >= 0)
            m_handles.push_back(h);
    }

private:
    std::vector<int> m_handles;
};

// Stages slot `from`'s file of `pattern` over slot `to`'s: a copy when the
// source exists, else the target's file goes.
bool stageSlotFile(StagedFiles& staged, const SelectWorld_t& ep, const char* pattern, int from, int to)
{
    // Returns false only when a copy fails. A file missing on both sides needs nothing and counts
    // as success, so slots without some of the side files copy normally.
    const std::string src = slotFilePath(ep, from, pattern);
    const std::string dst = slotFilePath(ep, to, pattern);
    if (Files::fileExists(src))
        return staged.copy(src, dst);
    if (Files::fileExists(dst))
        staged.removeAtCommit(dst);
    return true;
}

// Written through the atomic writer, with errno cleared first so that the message does not report
// an older error.
bool writeMarker(const std::string& path)
{
    errno = 0;
    const std::string text(c_noSaveMarkerText);
    if (FileFormats::writeSaveFileAtomic(path, text) != FileFormats::SaveFileWrite::ok)
    {
        fail(fmt::format_ne("Cannot write the save marker {0}: {1}", path, reason()));
        return false;
    }
    return true;
}
} // namespace

// The pattern is one of the c_slot...File names; slot 2 with "save{0}.savx" gives "save2.savx",
// which makeGameSavePath places for this episode.
std::string slotFilePath(const SelectWorld_t& episode, int slot, const char* pattern)
{
    return makeGameSavePath(episode.WorldPath, episode.WorldFile, fmt::format_ne(pattern, slot));
}

// The name is appended directly, so WorldPath must already end with a separator.
std::string legacySlotPath(const SelectWorld_t& episode, int slot)
{
    return episode.WorldPath + fmt::format_ne("save{0}.sav", slot);
}

namespace
{
// A save file that is there but holds no game to read: it cannot be read (the
// opening says why), or it is empty, as no save is ever written.
bool unreadableSave(const std::string& path)
{
    // A negative byteCount marks a failed load and 0 an empty file. The two are kept apart because
    // only the empty case still needs a log line here.
    const Files::Data data = Files::load_file(path.c_str());
    if (data.byteCount < 0)
        return true;
    if (data.byteCount == 0)
    {
        pLogWarning("The game save file %s is empty", path.c_str());
        return true;
    }
    return false;
}
} // namespace

// Falls through from the new save to the older one, and reports broken only if at least one file
// was there and neither could be used. `path` is set before any check, so it names the new save
// even when the data came from the older one.
SlotRead readSaveSlot(const SelectWorld_t& episode, int slot, GamesaveData& data, std::string& path)
{
    path = slotFilePath(episode, slot, c_slotSaveFile);
    bool broken = false;
    if (Files::fileExists(path))
    {
        if (!unreadableSave(path))
        {
            if (FileFormats::ReadExtendedSaveFileF(path, data) && data.meta.read_valid)
                return SlotRead::read;
            pLogWarning("Invalid game save file: %s [%s]; ", path.c_str(), data.meta.error_message.c_str());
        }
        // Remembered instead of returned, since a usable older save can still rescue the slot.
        broken = true;
    }

    const std::string legacy = legacySlotPath(episode, slot);
    // The marker matters only at this point: a readable new save has returned above, so a marker
    // beside it changes nothing.
    if (!Files::fileExists(slotFilePath(episode, slot, c_slotMarkerFile)) && Files::fileExists(legacy))
    {
        // Read into a separate record so that a failed attempt does not mix with what the new save
        // left in `data`.
        GamesaveData older;
        if (!unreadableSave(legacy))
        {
            if (FileFormats::ReadRuvo64SavFileF(legacy, older) && older.meta.read_valid)
            {
                data = std::move(older);
                return SlotRead::read;
            }
            pLogWarning("Invalid game save file: %s [%s]; ", legacy.c_str(),
                        older.meta.error_message.c_str());
            // When the new save was broken too, its error message stays in `data`; the older
            // file's error is handed over only if it is the only one.
            if (!broken)
                data = std::move(older);
        }
        broken = true;
    }
    return broken ? SlotRead::broken : SlotRead::empty;
}

SavedChar_t defaultSavedChar(int c)
{
    SavedChar_t s;
    s.State = 1;
    s.Hearts = 1;
    s.Character = static_cast<uint8_t>(c);
    return s;
}

// Brings one stored record into the narrow fields of SavedChar_t. Large values are clamped before
// each cast, as a plain cast would wrap them: health 256 would become 0 instead of 255.
void s_LoadCharacter(SavedChar_t& out, const saveCharState& in)
{
    out.State = 1;
    out.Mount = 0;
    out.Hearts = 1;
    out.Character = 1;
    // A state outside 1..7 keeps the default of 1 set above.
    if (in.state >= 1 && in.state <= 7)
        out.State = static_cast<uint8_t>(in.state);
    out.HeldBonus = static_cast<int16_t>(std::min<uint32_t>(in.item_id, 0x7FFF));
    const uint32_t mountType = std::min<uint32_t>(in.mount_type, 255);
    // Mount 1 allows types 1..3 and mount 3 allows 1..8, and any other type becomes 1; mount 3
    // with type 9 is stored as type 1. Mount 2 keeps its type unchecked apart from the clamp to
    // 255. An unknown mount id leaves Mount at 0 but still stores the type.
    if (in.mount_id >= 1 && in.mount_id <= 3)
    {
        out.Mount = static_cast<uint8_t>(in.mount_id);
        out.MountType = static_cast<uint8_t>(mountType);
        if (in.mount_id == 1 && (mountType < 1 || mountType > 3))
            out.MountType = 1;
        else if (in.mount_id == 3 && (mountType < 1 || mountType > 8))
            out.MountType = 1;
    }
    else
        out.MountType = static_cast<uint8_t>(mountType);
    out.Hearts = static_cast<uint8_t>(std::min<uint32_t>(in.health, 255));
    out.Character = static_cast<uint8_t>(std::min<uint32_t>(in.id, 255));
}

// Starts from the defaults and fills them only after a successful read, so a broken slot gives the
// same summary as an empty one, Progress -1 included.
SaveSlotInfo_t readSlotSummary(const SelectWorld_t& episode, int slot)
{
    SaveSlotInfo_t info;
    for (int c = 1; c <= 5; c++)
        info.SavedChar[c] = defaultSavedChar(c);

    GamesaveData data;
    std::string path;
    if (readSaveSlot(episode, slot, data, path) != SlotRead::read)
        return info;

    info.Stars = saturate(static_cast<double>(data.gotten_stars.size()));
    info.Progress = slotProgress(data);
    info.Lives = data.lives;
    info.Hundreds = slotHundreds(data);
    // Coins and points are compared as unsigned values, so anything above INT32_MAX is capped
    // there and does not turn negative.
    info.Coins = static_cast<int32_t>(std::min<uint32_t>(data.coins, INT32_MAX));
    info.Score = static_cast<int32_t>(std::min<uint32_t>(data.points, INT32_MAX));
    for (const saveCharState& s : data.character_states)
    {
        // The id indexes SavedChar, so records outside 1..5 are dropped. If an id occurs twice,
        // the later record wins.
        if (s.id >= 1 && s.id <= 5)
            s_LoadCharacter(info.SavedChar[s.id], s);
    }
    info.Mode = slotMode(data, episode);

    const TimerFile_t timers = readTimerFile(slotFilePath(episode, slot, c_slotTimersFile));
    // Otherwise Time keeps its 0, which stands for unknown.
    if (timers.readable && timers.trusted)
        info.Time = timers.total;

    const std::string fails = slotFilePath(episode, slot, c_slotFailsFile);
    if (Files::fileExists(fails))
    {
        // a counter of its own: the one a level may be running stays untouched
        DeathCounter counter;
        counter.path = fails;
        if (counter.TryLoadStats())
        {
            // Recount comes before totalFails is read, so the summary takes the total from the
            // entries just loaded.
            counter.Recount();
            info.FailsEnabled = true;
            info.Fails = counter.totalFails;
        }
        counter.quit();
    }
    return info;
}

namespace
{
// `name` is `pattern` ("save{0}.savx") with a slot number, alone or after a
// world file's name and a dash, as makeGameSavePath names the files.
bool isSlotFileName(const std::string& name, const std::string& pattern)
{
    // Splits the pattern around "{0}", which it must contain, and matches the name from its end.
    // For "forest-save2.savx" the tail ".savx" matches, the digits are "2", the head "save" stands
    // before them, and the 7 characters left end in a dash, so it is accepted.
    const size_t slot = pattern.find("{0}");
    const std::string head = pattern.substr(0, slot);
    const std::string tail = pattern.substr(slot + 3);
    // The length test, with 1 for at least one digit, comes first so that the subtraction after it
    // cannot wrap below zero.
    if (name.size() < head.size() + tail.size() + 1 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    size_t digits = name.size() - tail.size();
    const size_t digitsEnd = digits;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        digits--;
    if (digits == digitsEnd || digits < head.size() ||
        name.compare(digits - head.size(), head.size(), head) != 0)
        return false;
    const size_t world = digits - head.size();
    // A prefix needs at least one character before its dash, so "-save1.savx" is refused. The slot
    // number itself is not limited to 1..3.
    return world == 0 || (world >= 2 && name[world - 1] == '-');
}

// The files the save writers write in an episode's save folder; nothing else
// there (a player's notes, what another program keeps) is theirs to collect.
bool isSaveFolderFile(const std::string& name)
{
    if (name == c_saveFolderOwnerFile)
        return true;
    // A new kind of slot file must be added to this list, or its stale temporaries are never
    // collected.
    for (const char* pattern : {c_slotSaveFile, c_slotMarkerFile, c_slotTimersFile, c_slotFailsFile,
                                c_slotDeathsFile, c_slotDemosFile})
    {
        if (isSlotFileName(name, pattern))
            return true;
    }
    return false;
}
} // namespace

void collectStaleSaveFolderTemporaries(const std::string& folder)
{
    // isSaveFolderFile is the filter that keeps the cleanup away from files of other kinds in the
    // folder.
    PlatformFs::removeStaleTemporariesIn(folder, isSaveFolderFile);
}

void collectStaleSaveTemporaries(const SelectWorld_t& episode)
{
    // Slot 1 serves only to obtain the folder; the save itself need not exist.
    const std::string save = slotFilePath(episode, 1, c_slotSaveFile);
    if (!save.empty())
        collectStaleSaveFolderTemporaries(Files::dirname(save));
}

// Cleans the folder before reading. Each entry is reset first, so without a current episode the
// three slots show as empty and keep nothing of an episode viewed before.
void FindSaves()
{
    const SelectWorld_t* episode = currentEpisode();
    if (episode)
        collectStaleSaveTemporaries(*episode);
    for (int i = 1; i <= 3; i++)
    {
        SaveSlotInfo[i] = SaveSlotInfo_t();
        for (int c = 1; c <= 5; c++)
            SaveSlotInfo[i].SavedChar[c] = defaultSavedChar(c);
        if (episode)
            SaveSlotInfo[i] = readSlotSummary(*episode, i);
    }
}

// Commits this one file on its own. Unlike CopySave it does not check the slots or clear the last
// error, so an older message can remain after a success.
bool copySaveFile(const SelectWorld_t& world, const char* pattern, int from, int to)
{
    StagedFiles staged;
    return stageSlotFile(staged, world, pattern, from, to) && staged.commit();
}

// First makes sure that the source slot has a save in the new format, then stages the save and its
// side files, and commits only when all are staged.
bool CopySave(int world, int from, int to)
{
    s_lastError.clear();
    const SelectWorld_t* ep = episodeAt(world);
    // Copying a slot onto itself is refused along with bad indexes.
    if (!ep || !validSlot(from) || !validSlot(to) || from == to)
    {
        fail(fmt::format_ne("Cannot copy save slot {0} to slot {1} of episode {2}", from, to, world));
        return false;
    }

    const std::string source = slotFilePath(*ep, from, c_slotSaveFile);
    if (!Files::fileExists(source))
    {
        // an older save is converted first, unless its marker masks it (a
        // masked slot is empty: there is nothing to copy)
        const std::string legacy = legacySlotPath(*ep, from);
        GamesaveData data;
        if (Files::fileExists(slotFilePath(*ep, from, c_slotMarkerFile)) || !Files::fileExists(legacy) ||
            !FileFormats::ReadRuvo64SavFileF(legacy, data) || !data.meta.read_valid)
        {
            fail(fmt::format_ne("Save slot {0} is empty: nothing to copy", from));
            return false;
        }
        // The converted save is written into the source slot itself, so the staging below finds it
        // there like any other and needs no separate path for older saves.
        if (!FileFormats::WriteExtendedSaveFileF(source, data))
        {
            fail(fmt::format_ne("Cannot write the save file {0}: {1}", source, data.meta.error_message));
            return false;
        }
        const std::string marker = slotFilePath(*ep, to, c_slotMarkerFile);
        if (Files::fileExists(marker) && !Files::deleteFile(marker))
            pLogWarning("Cannot remove the save marker %s", marker.c_str());
    }

    StagedFiles staged;
    // An early return here or in the loop leaves the cleanup of the staged temporaries to the
    // destructor.
    if (!stageSlotFile(staged, *ep, c_slotSaveFile, from, to))
        return false;
    for (const char* pattern : c_sideFiles)
    {
        if (!stageSlotFile(staged, *ep, pattern, from, to))
            return false;
    }
    return staged.commit();
}

bool DeleteSave(int world, int slot)
{
    s_lastError.clear();
    const SelectWorld_t* ep = episodeAt(world);
    if (!ep || !validSlot(slot))
    {
        fail(fmt::format_ne("Cannot erase save slot {0} of episode {1}", slot, world));
        return false;
    }

    // Every file first moves aside; only when all moved are they removed, so
    // a slot is erased whole or stays whole.
    std::vector<std::string> files = {slotFilePath(*ep, slot, c_slotSaveFile)};
    for (const char* pattern : c_sideFiles)
        files.push_back(slotFilePath(*ep, slot, pattern));

    // Pairs of original path and temporary path, in that order; both loops below depend on it.
    std::vector<std::pair<std::string, std::string>> moved;
    // held while they stand under a temporary name (they may have to go back)
    HeldFiles held;
    for (const std::string& f : files)
    {
        if (!Files::fileExists(f))
            continue;
        const std::string aside = PlatformFs::temporaryNameBeside(f);
        // Held before the rename, because from the moment the file bears a temporary name a
        // cleanup of stale temporaries could otherwise take it.
        held.add(f);
        errno = 0;
        if (!PlatformFs::renamePath(aside, f, false))
        {
            fail(fmt::format_ne("Cannot erase the save file {0}: {1}", f, reason()));
            // Puts the files already moved back under their own names. The failing file itself was
            // never renamed and needs nothing.
            for (const auto& m : moved)
                PlatformFs::renamePath(m.first, m.second, false);
            return false;
        }
        moved.push_back({f, aside});
    }
    for (const auto& m : moved)
    {
        // Only a warning: the slot's own names are already free, so the slot reads as erased even
        // if a temporary remains.
        if (!PlatformFs::removeFile(m.second))
            pLogWarning("Cannot remove %s; a later save removes it", m.second.c_str());
    }

    // With the new save gone, readSaveSlot would fall back to the older file and the erased slot
    // would show a game again. The marker prevents that, and the older file itself is left alone.
    if (Files::fileExists(legacySlotPath(*ep, slot)))
        return writeMarker(slotFilePath(*ep, slot, c_slotMarkerFile));
    return true;
}

const std::string& lastSaveSlotError()
{
    return s_lastError;
}
