// Built without glslang or SPIRV-Cross: there is no translator to offer.
#include "core/opengl/glsl_translator/glsl_translator.h"

ShaderTranslatorLibrary* desktopGlslTranslator()
{
    return nullptr;
}
