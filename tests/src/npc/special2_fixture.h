#pragma once
// Runs the families of the second per-type routine frame by frame without the
// rest of the frame pass: the test decides whether the NPC stands, then the
// rule runs and the speeds are applied to the position.
#include "npc_fixture.h"

#include <functional>

#include "support/recording_backends.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "npc/npc_special2.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"

class Special2Test : public NPCTest
{
protected:
    static constexpr double kGround = 0.26f;

    void SetUp() override
    {
        NPCTest::SetUp();
        rec.sound.calls.clear();
        g_config.fix_multiplayer_targeting = false;
        seedRandom(5);
    }

    // An awake NPC of the type with the type's size.
    static int boss(double x, double y, int type, int direction = 1)
    {
        const int n = awake(x, y, type, direction);
        NPC[n].Location.Width = NPC[n]->Width;
        NPC[n].Location.Height = NPC[n]->Height;
        return n;
    }

    static void stand(int n) { NPC[n].Location.SpeedY = double(Physics.NPCGravityNow); }

    // One frame: on the ground when `grounded`, the rule, then the move.
    static void frame(int n, void (*rule)(int), bool grounded)
    {
        if (grounded)
            stand(n);
        rule(n);
        NPC[n].Location.X += NPC[n].Location.SpeedX;
        if (!grounded)
            NPC[n].Location.Y += NPC[n].Location.SpeedY;
    }

    // Runs frames until `until` holds; the frame (1-based) or 0 after `limit`.
    static int runUntil(int n, void (*rule)(int), bool grounded, int limit,
                        const std::function<bool()>& until)
    {
        for (int f = 1; f <= limit; ++f)
        {
            frame(n, rule, grounded);
            if (until())
                return f;
        }
        return 0;
    }

    static int countSound(const RecordingInstall& r, int sound)
    {
        int c = 0;
        for (const SoundCall_t& s : r.sound.calls)
            c += (s.kind == SoundCall_t::PlaySpatial || s.kind == SoundCall_t::Play) && s.value == sound;
        return c;
    }

    static void placePlayer(int p, double cx, double cy, int section = 0)
    {
        numPlayers = std::max(numPlayers, p);
        Player[p].Location = testBox(cx - 12, cy - 15, 24, 30);
        Player[p].Section = section;
        Player[p].Dead = false;
        Player[p].TimeToLive = 0;
    }
};
