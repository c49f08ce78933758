/*
 * Rich presence: what the user is doing (the game's title, the episode or
 * level played, the file edited) shown as their status in a chat service,
 * through a presence client behind a small interface. Debian ships no such
 * client, so the program's client is a null one; tests record the calls.
 */
#pragma once

#include <cstdint>
#include <string>

struct PresenceRecord_t
{
    std::string state;
    std::string details;
    int64_t startTime = 0;
    int64_t endTime = 0;
    std::string largeImageKey;
    std::string largeImageText;
    std::string smallImageKey;
    std::string smallImageText;
};

struct PresenceHandlers_t
{
    void (*ready)(const char* user) = nullptr;
    void (*disconnected)(int code, const char* message) = nullptr;
    void (*errored)(int code, const char* message) = nullptr;
    void (*joinGame)(const char* secret) = nullptr;
    void (*spectateGame)(const char* secret) = nullptr;
    void (*joinRequest)(const char* user) = nullptr;
};

class PresenceClient
{
public:
    virtual ~PresenceClient() = default;
    virtual void init(const std::string& applicationId, const PresenceHandlers_t& handlers) = 0;
    virtual void update(const PresenceRecord_t& record) = 0;
    virtual void clear() = 0;
    virtual void runCallbacks() = 0;
    virtual void shutdown() = 0;
};

// The client the program uses (the null one unless a test set another).
PresenceClient& presenceClient();
void setPresenceClientForTesting(PresenceClient* client);
// Tests: the millisecond clock the callbacks are paced by (null: the steady clock).
void setPresenceTicksForTesting(uint32_t (*ticks)());

class RichPresence
{
public:
    static constexpr size_t c_maxLabel = 128;
    static constexpr size_t c_maxIcon = 32;

    uint32_t last_callbacks = 0;
    std::string episode_name;
    std::string level_name;
    std::string editor_file;
    std::string game_name;
    std::string icon_name;

    RichPresence();
    void init(const std::string& applicationId);
    void quit();
    void clear();
    void update();
    void sync();
    void setEpisodeName(const std::string& name);
    void setLevelName(const std::string& name);
    void setEditorFile(const std::string& name);
    void setGameName(const std::string& name);
    void setIconName(const std::string& name);
    void clearAllLabels();
    PresenceRecord_t record() const;
};

namespace Integrator
{

// starts the presence client when the setting is on and an application identifier is set
void initIntegrations(bool enabled, const std::string& applicationId);
void quitIntegrations();
void setGameName(const std::string& name, const std::string& icon);
void setEpisodeName(const std::string& name);
void setLevelName(const std::string& name);
void setEditorFile(const std::string& name);
void clearEpisodeName();
void clearLevelName();
void clearEditorFile();
void sync();
bool presenceStarted();

} // namespace Integrator
