/*
 * Plays the salvage scene with scripted keys and prints its state to standard output: the ship's
 * position and health, object counts, enemy shots and each gunboat's health. The probe first fires
 * at intervals, then holds a key down, sampling through Print all the while.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "../ship/ShipScene.h"
#include "game/behaviours/HealthController.h"

namespace {

using namespace shipkeys;

class SalvageSceneTest : public ShipScene {
protected:
    void SetUp() override
    {
        // A failed assertion returns from SetUp, so no scene is loaded on a harness that is not
        // ready.
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Salvage.scn");
    }
    void Print(const char* what)
    {
        GameObject* ship = Find("PlayerShip");
        Vector3 p = ship->GetTransform()->GetWorldPosition();
        std::printf("%s f=%d ship %.1f %.1f %.1f hp=%.1f crates=%d boats=%d wrecks=%d salvage=%d expl=%d\n", what,
                    harness.frame(), p.x, p.y, p.z, Get<GenericHealth>("PlayerShip")->GetHealth(),
                    Count("FloatingCrate"), Count("Gunboat"), Count("Wreck"), Count("SalvageBarrel"), Count("BigExplosion")); for (GameObject* o : All("EnemyShot")) { Vector3 q = o->GetTransform()->GetWorldPosition(); std::printf("   shot %.1f %.1f %.1f\n", q.x, q.y, q.z); }
        for (GameObject* g : All("Gunboat")) {
            auto* hc = g->GetComponent<HealthController>();
            // Smoke prints 1 or 0 for active or not, and -1 when the gunboat has no low-health
            // particles.
            std::printf("   gunboat hp %.1f smoke %d\n", g->GetComponent<GenericHealth>()->GetHealth(),
                        hc->LowHealthParticles() ? hc->LowHealthParticles()->IsActive() : -1);
        }
    }
};

TEST_F(SalvageSceneTest, Probe)
{
    Step(kEventDelay + 2);
    Walk(kA);
    // Ends early once no gunboat is left; otherwise 20 presses with 7 samples of 2 frames each
    // step 280 frames.
    for (int i = 0; i < 20 && Count("Gunboat") > 0; ++i) {
        Press(kSpace);
        for (int k = 0; k < 7; ++k) { Step(2); Print("fire"); }
    }
    Walk(kD);
    // Held down through all 30 samples, 120 frames.
    harness.input().Key(kUp, true);
    for (int i = 0; i < 30; ++i) {
        Step(4);
        Print("row");
    }
}

}  // namespace
