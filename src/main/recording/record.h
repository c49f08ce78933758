#pragma once
// Gameplay recording and replay. A record is a CRLF text file: a header with
// the level and the starting state, then records that each start with a line
// holding the frame number they apply to: button changes, the input the
// modal screens read (record_input.h), a status snapshot every 60 frames, a
// dump of every NPC every 900 frames and the end record.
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

    static void read_header();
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
    // Closes both files without writing or checking anything and clears the
    // state, the user's files writable again (tests; a program that ends in
    // the middle of a level).
    static void reset();
};
