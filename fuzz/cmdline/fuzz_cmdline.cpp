// The command line: NUL-separated arguments through the option parser.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cmdline/cmdline.h"

#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args{"veltrane"};
    std::string cur;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
        {
            args.push_back(cur);
            cur.clear();
        }
        else
            cur.push_back(static_cast<char>(data[i]));
    }
    if (!cur.empty())
        args.push_back(cur);
    if (args.size() > 64)
        args.resize(64);
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());

    // the parser's own texts (usage, errors) are not what is tested: both
    // streams go to nothing while it runs
    static const int s_null = ::open("/dev/null", O_WRONLY);
    static const int s_out = ::dup(1), s_err = ::dup(2);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(s_null, 1);
    ::dup2(s_null, 2);
    CmdLineArgs_t out;
    if (parseCmdLine(static_cast<int>(argv.size()), argv.data(), out) == c_cmdLineContinue)
        FuzzReached::mark();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(s_out, 1);
    ::dup2(s_err, 2);
    return 0;
}
