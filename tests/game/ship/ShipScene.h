#pragma once
// Health and status-effect tests: a scene in the source form with target objects, the events
// their own observers hear, and the world frame's numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviours/BehaviourScene.h"
#include "game/ship/GenericEffectStatus.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/GenericStatsChange.h"
#include "game/ship/ShipCore.h"
#include "support/EventRecorder.h"

// A target with everything the effects work through, moving at 10 units a second along its own
// forward axis without gravity. NAME and the extra property lines are filled in by Target().
inline std::string TargetObject(const std::string& name, const std::string& extra = "",
                                const std::string& health = "30")
{
    return "object \"" + name + "\"\n" + extra +
           "    component Event\n"
           "    component GenericHealth\n"
           "        Health = " + health + "\n"
           "    component GenericEffectStatus\n"
           "    component GenericStatsChange\n"
           "    component RigidBody\n"
           "        GravityEnabled = 0\n"
           "        Velocity = 0 0 10\n";
}

// Keyboard codes (the old scan-code set) of the ship's keys.
namespace shipkeys {
constexpr int kHome = 0xC7;
constexpr int kA = 0x1E;
constexpr int kD = 0x20;
constexpr int kO = 0x18;
constexpr int kF5 = 0x3F;
constexpr int kSpace = 0x39;
constexpr int kNumpad9 = 0x49;
constexpr int kUp = 0xC8;
constexpr int kDown = 0xD0;
constexpr int kLeft = 0xCB;
constexpr int kRight = 0xCD;
constexpr int kF7 = 0x41;
constexpr int kF = 0x21;
constexpr int kG = 0x22;
constexpr int kH = 0x23;
}  // namespace shipkeys

class ShipScene : public BehaviourScene {
protected:
    // Loads the scene, runs the start frame and listens to the object named listen.
    void Start(const std::string& text, const char* listen = "Target")
    {
        Load(text);
        Step();
        target = Find(listen);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(trace.ListenObject(target));
        health = target->GetComponent<GenericHealth>();
        status = target->GetComponent<GenericEffectStatus>();
        body = target->GetComponent<RigidBody>();
    }
    // Loads the shipped Ship scene and runs its first frames; gives its ship core (null without).
    ShipCore* LoadShipScene()
    {
        if (!harness.Ok())
            return nullptr;
        harness.LoadScene("Assets\\Scenes\\Ship.scn");
        Step(4);
        return Get<ShipCore>("PlayerShip");
    }
    // HOME + A or D, once: walks player 1 to the next or the previous compartment.
    void Walk(int key)
    {
        harness.input().Key(shipkeys::kHome, true);
        Press(key);
        harness.input().Key(shipkeys::kHome, false);
        Step(kEventDelay + 1);
    }
    // The GenericEventType ids heard so far on the listened object, in order.
    std::vector<int> Ids() const
    {
        std::vector<int> out;
        for (const auto& e : trace.Entries())
            out.push_back(e.id);
        return out;
    }

    EventRecorder trace{harness};
    GameObject* target = nullptr;
    GenericHealth* health = nullptr;
    GenericEffectStatus* status = nullptr;
    RigidBody* body = nullptr;
};
