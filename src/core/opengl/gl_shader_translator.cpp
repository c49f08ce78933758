/*
 * Translates GLSL ES sources through the installed library and remembers the results. EnsureInit()
 * starts the library and makes compilers for the compatibility format; SetOpenGLVersion() then
 * remakes them for the context's version, and TranslateShader() works only while library and
 * compilers are both up. The order matters, as EnsureInit() resets the format whenever it starts
 * the library. All state is static and without locks, so the calls belong on one thread.
 */
#include "core/opengl/gl_shader_translator.h"

#include <map>

#include "Logger/logger.h"

namespace
{
//! No library installed: the translator never comes up.
class AbsentTranslatorLibrary : public ShaderTranslatorLibrary
{
public:
    bool initialize() override { return false; }
    void finalize() override {}
    bool constructCompilers(int) override { return false; }
    void destructCompilers() override {}
    bool compile(GLenum, const std::string&, std::string&, std::string&) override { return false; }
};

// Stands in for a null pointer, so the wrapper can call s_library without a check.
AbsentTranslatorLibrary s_absent;

//! A translation, kept for the next program with the same source.
struct Translation
{
    bool ok = false;
    std::string code;
    std::string log;
};

// Programs share sources (seven built-ins the standard vertex shader) and
// pictures build theirs again when they are decoded again: each source is
// translated once for an output format. Bounded, as episodes bring sources.
constexpr size_t c_maxKeptBytes = 8 * 1024 * 1024;
// The output format is not part of the key, so the maps have to be emptied whenever the compilers
// change; CloseCompilers() does it.
std::map<std::string, Translation> s_kept[2]; // vertex, fragment
size_t s_keptBytes = 0;

void forgetTranslations()
{
    s_kept[0].clear();
    s_kept[1].clear();
    s_keptBytes = 0;
}

const char* shaderKind(GLenum type)
{
    return type == GL_VERTEX_SHADER ? "vertex" : "fragment";
}
} // namespace

ShaderTranslatorLibrary* QuenzaShaderTranslator::s_library = &s_absent;
bool QuenzaShaderTranslator::s_libraryInited = false;
bool QuenzaShaderTranslator::s_compilersMade = false;
int QuenzaShaderTranslator::s_outputFormat = QuenzaShaderTranslator::GLSL_COMPATIBILITY;

void QuenzaShaderTranslator::useLibrary(ShaderTranslatorLibrary* library)
{
    // The old library has to shut down before the pointer moves, or finalize() would reach the new
    // one.
    EnsureQuit();
    s_library = library ? library : &s_absent;
}

ShaderTranslatorLibrary* QuenzaShaderTranslator::library()
{
    return s_library == &s_absent ? nullptr : s_library;
}

void QuenzaShaderTranslator::EnsureInit()
{
    if (s_libraryInited)
        return;

    s_outputFormat = GLSL_COMPATIBILITY;
    // A failed start leaves the flag false, so the next call tries again.
    s_libraryInited = s_library->initialize();
    if (!s_libraryInited)
        pLogWarning(
            "Failed to initialize ANGLE shader translator library. ESSL->GLSL translation will not be "
            "available.");
    InitCompilers();
}

void QuenzaShaderTranslator::CloseCompilers()
{
    forgetTranslations();
    if (s_compilersMade)
        s_library->destructCompilers();
    s_compilersMade = false;
}

void QuenzaShaderTranslator::InitCompilers()
{
    CloseCompilers();
    if (!s_libraryInited)
        return;

    s_compilersMade = s_library->constructCompilers(s_outputFormat);
    if (!s_compilersMade)
        pLogWarning(
            "Failed to initialize ANGLE shader translator compiler objects. ESSL->GLSL translation will "
            "not be available.");
}

int QuenzaShaderTranslator::outputFormatFor(int major, int minor)
{
    if (major < 3)
        return GLSL_COMPATIBILITY;
    if (major == 3)
    {
        switch (minor)
        {
        case 0:
            return 130;
        case 1:
            return 140;
        case 2:
            return 150;
        default:
            return 330;
        }
    }
    if (major == 4 && minor <= 0)
        return 400;
    // 4.3 gives 430; 4.5 and up, and later majors, end at 450.
    if (major == 4 && minor <= 4)
        return 400 + 10 * minor;
    return 450;
}

void QuenzaShaderTranslator::SetOpenGLVersion(int major, int minor)
{
    s_outputFormat = outputFormatFor(major, minor);
    InitCompilers();
    if (Inited())
        pLogDebug("Initialized ANGLE shader translator as a backup to translate OpenGL ES shaders to desktop "
                  "OpenGL %d.%d shaders.",
                  major, minor);
}

bool QuenzaShaderTranslator::Inited()
{
    return s_libraryInited && s_compilersMade;
}

bool QuenzaShaderTranslator::TranslateShader(std::string& out, const std::string& source, GLenum type)
{
    if (!Inited())
        return false;

    std::map<std::string, Translation>& kept = s_kept[type == GL_VERTEX_SHADER ? 0 : 1];
    Translation fresh;
    // Points at fresh or into the map, whose nodes stay in place, so it holds to the end of the
    // call.
    const Translation* t = &fresh;
    const auto found = kept.find(source);
    if (found != kept.end())
        t = &found->second;
    else
    {
        fresh.ok = s_library->compile(type, source, fresh.code, fresh.log);
        // one far larger than any shader is not worth a place
        const size_t bytes = source.size() + fresh.code.size() + fresh.log.size();
        if (bytes <= c_maxKeptBytes / 8)
        {
            // Must come before the emplace, so that t does not point into a cleared map. An entry
            // takes at most an eighth of the limit, so it fits afterwards.
            if (s_keptBytes + bytes > c_maxKeptBytes)
                forgetTranslations();
            s_keptBytes += bytes;
            // Refused sources are kept too: they are not compiled again, yet the warnings below
            // come each time.
            t = &kept.emplace(source, std::move(fresh)).first->second;
        }
    }

    if (!t->ok)
        pLogWarning("ShaderTranslator: failed to translate %s shader", shaderKind(type));
    if (!t->log.empty())
        pLogWarning("ShaderTranslator: %s shader translation log:\n%s", shaderKind(type), t->log.c_str());
    // On failure out keeps what the caller had in it.
    if (t->ok)
        out = t->code;
    return t->ok;
}

size_t QuenzaShaderTranslator::keptTranslations()
{
    return s_kept[0].size() + s_kept[1].size();
}

void QuenzaShaderTranslator::EnsureQuit()
{
    // Compilers go first, while the library that made them is still up.
    CloseCompilers();
    if (s_libraryInited)
        s_library->finalize();
    s_libraryInited = false;
}
