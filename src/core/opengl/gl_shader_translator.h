#pragma once
/*
 * The backup path for GLSL ES sources a desktop driver refuses: a translator
 * to desktop GLSL. The wrapper is static and drives a translator library
 * through a small interface; the program installs the one over glslang and
 * SPIRV-Cross (core/opengl/glsl_translator/) when it was built with them.
 * Until a library is installed the wrapper never comes up: sources go to the
 * driver as they are and a rejection is final. Each source is translated once
 * for an output format; the translation is kept for the next program.
 */

#include <cstddef>
#include <string>

#include <GL/glew.h>

//! The translator library the wrapper drives.
class ShaderTranslatorLibrary
{
public:
    virtual ~ShaderTranslatorLibrary() = default;
    virtual bool initialize() = 0;
    virtual void finalize() = 0;
    //! Makes the vertex and the fragment compiler for `outputFormat`; false when either is missing.
    virtual bool constructCompilers(int outputFormat) = 0;
    virtual void destructCompilers() = 0;
    //! Translates `source`; `log` gets the compiler's messages.
    virtual bool compile(GLenum type, const std::string& source, std::string& objectCode,
                         std::string& log) = 0;
};

class QuenzaShaderTranslator
{
public:
    //! Output formats: a GLSL version number, 0 for the compatibility dialect.
    enum OutputFormat
    {
        GLSL_COMPATIBILITY = 0,
    };

    static void EnsureInit();
    static void SetOpenGLVersion(int major, int minor);
    static void InitCompilers();
    static void CloseCompilers();
    static bool Inited();
    //! `out` gets the desktop source; false (logged) when translation failed.
    static bool TranslateShader(std::string& out, const std::string& source, GLenum type);
    //! The sources translated (or refused) for the current output format.
    static size_t keptTranslations();
    static void EnsureQuit();

    //! The output format for a desktop context of that version.
    static int outputFormatFor(int major, int minor);
    static int outputFormat() { return s_outputFormat; }

    //! Drives `library` from now on (null: none, the translator never comes up). Quits the current one first.
    static void useLibrary(ShaderTranslatorLibrary* library);
    static ShaderTranslatorLibrary* library();

private:
    static ShaderTranslatorLibrary* s_library;
    static bool s_libraryInited;
    static bool s_compilersMade;
    static int s_outputFormat;
};
