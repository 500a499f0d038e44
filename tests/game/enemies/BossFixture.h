/*
 * Builds a whole boss fight as scene text, loads it and hands tests direct pointers to the parts
 * they drive or check. The text comes from one function, which tests can extend at two points; the
 * fixture loads it, starts recording events, runs one frame and only then looks up the boss's
 * components. Tests then step frame by frame to a wanted state and read back the events heard and
 * the generators standing. The generator lookup is a free function, so that helpers outside the
 * fixture, such as BossGunner, can share it.
 */
#pragma once
// The boss built in a test scene: the root "Boss" with everything its phase machine works
// through, twelve cannons, two lids, the core on its collider, and "Boss_Shields" with the shield
// and four generator slots (shipped ShieldGen.pf generators, ten health on their "Collider").
// Short phases: gun fire 1 s, burst 1 s, core 4 s, death 2 s; the lids open in 2 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PrefabMgr.h"
#include "game/behaviours/BehaviourScene.h"
#include "game/enemies/EnemyBoss.h"
#include "game/enemies/EnemyBoss_EnrageSpawner.h"
#include "game/enemies/EnemyBoss_LidSys.h"
#include "game/enemies/EnemyBoss_ShieldSys.h"
#include "game/ship/GenericHealth.h"
#include "support/EventRecorder.h"

// Slot positions on the rim, in slot order 1 to 4.
inline const char* const kBossSlotPositions[] = {"8 0 0", "0 0 8", "-8 0 0", "0 0 -8"};

// Nesting in the scene text is carried by indentation alone, so extra text must match the place it
// lands in. bossExtra follows the last EnemyBoss setting: lines indented by eight spaces go on
// setting EnemyBoss, and four spaces start another component or child of the boss. sceneExtra
// follows the ship's position, so unindented text adds root objects ahead of the boss.
inline std::string BossSceneText(const std::string& bossExtra = "", const std::string& sceneExtra = "")
{
    std::string cannons;
    // Numbered from 1, so the names run from Cannon1 up to the count EnemyBoss itself declares.
    // The four-space indent makes each a direct child of the boss.
    for (int i = 1; i <= EnemyBoss::kCannonCount; ++i)
        cannons += "    object \"Cannon" + std::to_string(i) +
                   "\"\n"
                   "        component LockOntoTarget\n"
                   "            Active = 0\n"
                   "            RotateXAxis = 0\n"
                   "        component EnemyTurret\n"
                   "            Active = 0\n"
                   "            Range = 100\n"
                   "        object \"Cannon_Charge\"\n"
                   "            component ParticleSystem\n"
                   "                Active = 0\n"
                   "                EmitRate = 0.25\n";
    std::string slots;
    // The index is zero-based but the names are not: i = 0 gives Shield_Gen_Slot1 at "8 0 0". The
    // eight-space indent puts the slots under Boss_Shields, which is why that object has to stay
    // last in the text below.
    for (int i = 0; i < 4; ++i)
        slots += "        object \"Shield_Gen_Slot" + std::to_string(i + 1) +
                 "\"\n"
                 "            position " + kBossSlotPositions[i] +
                 "\n"
                 "            object \"Checker\"\n"
                 "                component Collision3D\n"
                 "                    Type = 0\n"
                 "                    Dimensions = 1 1 1\n"
                 "                    MaskLayer = 9\n";
    // The boss is given no position. BossGunner measures the generators' angles around the world
    // origin, so a boss placed elsewhere would upset its aim.
    return "object \"GameManager\"\n"
           "    component GameManager\n"
           "object \"PlayerShip\"\n"
           "    position 0 0 40\n" +
           sceneExtra +
           "object \"Boss\"\n"
           "    component Event\n"
           "    component RigidBody\n"
           "        GravityEnabled = 0\n"
           "    component Collision3D\n"
           "        Type = 1\n"
           "        Dimensions = 4 2 4\n"
           "        MaskLayer = 3\n"
           "    component GenericHealth\n"
           "        Health = 100\n"
           "    component LockOntoTarget\n"
           "        RotateXAxis = 0\n"
           "        TurnSpeedYAxis = 50\n"
           "    component Effect_ManyExplosion\n"
           "    component EnemyBoss_LidSys\n"
           "        SplitSpeed = 40\n"
           "    component EnemyBoss_EnrageSpawner\n"
           "        Active = 0\n"
           "    component EnemyBoss\n"
           "        GunDuration = 1\n"
           "        BurstDuration = 1\n"
           "        CoreDuration = 4\n"
           "        DeathDuration = 2\n" +
           bossExtra + cannons +
           "    object \"Lids\"\n"
           "        object \"Lid1\"\n"
           "            position 3 1 0\n"
           "        object \"Lid2\"\n"
           "            position 0 1 3\n"
           "            rotation 0 0 1 0\n"
           "    object \"CoreMount\"\n"
           "        position 0 -10 0\n"
           "        object \"BossCore\"\n"
           "            object \"Collider\"\n"
           "                component Collision3D\n"
           "                    Active = 0\n"
           "                    Type = 0\n"
           "                    Dimensions = 2 2 2\n"
           "                    MaskLayer = 3\n"
           "                component GenericHealth\n"
           "                    Health = 10\n"
           "                component EnemyBoss_CoreHealth\n"
           "    object \"Boss_Shields\"\n"
           "        component EnemyBoss_ShieldSys\n"
           "            ShieldGeneratorObj = ShieldGen.pf\n"
           "        object \"Shield\"\n"
           "            component Renderer\n"
           "                Color = 0.5 0.8 1 0.4\n"
           "            component Collision3D\n"
           "                Active = 0\n"
           "                Type = 0\n"
           "                Dimensions = 6 6 6\n"
           "                MaskLayer = 10\n" +
           slots;
}

// The "Collider" object of every shield generator now standing.
inline std::vector<GameObject*> GeneratorColliders()
{
    std::vector<GameObject*> out;
    // The search starts at each generator because the boss core's child is called "Collider" too.
    // BossGunner pairs the results of successive calls by index, so the order matters as well as
    // the content.
    for (GameObject* g : ObjectsNamed("ShieldGen"))
        if (Transform* c = TransformSystem::Instance()->FindByName(g->GetTransform(), "Collider"))
            out.push_back(c->GetGameObject());
    return out;
}

class BossFixture : public BehaviourScene {
protected:
    // Call this first in a test: the other helpers use what it sets. A failed ASSERT here returns
    // from this function only, and the test body carries on.
    void LoadBoss(const std::string& bossExtra = "", const std::string& sceneExtra = "")
    {
        Load(BossSceneText(bossExtra, sceneExtra));
        // Listening starts before the first frame, so events sent during that frame are recorded
        // too.
        trace.ListenLevel();
        Step();
        bossObject = Find("Boss");
        ASSERT_NE(bossObject, nullptr);
        boss = bossObject->GetComponent<EnemyBoss>();
        health = bossObject->GetComponent<GenericHealth>();
        lids = bossObject->GetComponent<EnemyBoss_LidSys>();
        enrage = bossObject->GetComponent<EnemyBoss_EnrageSpawner>();
        shields = Get<EnemyBoss_ShieldSys>("Boss_Shields");
        hull = bossObject->GetCollision3D();
        ASSERT_TRUE(boss && health && lids && enrage && shields && hull);
    }
    // Steps until the boss is in state (at most limit frames); false when it never got there.
    bool StepUntilState(int32_t state, int limit = 400)
    {
        // The state is checked before each step, so a boss already there costs no frame. A state
        // entered and left within one frame goes unseen.
        for (int i = 0; i < limit && boss->GetState() != state; ++i)
            Step();
        // Asked again after the loop, so that a state reached on the very last step still counts.
        return boss->GetState() == state;
    }
    // The names of the level's LEVEL_EVENT_END events heard so far, in order.
    std::vector<std::string> Heard() const
    {
        std::vector<std::string> names;
        // Other events stay in the trace but are skipped here; repeated names are kept.
        for (const auto& e : trace.Entries())
            if (e.id == LEVEL_EVENT_END)
                names.push_back(e.name);
        return names;
    }
    // Every generator now placed, by its "Collider" health.
    static std::vector<GenericHealth*> Generators()
    {
        std::vector<GenericHealth*> out;
        for (GameObject* c : GeneratorColliders())
            out.push_back(c->GetComponent<GenericHealth>());
        return out;
    }

    // The harness belongs to the base class, so it is already built when the recorder takes it.
    EventRecorder trace{harness};
    // These pointers are borrowed from the loaded scene, null until LoadBoss runs and looked up
    // afresh by each call to it.
    GameObject* bossObject = nullptr;
    EnemyBoss* boss = nullptr;
    GenericHealth* health = nullptr;
    EnemyBoss_LidSys* lids = nullptr;
    EnemyBoss_EnrageSpawner* enrage = nullptr;
    EnemyBoss_ShieldSys* shields = nullptr;
    Collision3D* hull = nullptr;
};
