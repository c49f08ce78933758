/*
 * docs/ARCHITECTURE.md against the build: its table names every library and
 * exactly what each links, every edge its diagram draws is a real link, and
 * between the folders of src/ includes point one way (the gameplay core's
 * folders, one target, call each other both ways).
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Names = std::set<std::string>;
using Graph = std::map<std::string, Names>;

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& s, const std::string& by)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (true)
    {
        const size_t next = s.find(by, at);
        out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos)
            return out;
        at = next + by.size();
    }
}

Names nameList(const std::string& cell)
{
    Names out;
    for (const std::string& part : split(cell, ","))
    {
        std::string name = trim(part);
        if (!name.empty() && name != "—")
            out.insert(name);
    }
    return out;
}

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// "target: dep, dep" per line, as CMake wrote it.
Graph buildGraph()
{
    Graph g;
    for (const std::string& line : lines(VELTRANE_TARGET_GRAPH))
    {
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            g[line.substr(0, colon)] = nameList(line.substr(colon + 1));
    }
    return g;
}

const std::string c_doc = std::string(VELTRANE_SOURCE_ROOT) + "/docs/ARCHITECTURE.md";

// The names in backticks of a cell.
Names quoted(const std::string& cell)
{
    Names out;
    const std::vector<std::string> parts = split(cell, "`");
    for (size_t i = 1; i < parts.size(); i += 2)
        out.insert(parts[i]);
    return out;
}

struct Row_t
{
    Names targets;
    Names deps;
    std::string line;
};

// The rows of the table of targets (a folder whose sources go to another
// target, written "(`Target`)", has no row of its own).
std::vector<Row_t> tableRows()
{
    std::vector<Row_t> rows;
    for (const std::string& line : lines(c_doc))
    {
        if (line.rfind("| `", 0) != 0)
            continue;
        const std::vector<std::string> cells = split(line, "|");
        // "", folder, target, what, depends on, ""
        if (cells.size() != 6)
            continue;
        const std::string target = trim(cells[2]);
        if (target.empty() || target[0] != '`')
            continue;
        rows.push_back({quoted(target), nameList(cells[4]), line});
    }
    return rows;
}

// The edges "A, B ─ C" of the diagram: C links A and B. A line that starts
// with a branch ("├─") continues from the start of the line that opened it.
std::vector<std::pair<std::string, std::string>> diagramEdges()
{
    std::vector<std::pair<std::string, std::string>> edges;
    bool inside = false;
    std::string branchRoot;
    for (std::string line : lines(c_doc))
    {
        if (line.rfind("```", 0) == 0)
        {
            if (inside)
                break;
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        // the comment in brackets at the end
        const size_t comment = line.find('(');
        if (comment != std::string::npos)
            line = line.substr(0, comment);
        for (const char* mark : {"┬", "├", "└"})
        {
            for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark))
                line.replace(at, std::string(mark).size(), "");
        }
        std::vector<std::string> segments = split(line, "─");
        for (std::string& s : segments)
            s = trim(s);
        while (!segments.empty() && segments.back().empty())
            segments.pop_back();
        if (segments.empty())
            continue;
        if (segments[0].empty())
            segments[0] = branchRoot;
        else
            branchRoot = segments[0];
        for (size_t i = 0; i + 1 < segments.size(); i++)
        {
            for (const std::string& from : nameList(segments[i]))
            {
                for (const std::string& to : nameList(segments[i + 1]))
                {
                    if (from != "..." && to != "...")
                        edges.emplace_back(from, to);
                }
            }
        }
    }
    return edges;
}

std::string shown(const Names& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "—" : out;
}

TEST(Architecture, TheTableNamesEveryTargetWithExactlyWhatItLinks)
{
    const Graph graph = buildGraph();
    ASSERT_GT(graph.size(), 40u) << VELTRANE_TARGET_GRAPH;

    std::map<std::string, int> rowsOf;
    for (const Row_t& row : tableRows())
    {
        Names linked;
        for (const std::string& t : row.targets)
        {
            rowsOf[t]++;
            auto it = graph.find(t);
            if (it == graph.end())
            {
                ADD_FAILURE() << "the table names `" << t << "`, which the build does not have";
                continue;
            }
            linked.insert(it->second.begin(), it->second.end());
        }
        for (const std::string& t : row.targets)
            linked.erase(t);
        EXPECT_EQ(shown(row.deps), shown(linked)) << "the row of " << shown(row.targets);
    }
    for (const auto& entry : graph)
        EXPECT_EQ(rowsOf[entry.first], 1) << "rows of `" << entry.first << "` in the table";
}

TEST(Architecture, EveryEdgeTheDiagramDrawsIsALink)
{
    const Graph graph = buildGraph();
    const std::vector<std::pair<std::string, std::string>> edges = diagramEdges();
    ASSERT_GT(edges.size(), 30u);
    for (const auto& e : edges)
    {
        auto it = graph.find(e.second);
        if (it == graph.end())
        {
            ADD_FAILURE() << "the diagram draws `" << e.second << "`, which the build does not have";
            continue;
        }
        EXPECT_EQ(it->second.count(e.first), 1u) << e.second << " does not link " << e.first;
    }
}

TEST(Architecture, IncludesBetweenFoldersPointOneWay)
{
    namespace fs = std::filesystem;
    const fs::path src = fs::path(VELTRANE_SOURCE_ROOT) / "src";
    // the gameplay core is one target because these call each other both ways
    const Names core = {"gameplay", "mechanics", "npc", "player"};
    // a folder without a CMakeLists.txt belongs to the nearest one above it
    // (the script layer's built-in levels are sources of its target)
    auto unitOf = [&](fs::path dir)
    {
        while (!fs::exists(src / dir / "CMakeLists.txt") && dir.has_parent_path())
            dir = dir.parent_path();
        return dir.generic_string();
    };

    std::set<std::pair<std::string, std::string>> edges;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src))
    {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string from = unitOf(fs::relative(e.path().parent_path(), src));
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("#include \"", 0) != 0)
                continue;
            const std::string inc = line.substr(10, line.find('"', 10) - 10);
            if (!fs::exists(src / inc))
                continue;
            const std::string to = unitOf(fs::path(inc).parent_path());
            if (to != from)
                edges.emplace(from, to);
        }
    }
    for (const auto& e : edges)
    {
        if (e.first < e.second && edges.count({e.second, e.first}) &&
            !(core.count(e.first) && core.count(e.second)))
            ADD_FAILURE() << e.first << " and " << e.second << " include each other";
    }
}
} // namespace
