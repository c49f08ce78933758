#include "main/game_flow/fail_counter.h"

#include <cstring>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/game_save_path.h"
#include "globals/globals.h"
#include "save_atomic_file.h"

DeathCounter gDeathCounter;
bool gEnableDemoCounterByVC = false;

namespace
{
constexpr int32_t c_version = 9;
// files of this version or older are of another kind and left alone
constexpr int32_t c_oldestUnknown = 4;
constexpr size_t c_recordsAt = 100;
// a file this short holds no counter yet and is rewritten as an empty one
constexpr size_t c_emptyUpTo = 49;
constexpr size_t c_maxName = 150;

void putIntLE(std::string& out, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A reader over the file's bytes: each read either succeeds whole or leaves
// the position at the end, so every later read fails too.
struct ByteReader
{
    const std::string& bytes;
    size_t pos = 0;

    bool readIntLE(int32_t& out)
    {
        if (bytes.size() - pos < 4)
        {
            pos = bytes.size();
            return false;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[pos + size_t(i)])) << (8 * i);
        pos += 4;
        out = static_cast<int32_t>(v);
        return true;
    }

    bool take(size_t n, std::string* out)
    {
        if (bytes.size() - pos < n)
        {
            pos = bytes.size();
            return false;
        }
        if (out)
            out->assign(bytes, pos, n);
        pos += n;
        return true;
    }
};

bool loadRecord(ByteReader& r, DeathRecord& rec)
{
    int32_t length = 0;
    // a negative length is no length: the record cannot be read
    if (!r.readIntLE(length) || length < 0)
    {
        pLogWarning("Demos counter Record: Failed to read the length of the level name");
        return false;
    }
    const size_t n = static_cast<size_t>(length);
    std::string name;
    if (!r.take(n < c_maxName ? n : c_maxName, &name))
    {
        pLogWarning("Demos counter Record: Failed to read the level name");
        return false;
    }
    // kept: a longer name is cut, so it no longer matches its level
    if (n > c_maxName && !r.take(n - c_maxName, nullptr))
    {
        pLogWarning("Demos counter Record: Failed to read the level name");
        return false;
    }
    const size_t zero = name.find('\0');
    if (zero != std::string::npos)
        name.resize(zero);
    int32_t count = 0;
    if (!r.take(2, nullptr) || !r.readIntLE(count))
    {
        pLogWarning("Demos counter Record: Failed to read the counter value");
        return false;
    }
    rec.levelName = std::move(name);
    rec.count = count;
    return true;
}

// counts read from a file may be anything: they wrap as 32-bit values would
int32_t wrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

std::string emptyCounterFile()
{
    return DeathCounter::encode({});
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    // the counts of a replayed run live in memory only
    if (AppPathManager::userDataReadOnly())
        return true;
    return FileFormats::writeSaveFileAtomic(path, bytes) == FileFormats::SaveFileWrite::ok;
}
} // namespace

std::string DeathCounter::encode(const std::vector<DeathRecord>& records)
{
    std::string out;
    putIntLE(out, c_version);
    out.resize(c_recordsAt, '\0');
    putIntLE(out, static_cast<int32_t>(records.size()));
    for (const DeathRecord& rec : records)
    {
        putIntLE(out, static_cast<int32_t>(rec.levelName.size()));
        out += rec.levelName;
        out.append(2, '\0');
        putIntLE(out, rec.count);
    }
    return out;
}

bool DeathCounter::decode(const std::string& bytes, std::vector<DeathRecord>& records,
                          const std::string& name)
{
    ByteReader r{bytes};
    int32_t version = 0;
    if (!r.readIntLE(version))
    {
        pLogWarning("Fails counter: Failed to read version number at the %s file", name.c_str());
        return false;
    }
    if (version <= c_oldestUnknown)
        return false;

    records.clear();
    r.pos = bytes.size() < c_recordsAt ? bytes.size() : c_recordsAt;
    int32_t count = 0;
    if (!r.readIntLE(count))
    {
        pLogWarning("Fails counter: Failed to read the number of records");
        return true;
    }
    // a record that fails leaves nothing readable behind it: stop there
    // rather than trying the rest of an absurd count one by one
    for (int32_t i = 0; i < count; i++)
    {
        DeathRecord rec;
        if (!loadRecord(r, rec))
            break;
        records.push_back(std::move(rec));
    }
    return true;
}

void DeathCounter::init()
{
    if (!path.empty())
        return;

    const SelectWorld_t* episode = currentEpisode();
    if (TestLevel || BattleMode || LevelEditor || !episode || selSave <= 0)
    {
        enabled = false;
        return;
    }

    const std::string older1 =
        makeGameSavePath(episode->WorldPath, episode->WorldFile, fmt::sprintf_ne("demos-%d.dmo", selSave));
    const std::string older2 =
        makeGameSavePath(episode->WorldPath, episode->WorldFile, fmt::sprintf_ne("deaths-%d.rip", selSave));
    path = makeGameSavePath(episode->WorldPath, episode->WorldFile, fmt::sprintf_ne("fails-%d.rip", selSave));

    // (a run that leaves the user's files as they were renames none)
    if (!AppPathManager::userDataReadOnly())
    {
        if (Files::fileExists(older1))
            Files::moveFile(path, older1, false);
        else if (Files::fileExists(older2))
            Files::moveFile(path, older2, false);
    }

    if (!TryLoadStats())
        enabled = false;
}

bool DeathCounter::TryLoadStats()
{
    std::string bytes;
    if (!Files::fileExists(path))
    {
        // a new counter file starts as a bare version field (read as written:
        // a run that writes nothing counts from it as well)
        bytes = std::string(4, '\0');
        if (!writeFile(path, bytes))
        {
            pLogWarning("Unable to initialize Demos counter: %s", path.c_str());
            fileOk = false;
            enabled = false;
            return false;
        }
    }
    else
    {
        Files::Data data = Files::load_file(path.c_str());
        if (data.byteCount < 0)
        {
            pLogWarning("Unable to open the Demos counter: %s", path.c_str());
            fileOk = false;
            enabled = false;
            return false;
        }
        bytes.assign(reinterpret_cast<const char*>(data.buffer), static_cast<size_t>(data.byteCount));
    }

    if (bytes.size() <= c_emptyUpTo)
    {
        bytes = emptyCounterFile();
        if (writeFile(path, bytes))
            fileOk = true;
    }

    std::vector<DeathRecord> read;
    if (!decode(bytes, read, path))
    {
        fileOk = false;
        enabled = false;
        return false;
    }

    fileOk = true;
    enabled = true;
    records = std::move(read);
    return true;
}

bool DeathCounter::TrySave()
{
    if (!fileOk || !enabled || path.empty())
        return false;
    if (!writeFile(path, encode(records)))
    {
        pLogWarning("Fails counter: could not write %s; the file keeps its earlier counts", path.c_str());
        return false;
    }
    return true;
}

void DeathCounter::AddDeath(const std::string& levelName, int n)
{
    if (!enabled)
        return;
    for (DeathRecord& rec : records)
    {
        if (rec.levelName == levelName)
        {
            rec.count = wrappingAdd(rec.count, n);
            return;
        }
    }
    records.push_back({levelName, n});
}

void DeathCounter::MarkDeath(bool save)
{
    if (!g_config.enable_fails_tracking && !gEnableDemoCounterByVC)
        return;
    AddDeath(FileNameFull, 1);
    if (save)
    {
        TrySave();
        Recount();
    }
}

void DeathCounter::Recount()
{
    if (!enabled)
        return;
    totalFails = 0;
    levelFails = 0;
    for (const DeathRecord& rec : records)
    {
        totalFails = wrappingAdd(totalFails, rec.count);
        // kept: the last record of the level's name is the one shown
        if (rec.levelName == FileNameFull)
            levelFails = rec.count;
    }
}

void DeathCounter::ClearRecords()
{
    records.clear();
}

void DeathCounter::quit()
{
    path.clear();
    fileOk = false;
    enabled = false;
    totalFails = 0;
    levelFails = 0;
    records.clear();
}

void failCounterLevelStart()
{
    if (GameMenu || GameOutro || BattleMode || LevelEditor)
        return;
    if (TestLevel || !g_config.enable_fails_tracking)
        return;
    gDeathCounter.init();
    gDeathCounter.Recount();
}

void failCounterLevelReset()
{
    gDeathCounter.quit();
}
