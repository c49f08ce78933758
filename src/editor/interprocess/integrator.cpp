// Rich presence: the labels, the presence record and the paced callbacks.
#include "editor/interprocess/integrator.h"

#include "Logger/logger.h"

#include <chrono>
#include <ctime>

namespace
{

// Tells a rich-presence client what is being played or edited. The Integrator label functions drop
// a repeated name and pass a new one to the single RichPresence object, which builds a record from
// its labels and hands it to the current client: the test client if one is set, else this one that
// does nothing. Nothing reaches the client until initIntegrations has started the presence, and
// quitIntegrations ends that. Client callbacks run only from sync, directly or after an update or
// clear. The state is static and unlocked, so calls must not overlap between threads.
class NullPresenceClient final : public PresenceClient
{
public:
    void init(const std::string&, const PresenceHandlers_t&) override {}
    void update(const PresenceRecord_t&) override {}
    void clear() override {}
    void runCallbacks() override {}
    void shutdown() override {}
};

PresenceClient* s_testClient = nullptr;
uint32_t (*s_testTicks)() = nullptr;

uint32_t ticks()
{
    if (s_testTicks)
        return s_testTicks();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; users must compare
    // ticks by unsigned difference.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string cut(const std::string& s, size_t most)
{
    return s.size() > most ? s.substr(0, most) : s;
}

// The handlers log only what the user may see in a log: no names, identifiers or secrets.
void onReady(const char*)
{
    pLogDebug("Rich presence: connected");
}

void onDisconnected(int code, const char* message)
{
    // A null message becomes empty text, because %s must not be given a null pointer.
    pLogDebug("Rich presence: disconnected (%d: %s)", code, message ? message : "");
}

void onError(int code, const char* message)
{
    pLogDebug("Rich presence: error (%d: %s)", code, message ? message : "");
}

void onJoin(const char*)
{
    pLogDebug("Rich presence: join");
}

void onSpectate(const char*)
{
    pLogDebug("Rich presence: spectate");
}

void onJoinRequest(const char*) {}

const char* const c_defaultIcon = "veltrane_default_icon";

} // namespace

PresenceClient& presenceClient()
{
    // The fallback object means callers never have to test for a missing client.
    static NullPresenceClient s_null;
    return s_testClient ? *s_testClient : s_null;
}

void setPresenceClientForTesting(PresenceClient* client)
{
    // Not owned: the client must stay alive until another one or null is set here. Null brings
    // back the client that does nothing.
    s_testClient = client;
}

void setPresenceTicksForTesting(uint32_t (*t)())
{
    s_testTicks = t;
}

RichPresence::RichPresence() : last_callbacks(ticks()) {}

void RichPresence::init(const std::string& applicationId)
{
    pLogDebug("Rich presence: Initializing...");
    PresenceHandlers_t h;
    h.ready = onReady;
    h.disconnected = onDisconnected;
    h.errored = onError;
    h.joinGame = onJoin;
    h.spectateGame = onSpectate;
    h.joinRequest = onJoinRequest;
    presenceClient().init(applicationId, h);
}

void RichPresence::quit()
{
    pLogDebug("Rich presence: Quitting...");
    presenceClient().shutdown();
}

void RichPresence::clear()
{
    pLogDebug("Rich presence: Clearing the presence...");
    presenceClient().clear();
    sync();
}

PresenceRecord_t RichPresence::record() const
{
    PresenceRecord_t r;
    std::string state;
    if (!level_name.empty())
        state = "Playing level: " + level_name;
    else if (!episode_name.empty())
        state = "Playing Episode: " + episode_name;
    else if (!editor_file.empty())
        state = "Editing file: " + editor_file;
    // the record's text fields hold 127 characters and a terminator
    r.state = cut(state, c_maxLabel - 1);
    r.details = game_name;
    // Taken anew for each record, so every update sends a later start time.
    r.startTime = static_cast<int64_t>(std::time(nullptr));
    // A game's own icon takes the large image and moves the default to the small one; without it
    // the default is large and the small key stays empty.
    r.largeImageKey = icon_name.empty() ? c_defaultIcon : icon_name;
    r.largeImageText = "Veltrane";
    r.smallImageKey = icon_name.empty() ? std::string() : c_defaultIcon;
    r.smallImageText = game_name;
    return r;
}

void RichPresence::update()
{
    pLogDebug("Rich presence: Updating state...");
    presenceClient().update(record());
    sync();
}

void RichPresence::sync()
{
    const uint32_t now = ticks();
    // Unsigned subtraction survives the wrap: from 4294967290 to 100 the difference is 106, so the
    // callbacks run. A difference of 99 still waits.
    if (now - last_callbacks > 99)
    {
        last_callbacks = now;
        presenceClient().runCallbacks();
    }
}

void RichPresence::clearAllLabels()
{
    episode_name.clear();
    level_name.clear();
    editor_file.clear();
}

void RichPresence::setEpisodeName(const std::string& name)
{
    // At most one label is set at a time, so an empty name leaves the record without a state text.
    clearAllLabels();
    episode_name = cut(name, c_maxLabel);
}

void RichPresence::setLevelName(const std::string& name)
{
    clearAllLabels();
    level_name = cut(name, c_maxLabel);
}

void RichPresence::setEditorFile(const std::string& name)
{
    clearAllLabels();
    editor_file = cut(name, c_maxLabel);
}

void RichPresence::setGameName(const std::string& name)
{
    game_name = cut(name, c_maxLabel);
    // no known titles have their own image: the default one shows
    icon_name.clear();
}

void RichPresence::setIconName(const std::string& name)
{
    icon_name = cut(name, c_maxIcon);
}

namespace Integrator
{

namespace
{

bool s_integrationsLoaded = false;
bool s_presenceLoaded = false;
RichPresence s_presence;
std::string s_prevEpisodeName;
std::string s_prevLevelName;
std::string s_prevEditorFile;

void clearAllPrev()
{
    s_prevEpisodeName.clear();
    s_prevLevelName.clear();
    s_prevEditorFile.clear();
}

using Setter = void (RichPresence::*)(const std::string&);

// Compares with the name remembered for this label only. An empty name while this label is unset
// returns early, even if another label is showing.
void setLabel(std::string& prev, Setter set, const std::string& name)
{
    if (name == prev)
        return;
    if (s_presenceLoaded)
    {
        (s_presence.*set)(name);
        s_presence.update();
    }
    // Mirrors the setters, which drop the other labels: after level "A" and then episode "B",
    // level "A" counts as new and is sent again. This happens without a started presence too.
    clearAllPrev();
    prev = name;
}

void clearLabel(std::string& prev, Setter set)
{
    if (prev.empty())
        return;
    if (s_presenceLoaded)
    {
        (s_presence.*set)(std::string());
        s_presence.update();
    }
    prev.clear();
}

} // namespace

void initIntegrations(bool enabled, const std::string& applicationId)
{
    if (s_integrationsLoaded)
        return;
    // without an identifier the service would not know us: nothing starts
    if (enabled && !applicationId.empty())
    {
        s_presence.init(applicationId);
        s_presenceLoaded = true;
        // a new client has been told nothing: the next label is sent even
        // when it is the one remembered from before
        clearAllPrev();
    }
    // Set even when nothing was started, so a later call with other arguments has no effect until
    // quitIntegrations has run.
    s_integrationsLoaded = true;
}

void quitIntegrations()
{
    if (!s_integrationsLoaded)
        return;
    if (s_presenceLoaded)
    {
        // The clear must come before the shutdown, while the client can still take it.
        s_presence.clear();
        s_presence.quit();
        s_presenceLoaded = false;
    }
    s_integrationsLoaded = false;
}

void setGameName(const std::string& name, const std::string& icon)
{
    if (!s_presenceLoaded)
        return;
    // This also empties the icon, so setIconName has to follow it; an empty icon argument
    // therefore selects the default image.
    s_presence.setGameName(name);
    if (!icon.empty())
        s_presence.setIconName(icon);
    s_presence.update();
}

void setEpisodeName(const std::string& name)
{
    setLabel(s_prevEpisodeName, &RichPresence::setEpisodeName, name);
}

void setLevelName(const std::string& name)
{
    setLabel(s_prevLevelName, &RichPresence::setLevelName, name);
}

void setEditorFile(const std::string& name)
{
    setLabel(s_prevEditorFile, &RichPresence::setEditorFile, name);
}

void clearEpisodeName()
{
    clearLabel(s_prevEpisodeName, &RichPresence::setEpisodeName);
}

void clearLevelName()
{
    clearLabel(s_prevLevelName, &RichPresence::setLevelName);
}

void clearEditorFile()
{
    clearLabel(s_prevEditorFile, &RichPresence::setEditorFile);
}

void sync()
{
    if (s_presenceLoaded)
        s_presence.sync();
}

bool presenceStarted()
{
    return s_presenceLoaded;
}

} // namespace Integrator
