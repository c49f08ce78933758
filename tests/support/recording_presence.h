#pragma once
/*
 * Rich presence for one test: a client that writes down what the program
 * asks of it, with the integration started over it. The clock that paces
 * the client's callbacks moves 100 ms at every look, so each sync runs them
 * once. Link Interprocess.
 */

#include <cstdint>
#include <string>
#include <vector>

#include "editor/interprocess/integrator.h"

class RecordingPresence final : public PresenceClient
{
public:
    int callbacks = 0;
    // the state text of every presence update, in order
    std::vector<std::string> states;

    void init(const std::string&, const PresenceHandlers_t&) override {}
    void update(const PresenceRecord_t& record) override { states.push_back(record.state); }
    void clear() override {}
    void runCallbacks() override { callbacks++; }
    void shutdown() override {}
};

class ScopedPresence
{
public:
    RecordingPresence client;

    ScopedPresence()
    {
        Integrator::quitIntegrations();
        setPresenceClientForTesting(&client);
        setPresenceTicksForTesting(step);
        Integrator::initIntegrations(true, "test");
    }

    ~ScopedPresence()
    {
        Integrator::clearEpisodeName();
        Integrator::clearLevelName();
        Integrator::clearEditorFile();
        Integrator::quitIntegrations();
        setPresenceTicksForTesting(nullptr);
        setPresenceClientForTesting(nullptr);
    }

    ScopedPresence(const ScopedPresence&) = delete;
    ScopedPresence& operator=(const ScopedPresence&) = delete;

    // The callbacks that running `frame` caused.
    template <class F> int callbacksOf(F frame)
    {
        const int before = client.callbacks;
        frame();
        return client.callbacks - before;
    }

private:
    static uint32_t step()
    {
        static uint32_t s_now = 0;
        s_now += 100;
        return s_now;
    }
};
