/*
 * Turns a GLSL ES shader into desktop GLSL in two stages: glslang makes SPIR-V words of the source
 * and SPIRV-Cross writes text from them. A source passes a chain of checks (bounds, parse,
 * version, tree depth, link, SPIR-V generation), and the first that fails ends the translation
 * with a reason in the log. Between the stages the words are scanned for names and binding
 * decorations, so that names are prefixed and bindings dropped before the text is written. One
 * static object keeps the target version and limits, so initialize and constructCompilers must
 * come before compile.
 */
#include "core/opengl/glsl_translator/glsl_translator.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include "core/opengl/glsl_translator/glsl_source_bounds.h"

namespace
{
//! A broken shader must not flood the log.
constexpr int c_maxLogLines = 40;

void appendLog(std::string& log, const std::string& text)
{
    // Past this point the log cannot be empty, which back() below relies on.
    if (text.empty())
        return;
    log += text;
    if (log.back() != '\n')
        log += '\n';
}

// Cuts by lines, not by bytes. Each round steps past one newline, so a log of exactly 40 lines
// ends with `at` at its size and stays whole, while one of 41 loses its last line to the note.
void capLog(std::string& log)
{
    size_t at = 0;
    for (int line = 0; line < c_maxLogLines && at != std::string::npos; line++)
    {
        at = log.find('\n', at);
        if (at != std::string::npos)
            at++;
    }
    if (at != std::string::npos && at < log.size())
    {
        log.resize(at);
        log += "(more messages left out)\n";
    }
}

//! Depth of the syntax tree, walked without recursion; stops counting past `limit`.
int treeDepth(TIntermNode* root, int limit)
{
    // The pending nodes wait on the heap with their depths, so a hostile nesting cannot exhaust
    // the call stack here.
    std::vector<std::pair<TIntermNode*, int>> todo;
    if (root)
        todo.emplace_back(root, 1);
    int deepest = 0;
    while (!todo.empty())
    {
        // A copy, not a reference: pop_back destroys the element and push may move the rest.
        const auto [node, depth] = todo.back();
        todo.pop_back();
        if (depth > deepest)
            deepest = depth;
        // A child is one deeper than its parent, so the result is at most limit + 1, enough for
        // the caller's comparison.
        if (deepest > limit)
            break;
        // The capture is spelled out because C++17 does not let a lambda capture a structured
        // binding by its plain name.
        auto push = [&todo, depth = depth](TIntermNode* child)
        {
            // Optional parts are null, such as a missing else block or a loop without a test.
            if (child)
                todo.emplace_back(child, depth + 1);
        };
        if (glslang::TIntermAggregate* a = node->getAsAggregate())
        {
            for (TIntermNode* child : a->getSequence())
                push(child);
        }
        else if (glslang::TIntermBinary* b = node->getAsBinaryNode())
        {
            push(b->getLeft());
            push(b->getRight());
        }
        else if (glslang::TIntermUnary* u = node->getAsUnaryNode())
            push(u->getOperand());
        else if (glslang::TIntermSelection* s = node->getAsSelectionNode())
        {
            push(s->getCondition());
            push(s->getTrueBlock());
            push(s->getFalseBlock());
        }
        else if (glslang::TIntermLoop* l = node->getAsLoopNode())
        {
            push(l->getTest());
            push(l->getBody());
            push(l->getTerminal());
        }
        else if (glslang::TIntermBranch* br = node->getAsBranchNode())
            push(br->getExpression());
        else if (glslang::TIntermSwitch* sw = node->getAsSwitchNode())
        {
            push(sw->getCondition());
            push(sw->getBody());
        }
        else if (glslang::TIntermMethod* m = node->getAsMethodNode())
            push(m->getObject());
    }
    return deepest;
}

//! The names of a SPIR-V module, and the ids that carry binding numbers.
struct SpirvNames
{
    // Id and name as the module has them, before any prefix.
    std::vector<std::pair<uint32_t, std::string>> named;
    std::vector<uint32_t> bound;
    // 0 is no valid SPIR-V id, so it stands for none found.
    uint32_t entryPoint = 0;
};

// Walks the instruction stream by word counts. A first word of 0x00040005 means four words of
// OpName: the id is in the second, and the name has the last two, 8 bytes including its terminator
// and padding.
void scanSpirv(const std::vector<uint32_t>& words, SpirvNames& out)
{
    constexpr uint32_t opName = 5, opEntryPoint = 15, opDecorate = 71;
    constexpr uint32_t decorationBinding = 33, decorationDescriptorSet = 34;
    size_t at = 5; // after the header
    while (at < words.size())
    {
        const uint32_t count = words[at] >> 16;
        const uint32_t op = words[at] & 0xFFFFu;
        // A count of zero would never advance the loop, and one past the end would read outside
        // the vector; either ends the scan with what was found so far.
        if (count == 0 || at + count > words.size())
            break;
        const uint32_t* w = &words[at];
        if (op == opName && count >= 3)
        {
            const char* text = reinterpret_cast<const char*>(w + 2);
            const size_t room = (count - 2) * sizeof(uint32_t);
            size_t len = 0;
            // The search for the terminator stays inside the instruction, so an unterminated name
            // is cut at its last byte.
            while (len < room && text[len] != '\0')
                len++;
            out.named.emplace_back(w[1], std::string(text, len));
        }
        else if (op == opEntryPoint && count >= 3)
            out.entryPoint = w[2];
        else if (op == opDecorate && count >= 3 &&
                 (w[2] == decorationBinding || w[2] == decorationDescriptorSet))
            out.bound.push_back(w[1]);
        at += count;
    }
}

// Names shorter than the prefix count as the user's own: "gl" and "glow" pass, "gl_Position" does
// not. Ids without a name are left for SPIRV-Cross to name.
bool ownName(const std::string& name)
{
    return !name.empty() && name.compare(0, 3, "gl_") != 0;
}

class GlslangTranslator : public ShaderTranslatorLibrary
{
public:
    bool initialize() override { return glslang::InitializeProcess(); }
    void finalize() override { glslang::FinalizeProcess(); }

    // Apart from the compatibility format, the format's value is itself the version number and
    // must match the list exactly. A refused format leaves the version at 0, which makes compile
    // refuse too.
    bool constructCompilers(int outputFormat) override
    {
        static const int c_versions[] = {120, 130, 140, 150, 330, 400, 410, 420, 430, 440, 450};
        const int version = outputFormat == QuenzaShaderTranslator::GLSL_COMPATIBILITY ? 120 : outputFormat;
        m_glslVersion = 0;
        for (int v : c_versions)
        {
            if (v == version)
                m_glslVersion = v;
        }
        if (!m_glslVersion)
            return false;
        // The parser checks sources against these limits and takes the gl_Max... constants from
        // them, so they must be filled before the first compile.
        m_resources = *GetDefaultResources();
        m_resources.maxVertexTextureImageUnits = 16;
        m_resources.maxTextureImageUnits = 16;
        m_resources.maxDrawBuffers = 8;
        return true;
    }

    void destructCompilers() override { m_glslVersion = 0; }

    bool compile(GLenum type, const std::string& source, std::string& objectCode, std::string& log) override
    {
        log.clear();
        std::vector<uint32_t> spirv;
        if (!m_glslVersion)
        {
            log = "ERROR: no desktop GLSL version to translate to\n";
            return false;
        }
        // The second stage runs only on a complete module. On failure objectCode keeps whatever
        // the caller had in it.
        const bool ok = toSpirv(type, source, spirv, log) && toGlsl(spirv, objectCode, log);
        // Runs after success as well, since warnings of a good shader are logged too.
        capLog(log);
        return ok;
    }

private:
    TBuiltInResource m_resources{};
    int m_glslVersion = 0;

    bool toSpirv(GLenum type, const std::string& source, std::vector<uint32_t>& spirv, std::string& log)
    {
        std::string why;
        // Must come before glslang sees the text, because macros are expanded during the parse.
        if (!GlslSourceBounds::withinBounds(source, why))
        {
            appendLog(log, "ERROR: the source is not translated: " + why);
            return false;
        }

        // Every type other than a vertex shader is read as a fragment shader.
        const EShLanguage stage = type == GL_VERTEX_SHADER ? EShLangVertex : EShLangFragment;
        glslang::TShader shader(stage);
        const char* text = source.c_str();
        const int length = static_cast<int>(source.size());
        // glslang keeps these pointers rather than the text, so source, text and length must
        // outlive the parse.
        shader.setStringsWithLengths(&text, &length, 1);
        // read as the ES language alone: no SPIR-V rules, which want ES 3.10 and later
        shader.setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientNone, 0);
        shader.setEnvClient(glslang::EShClientNone, static_cast<glslang::EShTargetClientVersion>(0));
        shader.setEnvTarget(glslang::EShTargetNone, static_cast<glslang::EShTargetLanguageVersion>(0));
        // 100 with the ES profile is just the default for a source without a #version line; it is
        // not forced, so a source naming another version is parsed as that and has to be caught
        // below.
        const bool parsed = shader.parse(&m_resources, 100, EEsProfile, false, false, EShMsgDefault);
        // Taken before the result is tested, so that warnings reach the log either way.
        appendLog(log, shader.getInfoLog());
        if (!parsed)
            return false;

        glslang::TIntermediate* tree = shader.getIntermediate();
        if (tree->getProfile() != EEsProfile || (tree->getVersion() != 100 && tree->getVersion() != 300))
        {
            appendLog(log, "ERROR: only GLSL ES 1.00 and 3.00 sources are translated");
            return false;
        }
        // the libraries walk the tree recursively
        if (treeDepth(tree->getTreeRoot(), GlslSourceBounds::c_maxTreeDepth) >
            GlslSourceBounds::c_maxTreeDepth)
        {
            appendLog(log,
                      "ERROR: the source is not translated: its expressions or statements nest too deeply");
            return false;
        }

        // Declared after the shader so that it is destroyed first: a linked program must go before
        // the shaders in it.
        glslang::TProgram program;
        program.addShader(&shader);
        const bool linked = program.link(EShMsgDefault);
        appendLog(log, program.getInfoLog());
        if (!linked)
            return false;

        spv::SpvBuildLogger logger;
        glslang::SpvOptions options;
        options.disableOptimizer = true;
        glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &logger, &options);
        const std::string messages = logger.getAllMessages();
        appendLog(log, messages);
        // GlslangToSpv returns no status, so failure is read from its messages. Five words are the
        // bare header, which later code indexes and skips without checking.
        if (spirv.size() < 5 || messages.find("error:") != std::string::npos ||
            messages.find("Missing functionality:") != std::string::npos)
        {
            appendLog(log, "ERROR: no SPIR-V was made of the source");
            return false;
        }
        // the module was made for no SPIR-V version in particular: it holds nothing past 1.0
        if (spirv[1] == 0)
            spirv[1] = 0x00010000u;
        return true;
    }

    bool toGlsl(const std::vector<uint32_t>& spirv, std::string& objectCode, std::string& log)
    {
        spvc_context context = nullptr;
        if (spvc_context_create(&context) != SPVC_SUCCESS)
        {
            appendLog(log, "ERROR: SPIRV-Cross did not start");
            return false;
        }
        std::string errors;
        // The callback writes to the local string through its address, so the context must not
        // outlive `errors`; it is destroyed below before the string is used.
        spvc_context_set_error_callback(
            context,
            [](void* to, const char* error)
            { static_cast<std::string*>(to)->append("ERROR: ").append(error).append("\n"); },
            &errors);

        const bool ok = writeGlsl(context, spirv, objectCode);
        spvc_context_destroy(context);
        // Gives a failure a reason even when the library reported none.
        if (!ok && errors.empty())
            errors = "ERROR: SPIRV-Cross wrote no desktop source";
        appendLog(log, errors);
        return ok;
    }

    bool writeGlsl(spvc_context context, const std::vector<uint32_t>& spirv, std::string& objectCode)
    {
        spvc_parsed_ir ir = nullptr;
        spvc_compiler compiler = nullptr;
        spvc_compiler_options options = nullptr;
        // Each step needs the handle made by the one before. All of them belong to the context, so
        // an early return leaks nothing once the caller destroys it.
        if (spvc_context_parse_spirv(context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
            spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                         &compiler) != SPVC_SUCCESS ||
            spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS)
            return false;

        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION,
                                       static_cast<unsigned>(m_glslVersion));
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
        // Otherwise versions below 420 could get an #extension line and layout syntax that the
        // context may lack.
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION,
                                       SPVC_FALSE);
        if (spvc_compiler_install_compiler_options(compiler, options) != SPVC_SUCCESS)
            return false;

        SpirvNames names;
        scanSpirv(spirv, names);
        // Renaming goes by id, so a declaration and its uses change together. It has to precede
        // compile, which writes the text with the names set by then.
        for (const auto& [id, name] : names.named)
        {
            if (id != names.entryPoint && ownName(name))
                spvc_compiler_set_name(compiler, id, ("_u" + name).c_str());
        }
        // the renderer gives every sampler and block its unit itself
        for (uint32_t id : names.bound)
        {
            // Left in place, a binding could be written out as a layout qualifier on versions that
            // have it.
            spvc_compiler_unset_decoration(compiler, id, SpvDecorationBinding);
            spvc_compiler_unset_decoration(compiler, id, SpvDecorationDescriptorSet);
        }

        const char* text = nullptr;
        if (spvc_compiler_compile(compiler, &text) != SPVC_SUCCESS || !text)
            return false;
        // Copies the text, which belongs to the context and is gone once toGlsl destroys that.
        objectCode = text;
        return true;
    }
};

GlslangTranslator s_translator;
} // namespace

// The object is static and shared by all callers, who must not delete it; a version set through
// one pointer holds for every other.
ShaderTranslatorLibrary* desktopGlslTranslator()
{
    return &s_translator;
}
