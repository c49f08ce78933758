// The program started headless (SDL's dummy drivers) as a child process, which
// ends after the main menu's first frame: the time from the start to its end,
// with the asset pack's loading and the menu's intro level. The goal is 0.30 s.
// "cpu_seconds" is the child's processor time (user and system), which a busy
// machine stretches less than the wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A home folder of this process for the settings the program writes, removed at the end.
struct Home
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("veltrane-bench-startup-" + std::to_string(::getpid()));
    Home() { std::filesystem::create_directories(path); }
    ~Home()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Runs the program once; false when it cannot start or does not end with 0.
bool runProgram(const std::string& home, double& cpuSeconds)
{
    const std::string homeVar = "HOME=" + home;
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", homeVar};
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string program = VELTRANE_PROGRAM;
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;

    int status = 0;
    struct rusage usage = {};
    if (::wait4(child, &status, 0, &usage) != child)
        return false;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartUpToMenuFrame(benchmark::State& state)
{
    static const Home home;
    double cpu = 0.0;
    // the first run writes the settings files: the timed runs find them
    if (!runProgram(home.path.string(), cpu))
    {
        state.SkipWithError("the program did not run to its end");
        return;
    }
    double cpuTotal = 0.0;
    int64_t runs = 0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = runProgram(home.path.string(), cpu);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (!ok)
        {
            state.SkipWithError("the program did not end with 0");
            return;
        }
        cpuTotal += cpu;
        runs++;
    }
    state.counters["cpu_seconds"] = runs ? cpuTotal / static_cast<double>(runs) : 0.0;
    state.counters["goal_seconds"] = 0.30;
}
BENCHMARK(BM_StartUpToMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
