// Reader of per-NPC configuration texts.

#include "npc_config_file.h"

#include "ff_utils.h"
#include "ruvo64_values.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <unordered_map>

namespace
{

// The fixed set does not depend on the locale, and plain comparisons also work where char is
// signed and a byte above 127 is negative.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The statement comes from the file and may hold a quoted line break or other
// control bytes: escaped, it cannot split or colour the one report line it gets.
void appendPrintable(std::string& out, const std::string& raw)
{
    static const char s_hex[] = "0123456789ABCDEF";
    for (const char ch : raw)
    {
        // Without the unsigned copy, bytes above 127 could be negative and fall under the c < 32
        // test; this way UTF-8 text passes through unchanged.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c == 127)
        {
            // The two halves of the byte index the digit table: 27 gives 1 and 11, so it is
            // written as \x1B.
            out += "\\x";
            out += s_hex[c >> 4];
            out += s_hex[c & 15];
        }
        else
            out += ch;
    }
}

// One statement being handled, with what a rejection report needs.
struct Statement
{
    std::string value;
    // raw and badLines are borrowed from the reading loop and the result, so a Statement must not
    // outlive the loop pass that made it; value is its own copy.
    const std::string& raw;
    int lineNumber;
    bool report;
    std::string& badLines;

    // Adds one report such as "12: width=abc" followed by the tag. No line end is added here, so
    // every tag has to bring its own.
    void reject(const char* tag) const
    {
        if (!report)
            return;
        badLines += std::to_string(lineNumber);
        badLines += ": ";
        appendPrintable(badLines, raw);
        badLines += tag;
    }
};

// The value as a number; IsFloat has already vouched for its syntax. A number
// out of the double range throws "stod", which ends the read.
double numberOf(std::string& value)
{
    double x = 0.0;
    Ruvo64::ReadFloat(&x, value);
    return x;
}

void read_int32(Statement& s, bool& has, int32_t& member)
{
    // Whitespace goes from the middle as well as from the ends, so "1 2" is read as 12.
    std::string value = QelSTR_Simpl(s.value);
    if (Ruvo64::IsSInt(value))
    {
        // Longer texts might not fit; they reset the value without marking it.
        if (value.size() > 9)
        {
            // The has flag is not touched, so it keeps what an earlier statement with the same key
            // gave it, and nothing is reported.
            member = 0;
            return;
        }
        // With at most nine characters the value cannot exceed 999999999, which fits an int32_t,
        // so strtol needs no range check.
        member = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
        has = true;
        return;
    }
    // Being reported does not end the handling: "2.7" is listed as a bad line and still sets the
    // member to 3. Only text that is no number at all leaves the member and its flag alone.
    s.reject(" <Should be signed intger number!>\n");
    if (!Ruvo64::IsFloat(value))
        return;
    const double x = numberOf(value);
    if (!std::isfinite(x))
        return;
    // Rounded in 64 bits and clamped, so a huge number cannot overflow.
    const int64_t magnitude = static_cast<int64_t>(Qel_toNearestU(std::fabs(x)));
    // The sign returns after rounding, so both sides round alike: 2.5 gives 2 and -2.5 gives -2.
    const int64_t v = x < 0 ? -magnitude : magnitude;
    // The magnitude can be as large as 4294967296, so the clamp is needed before narrowing: 3e9
    // arrives as 3000000000 and is stored as 2147483647.
    member = static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    has = true;
}

void read_uint32(Statement& s, bool& has, uint32_t& member)
{
    std::string value = QelSTR_Simpl(s.value);
    if (Ruvo64::IsUInt(value))
    {
        // Ten digits may or may not fit 32 bits, and no attempt is made to tell: even 4294967295
        // resets the member to 0 without a report.
        if (value.size() >= 10)
        {
            member = 0;
            return;
        }
        member = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        has = true;
        return;
    }
    s.reject(" <Should be unsigned intger number!>\n");
    if (!Ruvo64::IsFloat(value))
        return;
    const double x = numberOf(value);
    if (!std::isfinite(x))
        return;
    const uint64_t v = Qel_toNearestU(std::fabs(x)); // a negative number loses its sign
    // Qel_toNearestU stops at 4294967296, one more than the type holds, so this test turns every
    // larger input into 4294967295 instead of letting it wrap to 0.
    member = static_cast<uint32_t>(v > UINT32_MAX ? UINT32_MAX : v);
    has = true;
}

void read_bool(Statement& s, bool& has, bool& member)
{
    std::string value = QelSTR_Simpl(s.value);
    if (value == "0" || value == "1")
    {
        member = value == "1";
        has = true;
        return;
    }
    // Other numbers are reported and then used all the same: "2" ends as true and "0.5" as false,
    // both with the flag set.
    s.reject(" <Should be 1 or 0!>\n");
    if (!Ruvo64::IsFloat(value))
        return;
    const double x = numberOf(value);
    // True when the number truncated toward zero is not 0.
    member = std::fabs(x) >= 1.0;
    has = true;
}

void read_double(Statement& s, bool& has, double& member)
{
    std::string value = QelSTR_Simpl(s.value);
    // Unlike the integer and boolean readers, this one has no second reading to fall back on, so a
    // rejected value leaves the member and its flag as they were.
    if (!Ruvo64::IsFloat(value))
    {
        s.reject(" <Should be floating point number!>\n");
        return;
    }
    const double x = numberOf(value);
    // A value that is not finite is dropped without a report, and the member keeps its earlier
    // value.
    if (!std::isfinite(x))
        return;
    member = x;
    has = true;
}

void read_string(Statement& s, bool& has, std::string& member)
{
    // The text is not run through QelSTR_Simpl, so spaces inside a name or description survive.
    // The flag looks at the value before the quotes are removed: a pair of quotes with nothing
    // between them sets it and stores an empty string, while nothing after the equals sign stores
    // an empty string without setting it.
    member = FileFormats::removeQuotes(s.value);
    if (!s.value.empty())
        has = true;
}

using Handler = void (*)(NPCConfigFile&, Statement&);

// The table is built on the first call and shared by later ones; the language makes that first
// initialisation of a local static thread-safe. Lookups use a lowercased key without whitespace,
// so an entry spelled any other way would never match.
const std::unordered_map<std::string, Handler>& keyTable()
{
    // The lambdas capture nothing, which lets them convert to the plain Handler pointer. Each
    // entry must name the flag and the member of the same field, because the compiler accepts any
    // pair of matching types.
    static const std::unordered_map<std::string, Handler> s_table = {
        {"gfxoffsetx", [](NPCConfigFile& f, Statement& s) { read_int32(s, f.has_gfxoffsetx, f.gfxoffsetx); }},
        {"gfxoffsety", [](NPCConfigFile& f, Statement& s) { read_int32(s, f.has_gfxoffsety, f.gfxoffsety); }},
        {"width", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_width, f.width); }},
        {"height", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_height, f.height); }},
        {"gfxwidth", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_gfxwidth, f.gfxwidth); }},
        {"gfxheight", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_gfxheight, f.gfxheight); }},
        {"score", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_score, f.score); }},
        {"playerblock",
         [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_playerblock, f.playerblock); }},
        {"playerblocktop",
         [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_playerblocktop, f.playerblocktop); }},
        {"npcblock", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_npcblock, f.npcblock); }},
        {"npcblocktop",
         [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_npcblocktop, f.npcblocktop); }},
        {"grabside", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_grabside, f.grabside); }},
        {"grabtop", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_grabtop, f.grabtop); }},
        {"jumphurt", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_jumphurt, f.jumphurt); }},
        {"nohurt", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_nohurt, f.nohurt); }},
        {"noblockcollision",
         [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_noblockcollision, f.noblockcollision); }},
        {"cliffturn", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_cliffturn, f.cliffturn); }},
        {"noskelb", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_noskelb, f.noskelb); }},
        {"foreground", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_foreground, f.foreground); }},
        {"speed", [](NPCConfigFile& f, Statement& s) { read_double(s, f.has_speed, f.speed); }},
        {"nofireball", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_nofireball, f.nofireball); }},
        {"nogravity", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_nogravity, f.nogravity); }},
        {"frames", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_frames, f.frames); }},
        {"framespeed",
         [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_framespeed, f.framespeed); }},
        {"framestyle",
         [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_framestyle, f.framestyle); }},
        {"noiceball", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_noiceball, f.noiceball); }},
        {"nohammer", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_nohammer, f.nohammer); }},
        {"noshell", [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_noshell, f.noshell); }},
        {"name", [](NPCConfigFile& f, Statement& s) { read_string(s, f.has_name, f.name); }},
        {"description",
         [](NPCConfigFile& f, Statement& s) { read_string(s, f.has_description, f.description); }},
        {"health", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_health, f.health); }},
        {"image", [](NPCConfigFile& f, Statement& s) { read_string(s, f.has_image, f.image); }},
        {"icon", [](NPCConfigFile& f, Statement& s) { read_string(s, f.has_icon, f.icon); }},
        {"script", [](NPCConfigFile& f, Statement& s) { read_string(s, f.has_script, f.script); }},
        {"group", [](NPCConfigFile& f, Statement& s) { read_string(s, f.has_group, f.group); }},
        {"category", [](NPCConfigFile& f, Statement& s) { read_string(s, f.has_category, f.category); }},
        {"grid", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_grid, f.grid); }},
        {"gridoffsetx",
         [](NPCConfigFile& f, Statement& s) { read_int32(s, f.has_gridoffsetx, f.gridoffsetx); }},
        {"gridoffsety",
         [](NPCConfigFile& f, Statement& s) { read_int32(s, f.has_gridoffsety, f.gridoffsety); }},
        {"gridalign", [](NPCConfigFile& f, Statement& s) { read_uint32(s, f.has_gridalign, f.gridalign); }},
        {"usedefaultcam",
         [](NPCConfigFile& f, Statement& s) { read_bool(s, f.has_usedefaultcam, f.usedefaultcam); }},
    };
    return s_table;
}

// Only A to Z change, whatever the locale, so the bytes of multi-byte characters in a key stay
// intact.
std::string lowerAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

std::string QelSTR_Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // Both loops stop where begin and end meet, so blank or empty text gives an empty string and
    // end - 1 is never taken at 0.
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string QelSTR_Simpl(std::string text)
{
    size_t w = 0;
    // The text is compacted in place: w moves only when a character is kept, so it never passes
    // the one being read. For " a b" the kept characters land at 0 and 1, and the resize cuts off
    // the leftover tail.
    for (const char c : text)
    {
        if (!isSpace(c))
            text[w++] = c;
    }
    text.resize(w);
    return text;
}

uint64_t Qel_toNearestU(double x)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // gives 0.
    if (!(x > 0.0))
        return 0;
    // The cap has to come before the casts, since converting a double that does not fit the
    // integer type is undefined. Below it, x times 100000 stays under about 4.3e14, well within 64
    // bits.
    if (x >= 4294967296.0)
        return 4294967296ULL;
    const uint64_t a = static_cast<uint64_t>(x);
    // kept: an exact half is judged on the first five decimals only, and then
    // goes to the even neighbour. Computed in 64 bits, where it cannot overflow.
    const uint64_t scaled = static_cast<uint64_t>(x * 100000.0);
    // For 2.5, a is 2 and scaled is 250000, which equals 200000 + 50000, so the even 2 is
    // returned; 3.5 goes to 4 in the same way. 2.500001 also scales to 250000 and gives 2, while
    // 2.5001 scales to 250010 and is rounded up to 3 below.
    if (scaled == a * 100000 + 50000)
        return (a % 2 == 0) ? a : a + 1;
    return static_cast<uint64_t>(x + 0.5);
}

namespace FileFormats
{

NPCConfigFile CreateEmpytNpcTXT()
{
    return NPCConfigFile();
}

std::string removeQuotes(const std::string& text)
{
    std::string result = text;
    // The two ends are handled independently, so an unpaired quote is removed too, and at most one
    // goes from each end. The second emptiness test is needed for a text that is a single quote,
    // which the first step has already used up.
    if (!result.empty() && result.front() == '"')
        result.erase(0, 1);
    if (!result.empty() && result.back() == '"')
        result.pop_back();
    return result;
}

// Reads one statement after another into a fresh file. Lines that are rejected do not make it
// fail; the result is false only when an exception ends the read.
bool ReadNpcTXTFile(Qel_FileFormats_misc::TextInput& in, NPCConfigFile& file, bool disableReporting)
{
    file = CreateEmpytNpcTXT();
    const bool report = !disableReporting;
    const auto& table = keyTable();
    try
    {
        std::string raw;
        // The end is tested after a line has been handled, so a last line without a line end is
        // not lost. A continue inside the loop jumps to that test, so a blank last line still ends
        // it.
        do
        {
            in.readCVSLine(raw);
            // Blanks are removed from a copy, because raw must stay as read for the report and for
            // splitting.
            std::string probe = raw;
            Qel_FileFormats_misc::RemoveSub(probe, " ");
            if (probe.empty())
                continue;

            Statement statement{std::string(), raw, in.getCurrentLineNumber(), report, file.bad_lines};
            // The first equals sign splits the statement and later ones belong to the value:
            // "name=a=b" sets name to "a=b".
            const size_t eq = raw.find('=');
            if (eq == std::string::npos)
            {
                statement.reject(" <wrong syntax!>\n");
                continue;
            }
            // The key is matched without regard to case or whitespace, so "Gfx Width" finds
            // gfxwidth.
            const std::string key = lowerAscii(QelSTR_Simpl(QelSTR_Trim(raw.substr(0, eq))));
            statement.value = QelSTR_Trim(raw.substr(eq + 1));

            const auto it = table.find(key);
            if (it != table.end())
            {
                it->second(file, statement);
            }
            else
            {
                // Unknown keys are kept under their normalised spelling, a repeated one replacing
                // the earlier value, and the line is listed with no reason after it.
                file.other_keys[key] = statement.value;
                statement.reject("\n");
            }
        } while (!in.eof());
    }
    catch (const std::exception& e)
    {
        // An out-of-range number thrown from numberOf ends up here. Fields read before it keep
        // their values, so valid has to be checked before they are used.
        file.error = e.what();
        file.valid = false;
        return false;
    }
    // This holds even when lines were rejected; bad_lines tells about those, and it stays empty
    // when reporting is disabled.
    file.valid = true;
    return true;
}

} // namespace FileFormats
