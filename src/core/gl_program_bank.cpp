/*
 * Finds shader programs by name on disk, loads each as a picture and hands out its index in
 * LoadedGLProgram as the reference. Both resolvers take the same path: plainName screens the name,
 * locate finds the file, the cache is asked by absolute path, roomForMore checks the limit, and
 * keep stores the result. The section arrays hold such references, so ClearAllGLPrograms resets
 * them together with the list and the cache.
 */
#include "core/gl_program_bank.h"

#include <map>

#include "FileUtils/dirlist_ci.h"
#include "FileUtils/folder_lists.h"
#include "Logger/logger.h"
#include "core/picture.h"
#include "core/render.h"
#include "globals/globals.h"

std::vector<std::unique_ptr<StdPicture>> LoadedGLProgram;
GLProgramRef_t SectionEffect[c_maxSections + 1];
GLProgramRef_t SectionParticlesFG[c_maxSections + 1];
GLProgramRef_t SectionParticlesBG[c_maxSections + 1];

namespace
{
// the references are 16-bit; the value below zero means none
constexpr size_t c_maxPrograms = 32767;

// Keyed by the resolved path, so one name found in two folders, or as both .frag and .vert, has
// separate entries.
std::map<std::string, GLProgramRef_t> s_ProgramCache;
DirListCI s_dirShaders;

struct SectionRefsInit
{
    // Static arrays start as zeros, and 0 is the reference of the first loaded program, so they
    // are set to none at start-up.
    SectionRefsInit() { GLProgramBank::resetSectionReferences(); }
} s_sectionRefsInit;

//! The folders a name is looked up in, the most specific first.
std::vector<DirListCI*> searchFolders()
{
    const std::string shaders = AppPath + "graphics/shaders";
    if (s_dirShaders.getCurDir() != shaders)
        s_dirShaders.setCurDir(shaders);

    std::vector<DirListCI*> folders;
    if (g_render && g_render->userShadersSupported())
    {
        if (!g_dirCustom.getCurDir().empty())
            folders.push_back(&g_dirCustom);
        if (!g_dirEpisode.getCurDir().empty())
            folders.push_back(&g_dirEpisode);
    }
    folders.push_back(&s_dirShaders);
    return folders;
}

//! The absolute path of `file` in the first folder holding it, and that folder.
std::string locate(const std::string& file, DirListCI** where)
{
    for (DirListCI* folder : searchFolders())
    {
        const std::string path = folder->resolveFileCaseExistsAbs(file);
        if (!path.empty())
        {
            if (where)
                *where = folder;
            return path;
        }
    }
    return std::string();
}

//! `source` is the text the program cannot do without (refused when too big or unreadable).
GLProgramRef_t keep(std::unique_ptr<StdPicture> picture, const Files::Data& source, const std::string& key)
{
    // A refused picture is destroyed and not cached, so the next request for it loads again.
    if (!picture->inited || source.byteCount <= 0)
        return c_noGLProgram;
    // The index is the size before the push; roomForMore has kept it at 32766 or less, which fits
    // the 16 bits.
    const GLProgramRef_t ref = static_cast<GLProgramRef_t>(LoadedGLProgram.size());
    LoadedGLProgram.push_back(std::move(picture));
    s_ProgramCache[key] = ref;
    return ref;
}

bool roomForMore()
{
    if (LoadedGLProgram.size() < c_maxPrograms)
        return true;
    pLogWarning("Shader programs: no more than %d can be loaded", static_cast<int>(c_maxPrograms));
    return false;
}
} // namespace

namespace GLProgramBank
{
void resetSectionReferences()
{
    for (int i = 0; i <= c_maxSections; i++)
        SectionEffect[i] = SectionParticlesFG[i] = SectionParticlesBG[i] = c_noGLProgram;
}

bool plainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length 4 brings the zero byte into the set; without it the string would end at
    // the colon.
    return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}
} // namespace GLProgramBank

StdPicture* LoadedGLProgramAt(GLProgramRef_t ref)
{
    if (ref < 0 || static_cast<size_t>(ref) >= LoadedGLProgram.size())
        return nullptr;
    return LoadedGLProgram[static_cast<size_t>(ref)].get();
}

GLProgramRef_t ResolveGLProgram(const std::string& name)
{
    const std::string file = name + ".frag";
    const std::string path = GLProgramBank::plainName(name) ? locate(file, nullptr) : std::string();
    if (path.empty())
    {
        pLogDebug("Failed to locate fragment shader [%s]", file.c_str());
        return c_noGLProgram;
    }

    auto cached = s_ProgramCache.find(path);
    if (cached != s_ProgramCache.end())
        return cached->second;
    // Asked after the cache, so programs already loaded still resolve when the bank is full.
    if (!roomForMore())
        return c_noGLProgram;

    std::unique_ptr<StdPicture> picture(new StdPicture());
    AbstractRender_t::LoadPictureShader(*picture, path);
    // Taken before the move: only the pointer changes owner, so the reference stays valid inside
    // keep.
    const Files::Data& source = picture->l.fragmentSource;
    return keep(std::move(picture), source, path);
}

GLProgramRef_t ResolveGLParticleSystem(const std::string& name)
{
    const std::string file = name + ".vert";
    DirListCI* folder = nullptr;
    const std::string vertex = GLProgramBank::plainName(name) ? locate(file, &folder) : std::string();
    if (vertex.empty())
    {
        pLogDebug("Failed to locate particle system [%s]", file.c_str());
        return c_noGLProgram;
    }

    auto cached = s_ProgramCache.find(vertex);
    if (cached != s_ProgramCache.end())
        return cached->second;
    if (!roomForMore())
        return c_noGLProgram;

    // Looked up only in the vertex shader's folder, so the files of one system never mix between
    // folders; keep requires just the vertex source.
    const std::string fragment = folder->resolveFileCaseExistsAbs(name + ".frag");
    const std::string image = folder->resolveFileCaseExistsAbs(name + ".png");
    std::unique_ptr<StdPicture> picture(new StdPicture());
    AbstractRender_t::LoadPictureParticleSystem(*picture, vertex, fragment, image);
    const Files::Data& source = picture->l.vertexSource;
    return keep(std::move(picture), source, vertex);
}

void ClearAllGLPrograms()
{
    // Pointers from LoadedGLProgramAt dangle after this, and references held elsewhere may later
    // name another program.
    s_ProgramCache.clear();
    LoadedGLProgram.clear();
    GLProgramBank::resetSectionReferences();
}
