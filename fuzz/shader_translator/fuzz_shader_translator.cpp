// Shader sources from episodes through the translator to desktop GLSL: the
// bounds measured before the libraries read them, glslang, the renaming and
// SPIRV-Cross. A source comes out translated or refused with a log, never a
// crash or a hang. The input: one byte (bit 0: vertex shader; bits 1 to 3: the
// output version), then the source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/opengl/glsl_translator/glsl_translator.h"

#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ShaderTranslatorLibrary* const s_library = []
    {
        ShaderTranslatorLibrary* l = desktopGlslTranslator();
        if (l && !l->initialize())
            l = nullptr;
        return l;
    }();
    if (!s_library || size < 1)
        return 0;

    static const int c_formats[8] = {
        QuenzaShaderTranslator::GLSL_COMPATIBILITY, 130, 140, 150, 330, 400, 440, 450};
    if (!s_library->constructCompilers(c_formats[(data[0] >> 1) & 7]))
        __builtin_trap();

    const GLenum type = (data[0] & 1) ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    const std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string code, log;
    if (s_library->compile(type, source, code, log))
    {
        // a translation is a desktop source of the version asked for
        if (code.compare(0, 9, "#version ") != 0)
            __builtin_trap();
        FuzzReached::mark();
    }
    else if (log.empty())
        __builtin_trap(); // a refusal says why
    return 0;
}
