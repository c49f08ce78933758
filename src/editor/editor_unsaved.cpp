#include "editor/editor_unsaved.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Logger/logger.h"
#include "editor/editor_save.h"
#include "ff_textio.h"
#include "globals/globals.h"
#include "lvl_filedata.h"
#include "lvlx_file.h"
#include "wld_extended.h"
#include "wld_filedata.h"

namespace
{
// the document as it was when it became the reference, and what it was then
std::string s_reference;
bool s_referenceOk = false;
// the file lacks part of the reference: a save left it out
bool s_fileLacksPart = false;
bool s_readingBack = false;
bool s_quitRequested = false;

std::string_view withoutCR(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The blocks, background objects and NPCs are put into the stored order by
// every save, and they and every object of a world map move in the arrays as
// objects are picked up and erased (the last moved into the gap, scenery
// shifted down): their lines are compared as sorted, so only what they hold
// counts.
const std::vector<std::string_view> c_unorderedOfLevel = {"BLOCK", "BGO", "NPC"};
const std::vector<std::string_view> c_unorderedOfWorld = {"TILES",  "SCENERY",    "PATHS",
                                                          "LEVELS", "MUSICBOXES", "AREARECTS"};

std::string withUnorderedSectionsSorted(const std::string& text,
                                        const std::vector<std::string_view>& unordered)
{
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = text.find('\n', at);
        const size_t stop = end == std::string::npos ? text.size() : end;
        lines.emplace_back(text.data() + at, stop - at);
        at = stop + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string_view head = withoutCR(lines[i]);
        if (std::find(unordered.begin(), unordered.end(), head) == unordered.end())
            continue;
        const std::string tail = std::string(head) + "_END";
        size_t j = i + 1;
        while (j < lines.size() && withoutCR(lines[j]) != tail)
            ++j;
        std::sort(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  lines.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    std::string out;
    out.reserve(text.size() + 1);
    for (const std::string_view& l : lines)
    {
        out.append(l.data(), l.size());
        out += '\n';
    }
    return out;
}

// The document as the extended format writes it, the kind first; false when
// it could not be written (and so cannot be compared).
bool documentText(std::string& text)
{
    std::string body;
    bool ok;
    if (WorldEditor)
    {
        WorldData data;
        BuildWorldData(data);
        Qel_FileFormats_misc::RawTextOutput out(&body);
        ok = FileFormats::WriteExtendedWldFile(out, data);
        text = "world\n" + withUnorderedSectionsSorted(body, c_unorderedOfWorld);
    }
    else
    {
        LevelData data;
        // in the live order: the comparison moves nothing
        BuildLevelDataAsIs(data);
        ok = FileFormats::WriteExtendedLvlFileRaw(data, body);
        text = "level\n" + withUnorderedSectionsSorted(body, c_unorderedOfLevel);
    }
    if (!ok)
        pLogWarning("Editor: the document could not be compared with its file");
    return ok;
}
} // namespace

void editorTakeReference(bool fileLacksPart)
{
    s_referenceOk = documentText(s_reference);
    s_fileLacksPart = fileLacksPart;
}

void editorDocumentOpened()
{
    if (!s_readingBack)
        editorTakeReference();
}

EditorReadingBack_t::EditorReadingBack_t() : m_was(s_readingBack)
{
    s_readingBack = true;
}

EditorReadingBack_t::~EditorReadingBack_t()
{
    s_readingBack = m_was;
}

bool editorHasUnsavedChanges()
{
    if (!LevelEditor && !WorldEditor)
        return false;
    if (s_fileLacksPart || !s_referenceOk)
        return true;
    std::string now;
    return !documentText(now) || now != s_reference;
}

void editorRequestQuit()
{
    s_quitRequested = true;
}

bool editorQuitRequested()
{
    return s_quitRequested;
}

bool editorTakeQuitRequest()
{
    const bool was = s_quitRequested;
    s_quitRequested = false;
    return was;
}
