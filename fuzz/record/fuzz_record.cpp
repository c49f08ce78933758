// A gameplay record replayed: its header applied to the game state, then the
// button changes, status snapshots, NPC dumps and save answers of a few
// hundred frames and its end compared with the (empty) live game, as a
// command-line replay does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "AppPath/app_path.h"
#include "config/config_update.h"
#include "globals/globals.h"
#include "main/recording/record.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        GameIsActive = true;
        AppPathManager::setUserDirectory(FuzzFiles::folder() + "user");
        AppPathManager::initAppPath();
        FuzzFiles::write("level.lvlx", std::string("SECTION\nSC:0;L:0;T:0;R:800;B:600;\nSECTION_END\n"));
        return true;
    }();
    (void)s_init;

    // the verdict line goes to standard output: to nothing while fuzzing
    static const int s_null = ::open("/dev/null", O_WRONLY);
    static const int s_out = ::dup(1);
    std::fflush(stdout);
    ::dup2(s_null, 1);

    ConfigResetAll();
    Record::reset();
    numPlayers = 1;
    FuzzFiles::write("run.rec", data, size);
    Record::LoadReplay(FuzzFiles::folder() + "run.rec", FuzzFiles::folder() + "level.lvlx");
    if (Record::replaying() && !Record::diverged_major)
        FuzzReached::mark();
    Record::InitRecording();
    for (int frame = 0; frame < 400 && Record::replaying(); frame++)
    {
        Record::Sync();
        // a save of the replayed run takes the answer its run got
        Record::SaveAnswer answer = Record::SaveAnswer::saved;
        Record::recordedSave(answer);
    }
    Record::EndRecording();
    if (!Record::record_path.empty())
        std::remove(Record::record_path.c_str());
    Record::reset();
    GameIsActive = true;

    std::fflush(stdout);
    ::dup2(s_out, 1);
    return 0;
}
