#include "core/opengl/gl_shader_translator.h"

#include "Logger/logger.h"

namespace
{
//! No translator is built into this system: it never comes up.
class AbsentTranslatorLibrary : public ShaderTranslatorLibrary
{
public:
    bool initialize() override { return false; }
    void finalize() override {}
    bool constructCompilers(int) override { return false; }
    void destructCompilers() override {}
    bool compile(GLenum, const std::string&, std::string&, std::string&) override { return false; }
};

AbsentTranslatorLibrary s_absent;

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
    EnsureQuit();
    s_library = library ? library : &s_absent;
}

void QuenzaShaderTranslator::EnsureInit()
{
    if (s_libraryInited)
        return;

    s_outputFormat = GLSL_COMPATIBILITY;
    s_libraryInited = s_library->initialize();
    if (!s_libraryInited)
        pLogWarning(
            "Failed to initialize ANGLE shader translator library. ESSL->GLSL translation will not be "
            "available.");
    InitCompilers();
}

void QuenzaShaderTranslator::CloseCompilers()
{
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

    std::string code, log;
    const bool ok = s_library->compile(type, source, code, log);
    if (!ok)
        pLogWarning("ShaderTranslator: failed to translate %s shader", shaderKind(type));
    if (!log.empty())
        pLogWarning("ShaderTranslator: %s shader translation log:\n%s", shaderKind(type), log.c_str());
    if (ok)
        out = code;
    return ok;
}

void QuenzaShaderTranslator::EnsureQuit()
{
    CloseCompilers();
    if (s_libraryInited)
        s_library->finalize();
    s_libraryInited = false;
}
