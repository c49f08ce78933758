#include "main/recording/record.h"
#include "main/recording/record_buttons.h"
#include "main/recording/record_file.h"
#include "main/recording/record_input.h"
#include "main/recording/record_settings.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "AppPath/app_path.h"
#include "CrashHandler/build_info.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "Utils/md5.h"
#include "config/config.h"
#include "config/config_update.h"
#include "main/frame_timer/frame_stats.h"
#include "gameplay/host.h"
#include "globals/rand.h"
#include "player/player.h"

FILE* Record::record_file = nullptr;
FILE* Record::replay_file = nullptr;
std::string Record::replayLevelFilePath;
int64_t Record::frame_no = 0;
int64_t Record::next_record_frame = -1;
uint32_t Record::last_status_tick = 0;
bool Record::diverged_minor = false;
bool Record::diverged_major = false;
Controls_t Record::last_controls[maxPlayers + 1];
std::string Record::record_path;

namespace
{
constexpr int c_statusEvery = 60;
constexpr int c_npcDumpEvery = 900;

// Bounds of what a record may ask for. The players a level shows, the stars
// one run can collect, and the draw count the random stream is brought to: a
// broken or hostile record with a huge count would otherwise keep the replay
// drawing numbers for hours.
constexpr int c_maxRecordPlayers = 4;
constexpr int c_maxRecordStars = 10000;
constexpr long c_maxRandCalls = 100000000;
// a line longer than this is cut (the rest is skipped)
constexpr size_t c_maxLine = 4096;

// One line of the replay, without its CR and LF; false at the end of the file.
// A last line without its line end is where the file was cut: it is not
// read, since its value may be cut too. One line can be given back, for the
// optional lines of the header.
std::string s_pushedLine;
bool s_havePushed = false;
// the replay file ended before its end record was read whole
bool s_cut = false;
// the replay's header holds its level line
bool s_namesLevel = false;
// why the replayed level is not the one recorded (its checksum differs);
// empty when it is
std::string s_levelMismatch;

bool readLine(std::string& line)
{
    if (s_havePushed)
    {
        s_havePushed = false;
        line = std::move(s_pushedLine);
        return true;
    }
    line.clear();
    FILE* f = Record::replay_file;
    if (!f)
        return false;
    int c = std::fgetc(f);
    while (c != EOF && c != '\n')
    {
        if (c != '\r' && line.size() < c_maxLine)
            line.push_back(static_cast<char>(c));
        c = std::fgetc(f);
    }
    if (c == EOF)
    {
        line.clear();
        s_cut = true;
        return false;
    }
    return true;
}

void unreadLine(std::string line)
{
    s_pushedLine = std::move(line);
    s_havePushed = true;
}

// "Key %d" style lines of the header: false (value untouched) when the line
// is missing or does not match.
bool readInt(const char* format, int& value)
{
    std::string line;
    if (!readLine(line))
        return false;
    int v = 0;
    if (std::sscanf(line.c_str(), format, &v) != 1)
    {
        unreadLine(std::move(line));
        return false;
    }
    value = v;
    return true;
}

// A header line that is missing or broken: the replay goes on with what it
// has and counts as diverged. A header cut short is said once, by the replay.
void badHeader(const char* what)
{
    if (s_cut)
        return;
    pLogCritical("Record file header is broken: the \"%s\" line is missing or invalid.", what);
    Record::diverged_major = true;
}

void headerInt(const char* format, const char* what, int& value)
{
    if (!readInt(format, value))
        badHeader(what);
}

// A fixed line of the header; a different line is left for what follows.
bool expectLine(const char* text)
{
    std::string line;
    if (!readLine(line))
        return false;
    if (line == text)
        return true;
    unreadLine(std::move(line));
    return false;
}

void writeHeader(FILE* f)
{
    std::fprintf(f, "Header\r\n");
    std::fprintf(f, "RecordVersion %d\r\n", Record::c_recordVersion);
    std::fprintf(f, "Version %s %s, %s, %s\r\n", BuildInfo::productName(), BuildInfo::version(),
                 BuildInfo::gitBranch(), BuildInfo::gitRevision());
    std::fprintf(f, "CompatLevel %d\r\n", static_cast<int>(g_config.compatibility_mode));

    // A level of the pack is named from the pack's folder, any other by its
    // absolute path: a path as given (relative to where the program was
    // started) found the level only from that folder again.
    std::string path = FullFileName.empty() ? FullFileName : PlatformFs::fullPath(FullFileName);
    const std::string pack = AppPath.empty() ? AppPath : PlatformFs::fullPath(AppPath);
    if (!pack.empty() && !path.empty())
    {
        const std::string root = pack.back() == '/' ? pack : pack + "/";
        if (path.compare(0, root.size(), root) == 0)
            path.erase(0, root.size());
    }
    std::fprintf(f, "%s\r\n", path.c_str());
    std::fprintf(f, "SumMD5 %s\r\n", md5::file_to_hashGC(FullFileName).c_str());
    std::fprintf(f, "Seed %d\r\n", readSeed());

    const bool checkpointHere = Checkpoint == FullFileName;
    std::fprintf(f, "Checkpoint %d\r\n", checkpointHere ? 1 : 0);
    if (g_config.fix_vanilla_checkpoints && checkpointHere)
    {
        std::fprintf(f, "Multipoints %d: ", static_cast<int>(CheckpointsList.size()));
        for (int id : CheckpointsList)
            std::fprintf(f, "%d,", id);
        std::fprintf(f, "\r\n");
    }

    std::fprintf(f, "StartWarp %d\r\n", StartWarp);
    std::fprintf(f, "ReturnWarp %d\r\n", ReturnWarp);
    std::fprintf(f, "Lives %d\r\n", static_cast<int>(Lives));
    std::fprintf(f, "Coins %d\r\n", Coins);
    std::fprintf(f, "Score %d\r\n", Score);
    std::fprintf(f, "Stars %d\r\n", numStars);
    for (int i = 0; i < numStars && i < static_cast<int>(Star.size()); i++)
    {
        std::fprintf(f, "Star\r\n");
        std::fprintf(f, "%s\r\n", Star[i].level.c_str());
        std::fprintf(f, "Section %d\r\n", Star[i].Section);
    }

    std::fprintf(f, "Players %d\r\n", numPlayers);
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        std::fprintf(f, "Player\r\n");
        std::fprintf(f, "Char %d\r\n", p.Character);
        std::fprintf(f, "State %d\r\n", p.State);
        std::fprintf(f, "Mount %d\r\n", p.Mount);
        std::fprintf(f, "MountType %d\r\n", p.MountType);
        std::fprintf(f, "HeldBonus %d\r\n", p.HeldBonus);
        // the level start makes the hearts from the state only where a run
        // brings none: those carried in from earlier levels count too
        std::fprintf(f, "Hearts %d\r\n", p.Hearts);
        std::fprintf(f, "%s\r\n", RecordInput::releasedLine(p).c_str());
    }
    RecordSettings::write(f);
    std::fflush(f);
}

int activeNPCCount()
{
    int n = 0;
    for (int A = 1; A <= numNPCs; A++)
    {
        if (NPC[A].Active)
            n++;
    }
    return n;
}

void writeStatus(FILE* f)
{
    const uint32_t now = static_cast<uint32_t>(gameplayTicksMs());
    std::fprintf(f, " %" PRId64 " \r\nStatus\r\n", Record::frame_no);
    std::fprintf(f, "Ticks %lu\r\n", static_cast<unsigned long>(now - Record::last_status_tick));
    Record::last_status_tick = now;
    std::fprintf(f, "randCalls %ld\r\n", random_ncalls());
    std::fprintf(f, "Score %d\r\n", Score);
    std::fprintf(f, "numNPCs %d\r\n", numNPCs);
    std::fprintf(f, "numActiveNPCs %d\r\n", activeNPCCount());
    std::fprintf(f, "numRenderNPCs %d\r\n", g_stats.renderedNPCs);
    std::fprintf(f, "numRenderBlocks %d\r\n", g_stats.renderedBlocks);
    std::fprintf(f, "numRenderBGOs %d\r\n", g_stats.renderedBGOs);
    for (int A = 1; A <= numPlayers; A++)
    {
        std::fprintf(f, "p%dx %lf\r\n", A, Player[A].Location.X);
        std::fprintf(f, "p%dy %lf\r\n", A, Player[A].Location.Y);
    }
    std::fflush(f);
}

void writeNPCs(FILE* f)
{
    std::fprintf(f, " %" PRId64 " \r\nNPCs\r\nnumNPCs %d\r\n", Record::frame_no, numNPCs);
    for (int A = 1; A <= numNPCs; A++)
    {
        const NPC_t& n = NPC[A];
        std::fprintf(f, "NPC %d\r\nType %d\r\nActive %d\r\n", A, n.Type, n.Active ? 1 : 0);
        std::fprintf(f, "Dir %lf\r\n", static_cast<double>(n.Direction));
        std::fprintf(f, "XYWH %lf %lf %lf %lf\r\n", n.Location.X, n.Location.Y, n.Location.Width,
                     n.Location.Height);
        std::fprintf(f, "S %lf %lf %lf %lf %lf %lf %lf\r\n", static_cast<double>(n.Special),
                     static_cast<double>(n.Special2), static_cast<double>(n.Special3),
                     static_cast<double>(n.Special4), static_cast<double>(n.Special5), n.SpecialX,
                     n.SpecialY);
    }
    std::fflush(f);
}

// What the screen before the level drew (the main menu's level, the last
// level) is not counted as the level's first frame.
void clearDrawnCounters()
{
    g_stats.renderedBlocks = 0;
    g_stats.renderedNPCs = 0;
    g_stats.renderedBGOs = 0;
}

void major()
{
    Record::diverged_major = true;
}

void minor()
{
    Record::diverged_minor = true;
}

// The next record is the end record: the recorded run ended there.
bool s_nextIsEnd = false;

// the replay's level started
bool s_replayInLevel = false;

// the answers of the run's saves that the replay has read and not yet given
std::deque<Record::SaveAnswer> s_saveAnswers;
constexpr const char* c_gameSave = "GameSave ";
// a broken record cannot pile them up without end
constexpr size_t c_maxSaveAnswers = 64;

bool isSaveAnswer(const std::string& line)
{
    return line.compare(0, std::strlen(c_gameSave), c_gameSave) == 0;
}

void replaySaveAnswer(const std::string& line)
{
    int a = 0;
    if (std::sscanf(line.c_str() + std::strlen(c_gameSave), "%d", &a) != 1 || a < -1 || a > 1)
    {
        pLogWarning("Invalid save answer \"%s\" in replayed recording file, skipped.", line.c_str());
        return;
    }
    if (s_saveAnswers.size() < c_maxSaveAnswers)
        s_saveAnswers.push_back(a == 1   ? Record::SaveAnswer::saved
                                : a == 0 ? Record::SaveAnswer::nothingToSave
                                         : Record::SaveAnswer::notWritten);
}

// The next record's frame number; false at the end of the file.
bool readNextFrame()
{
    std::string line;
    long long frame = 0;
    if (!readLine(line) || std::sscanf(line.c_str(), "%lld", &frame) != 1)
        return false;
    Record::next_record_frame = frame;
    std::string kind;
    s_nextIsEnd = false;
    if (readLine(kind))
    {
        s_nextIsEnd = kind == "End";
        unreadLine(std::move(kind));
    }
    return true;
}

void replayButton(const std::string& line)
{
    char sign = 0, letter = 0;
    int player = 0;
    if (std::sscanf(line.c_str(), "C%c%d%c", &sign, &player, &letter) != 3)
        return;
    // a player the arrays do not hold is a line that does not parse
    if (player < 1 || player > maxPlayers)
        return;
    for (const RecordButton_t& b : c_recordButtons)
    {
        if (b.letter != letter)
            continue;
        Record::last_controls[player].*b.field = sign != '-';
        if (Record::record_file)
            std::fprintf(Record::record_file, " %" PRId64 "\r\nC%c%d%c\r\n", Record::frame_no, sign, player,
                         letter);
        return;
    }
}

void replayStatus(const std::string& header)
{
    const long long frame = Record::frame_no;
    if (frame == 0)
        clearDrawnCounters();
    if (header != "Status")
    {
        pLogWarning("old gameplay file diverged (invalid status header) at frame %lld.", frame);
        major();
        return;
    }

    const char* keys[] = {"Ticks %ld",           "randCalls %ld",     "Score %ld",
                          "numNPCs %ld",         "numActiveNPCs %ld", "numRenderNPCs %ld",
                          "numRenderBlocks %ld", "numRenderBGOs %ld"};
    long v[8] = {};
    std::string line;
    for (int i = 0; i < 8; i++)
    {
        if (!readLine(line) || std::sscanf(line.c_str(), keys[i], &v[i]) != 1)
        {
            // (a status cut short compares nothing)
            if (s_cut)
                return;
            pLogWarning("old gameplay file diverged (invalid status info) at frame %lld.", frame);
            major();
            return;
        }
    }

    const long oldRand = v[1];
    const long newRand = random_ncalls();
    if (oldRand != newRand)
    {
        if (oldRand < 0 || oldRand > c_maxRandCalls)
        {
            pLogWarning("randCalls out of range (old: %ld, new: %ld) at frame %lld.", oldRand, newRand,
                        frame);
            major();
        }
        else
        {
            pLogWarning("randCalls diverged (old: %ld, new: %ld) at frame %lld.", oldRand, newRand, frame);
            pLogWarning("  Resetting random engine to match.");
            random_set_ncalls(oldRand);
            minor();
        }
    }

    if (v[2] != Score)
    {
        pLogWarning("score diverged (old: %d, new: %d) at frame %lld.", static_cast<int>(v[2]), Score, frame);
        major();
    }
    if (v[3] != numNPCs)
    {
        pLogWarning("numNPCs diverged (old: %d, new: %d) at frame %lld.", static_cast<int>(v[3]), numNPCs,
                    frame);
        major();
    }
    const int active = activeNPCCount();
    if (v[4] != active)
    {
        pLogWarning("numActiveNPCs diverged (old: %d, new: %d) at frame %lld.", static_cast<int>(v[4]),
                    active, frame);
        minor();
    }
    struct Drawn_t
    {
        const char* name;
        long old;
        int now;
    };
    const Drawn_t drawn[] = {{"renderedNPCs", v[5], g_stats.renderedNPCs},
                             {"renderedBlocks", v[6], g_stats.renderedBlocks},
                             {"renderedBGOs", v[7], g_stats.renderedBGOs}};
    for (const Drawn_t& d : drawn)
    {
        if (d.old != d.now)
        {
            pLogWarning("%s diverged (old: %d, new: %d) at frame %lld.", d.name, static_cast<int>(d.old),
                        d.now, frame);
            minor();
        }
    }

    for (int A = 1; A <= numPlayers; A++)
    {
        int px = 0, py = 0;
        double x = 0, y = 0;
        std::string lx, ly;
        if (!readLine(lx) || !readLine(ly) || std::sscanf(lx.c_str(), "p%dx %lf", &px, &x) != 2 ||
            std::sscanf(ly.c_str(), "p%dy %lf", &py, &y) != 2)
        {
            if (s_cut)
                return;
            pLogWarning("old gameplay file diverged (invalid player %d info) at frame %lld.", A, frame);
            major();
            break;
        }
        const Location_t& loc = Player[A].Location;
        const double dx = std::fabs(x - loc.X);
        const double dy = std::fabs(y - loc.Y);
        if (dx > 0.01 || dy > 0.01)
        {
            pLogWarning("player %d position diverged (old x=%f new x=%f, old y=%f new y=%f) at frame %lld.",
                        A, x, loc.X, y, loc.Y, frame);
            minor();
            if (dx > 1 || dy > 1)
            {
                pLogWarning("  this is a major divergence.");
                major();
            }
        }
    }
}

void compareNPC(int i, int type, int activeOld, double dir, const double xywh[4], const double s[7])
{
    const long long frame = Record::frame_no;
    const NPC_t& n = NPC[i];
    if (type != n.Type)
    {
        pLogWarning("NPC[%d].Type diverged (old %d, new %d) at frame %lld.", i, type, n.Type, frame);
        major();
    }
    const int activeNow = n.Active ? 1 : 0;
    if (activeOld != activeNow)
    {
        pLogWarning("NPC[%d].Active diverged (old %d, new %d; type %d) at frame %lld.", i, activeOld,
                    activeNow, n.Type, frame);
        minor();
    }
    if (std::lround(static_cast<float>(dir * 10000)) !=
        std::lround(static_cast<float>(n.Direction * 10000.0)))
    {
        pLogWarning("NPC[%d].Direction diverged (old %f, new %d; type %d) at frame %lld.", i, dir,
                    n.Direction, n.Type, frame);
        minor();
    }
    const Location_t& l = n.Location;
    if (std::fabs(xywh[0] - l.X) > 0.01 || std::fabs(xywh[1] - l.Y) > 0.01 ||
        std::fabs(xywh[2] - l.Width) > 0.01 || std::fabs(xywh[3] - l.Height) > 0.01)
    {
        pLogWarning(
            "NPC[%d].Location diverged (old %lf %lf %lf %lf, new %lf %lf %lf %lf; type %d) at frame %lld.", i,
            xywh[0], xywh[1], xywh[2], xywh[3], l.X, l.Y, l.Width, l.Height, n.Type, frame);
        minor();
    }
    const double now[7] = {static_cast<double>(n.Special),
                           static_cast<double>(n.Special2),
                           static_cast<double>(n.Special3),
                           static_cast<double>(n.Special4),
                           static_cast<double>(n.Special5),
                           n.SpecialX,
                           n.SpecialY};
    for (int k = 0; k < 7; k++)
    {
        if (std::llround(s[k] * 1000000) != std::llround(now[k] * 1000000))
        {
            pLogWarning("NPC[%d].Special%d diverged (old %f => new %f; type %d) at frame %lld.", i, k + 1,
                        s[k], now[k], n.Type, frame);
            minor();
        }
    }
}

void replayNPCs(const std::string& header)
{
    const long long frame = Record::frame_no;
    std::string line;
    int count = 0;
    if (header != "NPCs" || !readLine(line) || std::sscanf(line.c_str(), "numNPCs %d", &count) != 1)
    {
        if (s_cut)
            return;
        pLogWarning("old gameplay file diverged (invalid NPC header) at frame %lld.", frame);
        major();
        return;
    }
    if (count != numNPCs)
    {
        pLogWarning("numNPCs diverged (old %d, new %d) at frame %lld.", count, numNPCs, frame);
        major();
    }

    for (int i = 1; i <= count; i++)
    {
        int index = 0, type = 0, active = 0;
        double dir = 0, xywh[4] = {}, s[7] = {};
        std::string l[6];
        bool ok = true;
        for (std::string& x : l)
            ok = ok && readLine(x);
        ok = ok && std::sscanf(l[0].c_str(), "NPC %d", &index) == 1 &&
             std::sscanf(l[1].c_str(), "Type %d", &type) == 1 &&
             std::sscanf(l[2].c_str(), "Active %d", &active) == 1 &&
             std::sscanf(l[3].c_str(), "Dir %lf", &dir) == 1 &&
             std::sscanf(l[4].c_str(), "XYWH %lf %lf %lf %lf", &xywh[0], &xywh[1], &xywh[2], &xywh[3]) == 4;
        // records that list six special values leave the seventh at 0
        ok = ok && std::sscanf(l[5].c_str(), "S %lf %lf %lf %lf %lf %lf %lf", &s[0], &s[1], &s[2], &s[3],
                               &s[4], &s[5], &s[6]) >= 6;
        if (!ok)
        {
            if (s_cut)
                return;
            pLogWarning("old gameplay file diverged (invalid NPC %d data) at frame %lld.", i, frame);
            major();
            break;
        }
        if (index != i)
        {
            pLogWarning("old gameplay file diverged (NPC %d index listed as %d) at frame %lld.", i, index,
                        frame);
            major();
        }
        else if (i <= numNPCs)
            compareNPC(i, type, active, dir, xywh, s);
    }
}

// No next record where one must follow: the file ends (it was cut), or a
// line stands there that is no frame number.
void prematureEnd()
{
    if (!s_cut)
    {
        pLogWarning("old gameplay file diverged (invalid frame number) at frame %lld.",
                    static_cast<long long>(Record::frame_no));
        Record::diverged_major = true;
    }
    Record::EndRecording();
}

// The record's name without ".rec": the level, the build and the time.
std::string recordFileStem()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (const std::tm* local = std::localtime(&t))
        tm = *local;
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "_%04d-%02d-%02d_%02d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return AppPathManager::gameplayRecordsRootDir() + FileName + "_" + BuildInfo::gitRevision() + stamp;
}

// the verdict of the last replay that ended, or why none could start
Record::Outcome s_outcome = Record::Outcome::none;

// The replay file closed and its reading state cleared.
void closeReplay()
{
    std::fclose(Record::replay_file);
    Record::replay_file = nullptr;
    s_havePushed = false;
    s_nextIsEnd = false;
    s_replayInLevel = false;
    s_saveAnswers.clear();
    s_cut = false;
    s_levelMismatch.clear();
}

// Why a file is no gameplay record, or empty when it begins as one: every
// record begins with its line "Header" (a record cut within that line has
// nothing to replay and is none either).
std::string notARecord(FILE* f)
{
    static const char c_head[] = "Header";
    constexpr size_t c_headSize = sizeof(c_head) - 1;
    char start[c_headSize + 1] = {};
    const size_t got = std::fread(start, 1, sizeof(start), f);
    const bool failed = std::ferror(f) != 0;
    std::rewind(f);
    if (got == 0)
        return failed ? "it cannot be read" : "it is empty";
    if (got < c_headSize || std::memcmp(start, c_head, c_headSize) != 0 ||
        (got > c_headSize && start[c_headSize] != '\r' && start[c_headSize] != '\n'))
        return "it does not begin with the line \"Header\"";
    return std::string();
}

// A replay that cannot be played: the user asked for it, so the terminal says
// why too.
void refuseReplay(const std::string& what)
{
    pLogWarning("%s", what.c_str());
    std::fprintf(stderr, "Error: %s\n", what.c_str());
    std::fflush(stderr);
    s_outcome = Record::Outcome::unreadable;
}

bool outOfPlay()
{
    return LevelEditor || GameMenu || GameOutro;
}
} // namespace

Record::Outcome Record::replayOutcome()
{
    return s_outcome;
}

bool Record::replayInLevel()
{
    return replay_file && s_replayInLevel;
}

bool Record::replayDiverged()
{
    return s_outcome == Outcome::diverged;
}

void Record::LoadReplay(const std::string& recordPath, const std::string& levelPath)
{
    if (outOfPlay())
        return;
    // A replay plays someone's run, whatever it changed (settings in the
    // pause menu, control profiles, saves): the changes take effect in the
    // replayed run and never reach the user's files, also after the replay
    // ended, as the program closes.
    AppPathManager::setUserDataReadOnly(true);
    replayLevelFilePath = levelPath;
    if (replay_file)
        return;
    // a recording that is no file to read is said so, once, and not replayed
    std::string problem;
    if (!Files::fileExists(recordPath))
        problem = "there is no such file";
    else if (PlatformFs::isFolder(recordPath))
        problem = "it is a folder, not a file";
    else
        problem = Files::readProblem(recordPath);
    if (problem.empty())
    {
        replay_file = Files::utf8_fopen(recordPath.c_str(), "rb");
        if (!replay_file)
            problem = "it cannot be opened";
    }
    if (!replay_file)
    {
        refuseReplay("Can't open the recording file " + recordPath + " for the replay: " + problem);
        return;
    }
    // any other file would be read for a level name and a set-up
    const std::string why = notARecord(replay_file);
    if (!why.empty())
    {
        closeReplay();
        refuseReplay("Can't replay " + recordPath + ": not a gameplay record: " + why);
        return;
    }
    s_outcome = Outcome::none;
    read_header();
    // A record that ends within its header is no run to judge: it names no
    // level, or not the whole set-up the run started from.
    if (s_cut)
    {
        const char* cut =
            s_namesLevel ? "it ends inside its header" : "it names no level: it ends inside its header";
        closeReplay();
        refuseReplay("Can't replay " + recordPath + ": " + cut);
    }
}

void Record::read_header(bool levelOpen)
{
    if (!replay_file)
        return;
    std::rewind(replay_file);
    s_havePushed = false;
    s_cut = false;
    s_levelMismatch.clear();

    std::string line;
    if (!expectLine("Header"))
        badHeader("Header");

    int version = c_recordVersion;
    headerInt("RecordVersion %d", "RecordVersion", version);
    pLogDebug("Loading recording version %d", version);
    if (version <= 1)
        pLogCritical("Record file is invalid! (version below than minimally supported: %d)", version);

    if (readLine(line))
        pLogDebug("Recording made with %s", line.c_str());
    else
        badHeader("Version");

    int compat = Config_t::COMPATMODE_VANILLA;
    headerInt("CompatLevel %d", "CompatLevel", compat);
    pLogDebug("  at compat level %d", compat);
    // only the modes the settings know
    compat = std::clamp(compat, static_cast<int>(Config_t::COMPATMODE_OFF),
                        static_cast<int>(Config_t::COMPATMODE_MODERN));
    if (compat != Config_t::COMPATMODE_VANILLA)
        pLogWarning(
            "compatibility mode is not a long-term support version. Do not expect identical results.");
    g_config.compatibility_mode = compat;
    UpdateConfig();

    std::string levelLine;
    s_namesLevel = readLine(levelLine);
    if (!s_namesLevel)
        badHeader("level path");
    if (!levelOpen)
        FullFileName = replayLevelFilePath.empty() ? levelLine : replayLevelFilePath;
    pLogDebug("Attempt to load level file %s for the replay", FullFileName.c_str());
    std::string sum = md5::file_to_hashGC(FullFileName);
    // A relative path not found from here may name a level of the asset
    // pack; a level found nowhere keeps the path given or recorded, which is
    // the one its failure names.
    if (sum.empty() && !levelOpen && !AppPath.empty() && !Files::isAbsolute(FullFileName))
    {
        const std::string inPack = AppPath + FullFileName;
        pLogDebug("Not found; attempt to load level file %s for the replay", inPack.c_str());
        sum = md5::file_to_hashGC(inPack);
        if (!sum.empty())
            FullFileName = inPack;
    }
    // (a record cut before it names its level looks for none)
    if (sum.empty() && !s_cut)
        pLogCritical("Failed to retrieve the MD5 hash for %s file (probably, it doesn't exist)",
                     FullFileName.c_str());

    char expected[64] = {};
    if (!readLine(line) || std::sscanf(line.c_str(), "SumMD5 %63s", expected) != 1)
        badHeader("SumMD5");
    pLogDebug("Replay file (loaded %s, expected %s)", sum.c_str(), expected);
    const int cmp = std::strcmp(sum.c_str(), expected);
    if (cmp != 0 && !s_cut)
        pLogCritical("Loaded level file is not matched to expected (check sum missmatch %d)", cmp);
    // (a level that is not there says so when it fails to open)
    if (cmp != 0 && !sum.empty() && expected[0] != '\0')
        s_levelMismatch = "The level " + FullFileName + " is not the one recorded: its checksum is " + sum +
                          ", the record's " + expected + ".";

    int seed = readSeed();
    headerInt("Seed %d", "Seed", seed);
    seedRandom(seed);

    int checkpoint = 0;
    headerInt("Checkpoint %d", "Checkpoint", checkpoint);
    Checkpoint = checkpoint != 0 ? FullFileName : std::string();
    if (g_config.fix_vanilla_checkpoints && checkpoint != 0)
    {
        CheckpointsList.clear();
        int count = 0;
        int used = 0;
        if (!readLine(line) || std::sscanf(line.c_str(), "Multipoints %d:%n", &count, &used) != 1)
            badHeader("Multipoints");
        else
        {
            // no more entries than the line lists
            const char* p = line.c_str() + used;
            for (int i = 0; i < count; i++)
            {
                char* end = nullptr;
                const long id = std::strtol(p, &end, 10);
                if (end == p)
                {
                    badHeader("Multipoints");
                    break;
                }
                CheckpointsList.push_back(static_cast<int>(id));
                p = end;
                if (*p == ',')
                    p++;
            }
        }
    }

    headerInt("StartWarp %d", "StartWarp", StartWarp);
    headerInt("ReturnWarp %d", "ReturnWarp", ReturnWarp);
    StartWarp = std::clamp(StartWarp, 0, maxWarps);
    ReturnWarp = std::clamp(ReturnWarp, 0, maxWarps);
    int lives = static_cast<int>(Lives);
    headerInt("Lives %d", "Lives", lives);
    Lives = static_cast<float>(std::clamp(lives, 0, 99));
    headerInt("Coins %d", "Coins", Coins);
    Coins = std::clamp(Coins, 0, 99);
    headerInt("Score %d", "Score", Score);
    Score = std::max(Score, 0);

    int stars = 0;
    headerInt("Stars %d", "Stars", stars);
    stars = std::clamp(stars, 0, c_maxRecordStars);
    numStars = 0;
    Star.clear();
    for (int i = 0; i < stars; i++)
    {
        Star_t s;
        std::string name;
        if (!expectLine("Star") || !readLine(name) || !readInt("Section %d", s.Section))
        {
            badHeader("Star");
            break;
        }
        s.level = name;
        s.Section = std::clamp(s.Section, 0, maxSections - 1);
        Star.push_back(s);
        numStars++;
    }

    int players = numPlayers;
    headerInt("Players %d", "Players", players);
    numPlayers = std::clamp(players, 1, c_maxRecordPlayers);
    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        if (!expectLine("Player"))
        {
            badHeader("Player");
            break;
        }
        headerInt("Char %d", "Char", p.Character);
        headerInt("State %d", "State", p.State);
        if (version >= 3)
            headerInt("Mount %d", "Mount", p.Mount);
        headerInt("MountType %d", "MountType", p.MountType);
        if (!readInt("HeldBonus %d", p.HeldBonus))
            p.HeldBonus = 0;
        // (records without the line leave the hearts of the replay's set-up)
        int hearts = 0;
        if (readInt("Hearts %d", hearts))
            p.Hearts = std::clamp(hearts, 0, 3);
        // (and without this one, the latches of the replay's own start)
        if (readLine(line) && !RecordInput::applyReleased(line, p))
            unreadLine(std::move(line));
    }
    for (int A = 1; A <= numPlayers; A++)
        PlayerClampToTables(Player[A]);

    // A record that does not say whether its run had cheated replays as one
    // that had: its pause menu offered no save. (Nothing of a replayed run
    // reaches the user's files either way: a replay only reads them.) It
    // runs as fast as it can.
    Cheater = true;
    TestLevel = false;
    g_config.unlimited_framerate = true;
    g_config.show_fps = true;
    g_config.frame_skip = false;

    // the run's own set-up ends the header, in records that hold it
    while (readLine(line))
    {
        if (!RecordSettings::apply(line))
        {
            unreadLine(std::move(line));
            break;
        }
    }
    RecordSettings::finish();
}

void Record::InitRecording()
{
    if (outOfPlay())
        return;
    if (!g_config.record_gameplay_data && !replay_file)
        return;

    diverged_major = false;
    diverged_minor = false;
    frame_no = 0;
    next_record_frame = -1;
    last_status_tick = static_cast<uint32_t>(gameplayTicksMs());
    clearDrawnCounters();

    if (!record_file)
        record_file = RecordFile::create(recordFileStem(), record_path);

    seedRandom(iRand(32767));

    for (Controls_t& c : last_controls)
        c = Controls_t();
    RecordInput::reset();
    s_saveAnswers.clear();

    if (replay_file)
    {
        read_header(true);
        s_replayInLevel = true;
    }

    // (the replay's own record starts whole even when the replay ends here)
    if (record_file)
    {
        writeHeader(record_file);
        RecordFile::written(record_file, record_path);
    }

    if (replay_file && !readNextFrame())
        prematureEnd();
}

void Record::Sync()
{
    if (!record_file && !replay_file)
        return;

    if (replay_file)
    {
        // The end record is numbered one past the frames the recorded run
        // played (whether its level ended or the run was closed or cut at a
        // frame limit): the replay ends after as many, and compares the end.
        if (s_nextIsEnd && frame_no + 1 == next_record_frame)
        {
            EndRecording();
            return;
        }

        while (replay_file && frame_no == next_record_frame)
        {
            std::string line;
            const bool got = readLine(line);
            const char kind = got && !line.empty() ? line[0] : '\0';
            if (kind == 'C')
                replayButton(line);
            else if (kind == 'S')
                replayStatus(line);
            else if (kind == 'N')
                replayNPCs(line);
            else if (isSaveAnswer(line))
                replaySaveAnswer(line);
            else if (kind == 'E')
            {
                // an end numbered at or before the frames played
                unreadLine(std::move(line));
                EndRecording();
                return;
            }
            else if (got && !RecordInput::replay(line))
            {
                pLogWarning("Invalid record type %c in replayed recording file.", kind);
                diverged_major = true;
                EndRecording();
                return;
            }

            if (!readNextFrame())
            {
                prematureEnd();
                return;
            }
        }

        for (int A = 1; A <= numPlayers; A++)
            Player[A].Controls = last_controls[A];
        RecordInput::apply();

        if (!record_file)
        {
            frame_no++;
            return;
        }
    }

    FILE* f = record_file;
    for (int A = 1; A <= numPlayers; A++)
    {
        const Controls_t& now = Player[A].Controls;
        Controls_t& last = last_controls[A];
        for (const RecordButton_t& b : c_recordButtons)
        {
            if (now.*b.field != last.*b.field)
                std::fprintf(f, " %" PRId64 "\r\nC%c%d%c\r\n", frame_no, now.*b.field ? '+' : '-', A,
                             b.letter);
        }
        last = now;
    }
    RecordInput::write(f, frame_no);

    // (a record that stops being written is ended at once, and nothing more
    // goes to it; each check flushes what came before it)
    if (frame_no % c_statusEvery == 0 && RecordFile::written(record_file, record_path))
    {
        if (frame_no == 0)
            clearDrawnCounters();
        writeStatus(f);
    }
    if (frame_no % c_npcDumpEvery == 0 && RecordFile::written(record_file, record_path))
        writeNPCs(f);
    RecordFile::written(record_file, record_path);

    frame_no++;
}

void Record::read_end()
{
    std::string head, code;
    int beatCode = 0;
    const bool read = !s_cut && readLine(head) && head == "End" && readLine(code) &&
                      std::sscanf(code.c_str(), "LevelBeatCode %d", &beatCode) == 1;
    // a record cut short (found here or earlier) has no end to compare
    if (s_cut)
    {
        pLogWarning("Replayed recording file has prematurely ended.");
        return;
    }
    if (!read)
    {
        pLogWarning("old gameplay file diverged (invalid end header).");
        diverged_major = true;
        return;
    }
    if (next_record_frame != frame_no + 1)
    {
        pLogWarning("final frame_no diverged (old: %lld, new: %lld).",
                    static_cast<long long>(next_record_frame), static_cast<long long>(frame_no + 1));
        diverged_major = true;
    }
    if (beatCode != LevelBeatCode && !(beatCode == -1 && LevelBeatCode == 0))
    {
        pLogWarning("LevelBeatCode diverged (old: %d, new: %d).", beatCode, LevelBeatCode);
        diverged_major = true;
    }
}

void Record::EndRecording()
{
    if (record_file)
        std::fprintf(record_file, " %" PRId64 " \r\nEnd\r\nLevelBeatCode %d\r\n", frame_no + 1,
                     LevelBeatCode);

    if (replay_file)
    {
        read_end();

        const char* sentence;
        const char* verdict;
        const bool cut = s_cut;
        if (diverged_major)
        {
            sentence = "I'm sorry, but your build's run DIVERGED from the old run.";
            verdict = "DIVERGED from old run.";
            pLogWarning("%s", sentence);
        }
        else if (diverged_minor)
        {
            sentence = "Your build's run only had MINOR divergence from the old run.";
            verdict = "MINOR divergence from old run.";
            pLogDebug("%s", sentence);
        }
        else if (cut)
        {
            // nothing to compare the rest with: not a divergence, and not a pass either
            sentence = "The recording file is CUT SHORT: your build's run did not diverge from the old run "
                       "as far as the recording goes.";
            verdict = "CUT SHORT old run; no divergence as far as it goes.";
            pLogWarning("%s", sentence);
        }
        else
        {
            sentence = "CONGRATULATIONS! Your build's run did not diverge from the old run.";
            verdict = "DID NOT diverge from old run.";
            pLogDebug("%s", sentence);
        }
        // a verdict against another level than the recorded one says so with it
        if (!s_levelMismatch.empty())
            std::printf("%s\n", s_levelMismatch.c_str());
        std::printf("%s\n", sentence);
        std::fflush(stdout);
        if (record_file)
            std::fprintf(record_file, "%s\r\n", verdict);

        closeReplay();
        if (diverged_major || diverged_minor)
            s_outcome = Outcome::diverged;
        else
            s_outcome = cut ? Outcome::cutShort : Outcome::clean;
        GameIsActive = false;
    }

    RecordFile::finish(record_file, record_path);
}

void Record::saveAnswered(SaveAnswer answer)
{
    if (!record_file)
        return;
    // the save follows the reading of its frame's input
    const int64_t frame = frame_no > 0 ? frame_no - 1 : 0;
    const int a = answer == SaveAnswer::saved ? 1 : answer == SaveAnswer::nothingToSave ? 0 : -1;
    std::fprintf(record_file, " %" PRId64 "\r\n%s%d\r\n", frame, c_gameSave, a);
    std::fflush(record_file);
    RecordFile::written(record_file, record_path);
}

bool Record::recordedSave(SaveAnswer& answer)
{
    if (!replay_file || s_saveAnswers.empty())
        return false;
    answer = s_saveAnswers.front();
    s_saveAnswers.pop_front();
    return true;
}

void Record::abandonReplay(const std::string& what)
{
    if (!replay_file)
        return;
    closeReplay();
    refuseReplay(what);
}

void Record::reset()
{
    RecordFile::discard(record_file, record_path);
    if (replay_file)
        std::fclose(replay_file);
    record_file = nullptr;
    replay_file = nullptr;
    s_havePushed = false;
    s_nextIsEnd = false;
    s_replayInLevel = false;
    s_saveAnswers.clear();
    s_cut = false;
    s_levelMismatch.clear();
    s_outcome = Outcome::none;
    replayLevelFilePath.clear();
    record_path.clear();
    frame_no = 0;
    next_record_frame = -1;
    last_status_tick = 0;
    diverged_minor = false;
    diverged_major = false;
    for (Controls_t& c : last_controls)
        c = Controls_t();
    RecordInput::reset();
    AppPathManager::setUserDataReadOnly(false);
}

void Record::closeAtProgramEnd()
{
    // a record that no frame reached holds nothing to replay
    if (record_file && frame_no == 0)
        RecordFile::discard(record_file, record_path);
    if (record_file || replay_file)
        EndRecording();
}
