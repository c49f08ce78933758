/*
 * Names as they come from level, world and configuration files: the path
 * helpers must not crash, and a name resolved case-insensitively inside a
 * folder must never lead outside of it.
 */
#include "FileUtils/dirlist_ci.h"
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "Platform/fs_platform.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_reached.h"

namespace
{

std::string s_root;

void s_removeTree()
{
    std::error_code ec;
    std::filesystem::remove_all(s_root, ec);
}

// A small mixed-case tree in a temporary folder, made once per run.
const std::string& s_tree()
{
    if (!s_root.empty())
        return s_root;

    std::string tmpl = (std::filesystem::temp_directory_path() / "veltrane-fuzz-XXXXXX").string();
    if (!::mkdtemp(&tmpl[0]))
        std::abort();
    s_root = tmpl;
    std::atexit(s_removeTree);

    for (const char* f : {"ep/Block-1.png", "ep/Graphics/NPC/npc-1.png", "ep/a.b/C.txt", "outside.txt"})
    {
        std::filesystem::path p = s_root + "/" + f;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    return s_root;
}

void s_check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);

    const std::string base = Files::basename(name);
    s_check(base.find_first_of("/\\") == std::string::npos);
    s_check(!Files::dirname(name).empty());
    s_check(Files::hasSuffix(Files::changeSuffix(name, ".lvlx"), ".lvlx"));
    std::string mask;
    Files::getGifMask(mask, name);
    s_check(mask.size() == name.size() + 1);
    Files::basenameNoSuffix(name);
    Files::isAbsolute(name);

    const std::string epRoot = s_tree() + "/ep/";
    const bool safe = Files::isSafeRelativeName(name);
    const std::string joined = Files::joinSafe(epRoot, name);
    s_check(safe == !joined.empty());
    if (safe)
        FuzzReached::mark();

    DirListCI dir(epRoot);
    for (const std::string& found : {dir.resolveFileCaseExistsAbs(name), dir.resolveFileCaseAbs(name)})
    {
        if (found.empty())
            continue;
        s_check(safe);
        // The '|' part is not a path; what is left must stay in the folder.
        const std::string path = found.substr(0, found.find('|'));
        const std::string full = PlatformFs::fullPath(path);
        s_check(full + "/" == epRoot || full.compare(0, epRoot.size(), epRoot) == 0);
    }

    if (!safe)
    {
        s_check(!dir.existsCI(name));
        s_check(!dir.dirExistsCI(name));
        s_check(dir.getFilesList(name, {}).empty());
    }
    return 0;
}
