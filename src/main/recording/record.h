#pragma once
// Gameplay recording and replay. A record is a CRLF text file: a header with
// the level and the starting state, then records that each start with a line
// holding the frame number they apply to: button changes, the input the
// modal screens read (record_input.h), what each save of the run answered
// ("GameSave 1" saved, "GameSave 0" nothing to save, "GameSave -1" not
// written), a status snapshot every 60 frames, a dump of every NPC every 900
// frames and the end record.
// Replaying feeds the recorded buttons to the players, compares the snapshots
// with the live game and reports every difference as a minor or a major
// divergence. Everything runs on the main thread.

#include <cstdint>
#include <cstdio>
#include <string>

#include "globals/controls_t.h"
#include "globals/globals.h"

class Record
{
public:
    // the format version written
    static constexpr int c_recordVersion = 3;

    static FILE* record_file;
    static FILE* replay_file;
    // level file given for the replay: overrides the path the record holds
    static std::string replayLevelFilePath;
    static int64_t frame_no;
    static int64_t next_record_frame;
    static uint32_t last_status_tick;
    static bool diverged_minor;
    static bool diverged_major;
    static Controls_t last_controls[maxPlayers + 1];
    // the name the record being written gets when it ends (empty when none
    // was created); until then it is written beside it under a temporary name
    static std::string record_path;

    // Opens a replay given on the command line and applies its header. A
    // record that cannot be opened, or a file that is no record, is said so
    // (the log and standard error) and not replayed; one that ends within its
    // header gets its verdict at once. From here on the run writes nothing
    // of the user's own files (AppPathManager::userDataReadOnly).
    static void LoadReplay(const std::string& recordPath, const std::string& levelPath);
    // At each level start: after the level is loaded, before the players are set up.
    static void InitRecording();
    // Once per frame, after the devices filled the players' controls.
    static void Sync();
    // At each level end.
    static void EndRecording();

    // Applies the replay's header. Before its level opens, the record (or the
    // level given for the replay) names the level to open; at the level's
    // start (`levelOpen`) the level is open, however it was reached (a test of
    // it, an episode's own start, a hub resumed from a save), and that level
    // is the one checked against the record.
    static void read_header(bool levelOpen = false);
    static void read_end();

    // How the replay asked for on the command line went; the program's exit
    // status follows it.
    enum class Outcome
    {
        none,       // no replay, or one still running
        clean,      // the record played to its end without a divergence
        diverged,   // a major or minor divergence
        cutShort,   // the record ends before its end record, no divergence up to there
        unreadable, // the record, or the level it plays, could not be opened
    };
    static Outcome replayOutcome();
    // The replay cannot go on before its level started (its level cannot be
    // opened): `what` goes to the log and standard error, the replay is
    // closed without a verdict and counts as unreadable.
    static void abandonReplay(const std::string& what);
    // The last replay that ended diverged (major or minor).
    static bool replayDiverged();
    // The program ends: a record still open is ended as a level end would
    // end it, and one that holds no frame is removed. A replay still open
    // gets its verdict.
    static void closeAtProgramEnd();
    // A replay is open.
    static bool replaying() { return replay_file != nullptr; }
    // The replay's level started: its records are read from here on (before,
    // nothing recorded answers a screen).
    static bool replayInLevel();

    // What a save of the game answered. A replay's saves answer as its run's
    // did: where the run's could not be written, the pause menu asks again
    // in the replay too (nothing of a replay is written either way).
    enum class SaveAnswer
    {
        saved,
        nothingToSave, // cheats, no slot, no episode
        notWritten,
    };
    // Recording: the answer goes into the record, in the frame of the save.
    static void saveAnswered(SaveAnswer answer);
    // Replay: the answer of the run's save that this one replays; false when
    // the record holds none (it was made before records held them).
    static bool recordedSave(SaveAnswer& answer);
    // Closes both files without writing or checking anything and clears the
    // state, the user's files writable again (tests; a program that ends in
    // the middle of a level).
    static void reset();
};
