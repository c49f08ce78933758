#pragma once
// Episode translation: an episode (or one level's own folder) carries a JSON
// file per language in its "i18n" folder that replaces the texts of its
// levels, world maps and scripts and the episode's title. The file is read as
// a stream and only up to the member that concerns the file being loaded, so
// a large translation is never held whole.

#include <string>
#include <unordered_map>

class TranslateEpisode
{
public:
    TranslateEpisode() = default;
    ~TranslateEpisode() = default;

    // Applies the level's member to the loaded level (talk texts, event
    // messages, star messages of warps, the level's name).
    void loadLevelTranslation(const std::string& levelFile);
    // Applies the world map's member (name, credits, level titles).
    void loadWorldTranslation(const std::string& worldFile);
    // Forgets the script lines known so far and reads those of one script.
    void loadVeskScript(const std::string& scriptName);
    // Replaces a script's text line by its translation (by its text first,
    // then by its number); true when it was replaced. Only text lines are
    // handed here, never commands.
    bool trScriptLine(std::string& line, int lineNumber);
    // Replaces the episode's title when the episode's own translation names
    // that world file; true when a translation file was found and read.
    bool tryTranslateTitle(const std::string& episodePath, const std::string& worldFile, std::string& title);

private:
    std::unordered_map<int, std::string> m_linesByIndex;
    std::unordered_map<std::string, std::string> m_linesByText;
};

// The translation file of the language in force (or of British English) in
// base (the loaded file's folder when empty), looked for in the sub-folder's
// "i18n" first; empty when there is none.
std::string getTrFileLang(const std::string& language, const std::string& region,
                          const std::string& subFolder, const std::string& base);
std::string getTrFile(const std::string& subFolder, const std::string& base = std::string());
