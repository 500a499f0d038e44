// The boss on the running headless engine: the phase cycle (gun, shield, burst, core) with its
// level events, the shield and its generators, the lids and the core, the death, the enrage
// waves and the entrance spawner.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "BossFixture.h"
#include "engine/core/Random.h"
#include "game/GameRand.h"
#include "game/behaviours/BehaviourFixture.h"
#include "game/behaviours/LockOntoTarget.h"
#include "game/behaviours/StopAtWaterLine.h"
#include "game/effects/Effect_ManyExplosion.h"
#include "game/enemies/BossCinematicSpawner.h"
#include "game/enemies/EnemyTurret.h"

namespace {

// Checks shared by the phase and death tests. Each test calls LoadBoss first, and only then uses
// bossObject, boss, hull, shields, lids and the other members it does not set itself.
class BossTest : public BossFixture {
protected:
    // The cannons are looked up by name at each call, Cannon1 first, so no pointer is held from
    // one LoadBoss to the next.
    std::vector<GameObject*> Cannons() const
    {
        std::vector<GameObject*> out;
        for (int i = 1; i <= EnemyBoss::kCannonCount; ++i)
            out.push_back(Find(("Cannon" + std::to_string(i)).c_str()));
        return out;
    }
    // Whether every cannon's aim and turret are on (or all off).
    bool CannonsAre(bool on) const
    {
        // One cannon that differs in either component fails the check for true and for false
        // alike. CannonsAre(false) therefore means that all are off, not merely that some are.
        for (GameObject* c : Cannons())
            if (c->GetComponent<LockOntoTarget>()->IsActive() != on || c->GetComponent<EnemyTurret>()->IsActive() != on)
                return false;
        return true;
    }
    // Whether every cannon's charge effect is switched on or off as given and has this emit rate.
    // The two are separate: an effect can be on and emit nothing, as at the end of the charge. A
    // missing effect counts as a mismatch.
    bool ChargesAre(bool on, float emitRate) const
    {
        for (GameObject* c : Cannons()) {
            const Transform* t = TransformSystem::Instance()->FindByName(c->GetTransform(), "Cannon_Charge");
            const ParticleSystem* p = t ? t->GetGameObject()->GetParticleSystem() : nullptr;
            // The rate is compared exactly, which suits values that are set and put back rather
            // than computed, such as 0.25 and kNoEmission.
            if (!p || p->IsActive() != on || p->m_emitRate != emitRate)
                return false;
        }
        return true;
    }
    float Spin() const { return bossObject->GetRigidBody()->GetAngularVelocity().y; }
    // Only the health is set here. The shield notices at its next step, so callers step once
    // before they look at its state or generator count.
    static void KillGenerators()
    {
        for (GenericHealth* g : Generators())
            g->m_health = 0.0f;
    }
};

TEST_F(BossTest, PhaseCycleRunsGunShieldBurstCoreAndBackToGun)
{
    // The burst and the mines get prefabs whose copies can be counted by object name further down:
    // WanderPoint for the burst, CannonAim for the mine spawners.
    LoadBoss("        BurstProjectile = WanderPoint.pf\n"
             "        MineSpawner = CannonAim.pf\n");
    // The boss faces the player and locks at once: it stops turning and charges.
    ASSERT_TRUE(StepUntilState(EnemyBoss::kGunCharge, 4));
    EXPECT_FALSE(bossObject->GetComponent<LockOntoTarget>()->IsActive());
    EXPECT_TRUE(ChargesAre(true, 0.25f));
    EXPECT_TRUE(CannonsAre(false));

    // Charge: 5 s, the last half second without new particles; then the cannons fire for 1 s.
    Step(72 - 1);
    EXPECT_TRUE(ChargesAre(true, 0.25f));
    Step();
    EXPECT_TRUE(ChargesAre(true, EnemyBoss::kNoEmission));
    // This goes to frame 79, the last one of the charge; the single step after it is frame 80,
    // where the cannons must start.
    Step(80 - 72 - 1);
    EXPECT_EQ(boss->GetState(), EnemyBoss::kGunCharge);
    Step();
    ASSERT_EQ(boss->GetState(), EnemyBoss::kGunFire);
    // The rate has to be restored when the effect goes off, or the charge of the next cycle would
    // start with no particles.
    EXPECT_TRUE(ChargesAre(false, 0.25f)) << "off, their rate back";
    EXPECT_TRUE(CannonsAre(true));
    EXPECT_FLOAT_EQ(Spin(), 1.0f);

    Step(kStepsPerSecond);
    ASSERT_EQ(boss->GetState(), EnemyBoss::kShield);
    EXPECT_TRUE(CannonsAre(false));
    EXPECT_FALSE(hull->IsActive()) << "the hull cannot be hit while shielded";
    EXPECT_FLOAT_EQ(Spin(), 1.0f);
    EXPECT_EQ(shields->GetShieldState(), EnemyBoss_ShieldSys::kFadingIn) << "raised by the boss's notification";
    EXPECT_EQ(Generators().size(), 2u);
    EXPECT_EQ(Count("CannonAim"), 10) << "MineSpawnNumber mine spawners";

    // The shield phase does not end by time, only when the generators are gone and it has faded.
    Step(10 * kStepsPerSecond);
    EXPECT_EQ(boss->GetState(), EnemyBoss::kShield);
    EXPECT_EQ(shields->GetShieldState(), EnemyBoss_ShieldSys::kUp);
    // The generators go one at a time, to show that the shield depends on the count reaching 0 and
    // not on any single loss.
    Generators()[0]->m_health = 0.0f;
    Step();
    EXPECT_EQ(shields->GetGeneratorCount(), 1);
    EXPECT_EQ(shields->GetShieldState(), EnemyBoss_ShieldSys::kUp) << "one generator still holds it";
    KillGenerators();
    Step();
    EXPECT_EQ(shields->GetShieldState(), EnemyBoss_ShieldSys::kFadingOut);
    // 2 a second is 0.125 a frame, so the fade from 1 to 0 fits in 8 frames. The burst may begin
    // only after it.
    ASSERT_TRUE(StepUntilState(EnemyBoss::kBurst, 8)) << "alpha 1 to 0 at 2 a second";
    EXPECT_EQ(shields->GetShieldState(), EnemyBoss_ShieldSys::kDown);
    EXPECT_TRUE(hull->IsActive());
    EXPECT_FLOAT_EQ(Spin(), 0.0f);
    EXPECT_EQ(Count("WanderPoint"), 1) << "the burst projectile";

    ASSERT_TRUE(StepUntilState(EnemyBoss::kCore, kStepsPerSecond + 1));
    EXPECT_EQ(lids->GetLidState(), EnemyBoss_LidSys::kOpening);
    // That is 33 frames, one more than the 32 the lids need to reach 80 degrees at 2.5 a frame.
    Step(2 * kStepsPerSecond + 1);
    EXPECT_EQ(lids->GetLidState(), EnemyBoss_LidSys::kOpen);
    EXPECT_EQ(hull->GetMaskLayer(), kLayerExposedHull);
    EXPECT_TRUE(Find("Collider")->GetCollision3D()->IsActive()) << "the core can be hit";
    ASSERT_TRUE(StepUntilState(EnemyBoss::kGunAim, 2 * kStepsPerSecond));
    EXPECT_EQ(lids->GetLidState(), EnemyBoss_LidSys::kClosing);
    EXPECT_EQ(hull->GetMaskLayer(), kLayerEnemy);
    EXPECT_FALSE(Find("Collider")->GetCollision3D()->IsActive());
    EXPECT_TRUE(bossObject->GetComponent<LockOntoTarget>()->IsActive()) << "turning onto the player again";
    // A level event is heard kEventDelay frames after it is queued, so without this wait the
    // second OnEventFire, which belongs to the return to aiming, would be missing from the list.
    Step(kEventDelay);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"OnEventFire", "OnEventShield", "OnEventBurst", "OnEventCore",
                                                 "OnEventFire"}));
}

// Drives the lids directly, without the phase cycle, so that each frame's angle can be worked out
// by hand. The collider comes on only when the lids are fully open, but goes off as soon as Close
// is called.
TEST_F(BossTest, TheLidsClampAtTheirEndsAndCloseFromWhereTheyAre)
{
    LoadBoss();
    Transform* core = Find("BossCore")->GetTransform();
    Transform* lid2 = Find("Lid2")->GetTransform();
    Collision3D* coreCollider = Find("Collider")->GetCollision3D();

    // 40 degrees a second: 2.5 a frame, the end angle 80 in 32 frames, the core 15 up with it.
    lids->Open();
    // 31 frames at 2.5 degrees make 77.5, one frame short of the end, and the core must still be
    // out of reach there.
    Step(31);
    EXPECT_FLOAT_EQ(lids->GetAngle(), 77.5f);
    EXPECT_EQ(lids->GetLidState(), EnemyBoss_LidSys::kOpening);
    EXPECT_FALSE(coreCollider->IsActive());
    Step();
    // The 32nd frame reaches 80. The angle and the core's height are compared exactly, since both
    // must stop on their end values.
    EXPECT_EQ(lids->GetLidState(), EnemyBoss_LidSys::kOpen);
    EXPECT_EQ(lids->GetAngle(), 80.0f);
    EXPECT_EQ(core->GetPosition().y, 15.0f);
    EXPECT_TRUE(coreCollider->IsActive());
    EXPECT_EQ(hull->GetMaskLayer(), 14);
    // The absolute value is taken because 180 and -180 degrees are the same half turn, and either
    // may come back from the rotation.
    const Vector3 turned = lid2->GetEulerAnglesDeg();
    EXPECT_NEAR(std::fabs(turned.y), 180.0f, 1e-2f) << "the lid keeps its own half turn";
    EXPECT_NEAR(turned.z, 80.0f, 1e-2f);

    // Closed again, then opened for ten frames and closed half-way: the hull and core switch at
    // once, the lids come back over the same ten frames.
    lids->Close();
    Step(32);
    EXPECT_EQ(lids->GetLidState(), EnemyBoss_LidSys::kClosed);
    EXPECT_EQ(lids->GetAngle(), 0.0f);
    EXPECT_EQ(core->GetPosition().y, 0.0f);
    lids->Open();
    // Ten frames open the lids to 25 degrees. Closing must start from there and not from 80, so it
    // takes ten frames and not 32.
    Step(10);
    lids->Close();
    EXPECT_EQ(hull->GetMaskLayer(), 3);
    EXPECT_FALSE(coreCollider->IsActive());
    // Nine frames back leave 25 - 22.5 = 2.5 degrees, and the core moves in proportion: 15 / 80 *
    // 2.5 = 0.46875 above its rest.
    Step(9);
    EXPECT_EQ(lids->GetLidState(), EnemyBoss_LidSys::kClosing);
    EXPECT_NEAR(core->GetPosition().y, 15.0f / 80.0f * 2.5f, 1e-4f);
    Step();
    EXPECT_EQ(lids->GetLidState(), EnemyBoss_LidSys::kClosed);
    EXPECT_EQ(core->GetPosition().y, 0.0f);
}

// The boss takes three times each change in the core's health, measured from the last finite value
// seen. The core runs 10, 8, 9, NaN, 5, 0 and the boss 100, 94, 97, 97, 85, 70.
TEST_F(BossTest, CoreDamageReachesTheBossTripledAndANaNPassesNothing)
{
    LoadBoss();
    GenericHealth* coreHealth = Get<GenericHealth>("Collider");
    coreHealth->TakeDamage(2.0f);
    Step();
    EXPECT_FLOAT_EQ(health->GetHealth(), 94.0f);
    coreHealth->m_health = 9.0f;  // a rise heals the boss by three times as much
    Step();
    EXPECT_FLOAT_EQ(health->GetHealth(), 97.0f);
    // A NaN must neither reach the boss's health nor replace the remembered 9, or every later
    // difference would be NaN too.
    coreHealth->m_health = std::numeric_limits<float>::quiet_NaN();
    Step();
    EXPECT_FLOAT_EQ(health->GetHealth(), 97.0f);
    // From the remembered 9 to 5 is a loss of 4, so the boss loses 12 and goes from 97 to 85.
    coreHealth->m_health = 5.0f;
    Step();
    EXPECT_FLOAT_EQ(health->GetHealth(), 85.0f) << "the change from the last finite value";
    // Only the 5 the core still has can be lost, so the boss loses 15 and not 300.
    coreHealth->TakeDamage(100.0f);
    Step();
    EXPECT_FLOAT_EQ(health->GetHealth(), 70.0f) << "the core stops at 0";
}

TEST_F(BossTest, RaisingPlacesTwoGeneratorsFromARandomSlotPastBusyOnes)
{
    // Seeds whose first draw starts the search at slot index 0 to 3.
    uint32_t seedFor[4] = {};
    // Seeds are tried from 1 upwards because 0 in seedFor marks a start index that has no seed
    // yet. The first seed found for each index is kept.
    for (uint32_t seed = 1, found = 0; found < 4; ++seed) {
        GameRand::Seed(seed);
        const int r = GameRand::Next() % 4;
        if (!seedFor[r]) {
            seedFor[r] = seed;
            ++found;
        }
    }
    struct Case {
        int start;              // slot index the draw gives
        std::set<int> busy;     // slot numbers 1 to 4 with something on their checker
        std::set<int> placed;   // slot numbers given a generator
    };
    // Slot numbers are the index plus 1, and the search goes upwards and wraps from 4 to 1. With
    // start 1 and slot 3 busy it takes slot 2, passes 3 and takes 4. With start 3 and slots 4 and
    // 1 busy it ends with 2 and 3.
    const Case cases[] = {
        {0, {}, {1, 2}},
        {2, {}, {3, 4}},
        {3, {}, {4, 1}},
        {1, {3}, {2, 4}},
        {3, {4, 1}, {2, 3}},
        {0, {1, 2, 3}, {4}},
        {1, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + ", busy " + std::to_string(c.busy.size()));
        LoadBoss();
        for (int slot : c.busy) {
            GameObject* blocker = GetSceneMgr()->CreateObject("Blocker");
            blocker->GetTransform()->SetPosition(Find(("Shield_Gen_Slot" + std::to_string(slot)).c_str())
                                                     ->GetTransform()
                                                     ->GetWorldPosition());
            // The blocker sits on layer 3, the one the closed hull has, at the slot's own
            // position, so that the slot's checker touches it.
            AddSphereCollider(blocker, 0.5f, 3);
        }
        // The checkers learn of the blocker through collision, so the engine must step before the
        // shield is raised.
        Step(2);
        // Seeded after the steps and right before the raise, so that no other draw can come first
        // and shift the start slot.
        GameRand::Seed(seedFor[c.start]);
        shields->RaiseShield();
        std::set<int> placed;
        for (int slot = 1; slot <= 4; ++slot) {
            const Transform* t = Find(("Shield_Gen_Slot" + std::to_string(slot)).c_str())->GetTransform();
            // A generator is made as a child of its slot, so the slot's children show where each
            // one was placed.
            for (int32_t child : t->m_children)
                if (TransformSystem::Instance()->Get(child)->GetGameObject()->GetName() == "ShieldGen")
                    placed.insert(slot);
        }
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(shields->GetGeneratorCount(), static_cast<int32_t>(c.placed.size()));
    }

    // A second raise restarts the fade and fills the two slots the first left free: the
    // generators touch their own slots' checkers.
    LoadBoss();
    shields->RaiseShield();
    // Four frames at 0.125 bring alpha to 0.5, a value from which a restart is plain to see.
    Step(4);
    EXPECT_FLOAT_EQ(shields->GetAlpha(), 0.5f);
    // A collision notification raises the shield at once, without a step, and needs no other
    // collider.
    Find("Boss_Shields")->NotifyCollision(kCollisionEnter, nullptr);
    EXPECT_EQ(shields->GetAlpha(), 0.0f);
    EXPECT_EQ(Generators().size(), 4u);
    EXPECT_EQ(shields->GetGeneratorCount(), 4);

    // The last generator gone while the shield still fades in: the fade-out starts from full.
    Step(2);
    KillGenerators();
    Step();
    EXPECT_EQ(shields->GetShieldState(), EnemyBoss_ShieldSys::kFadingOut);
    // The fade-out may already have run for one frame, which takes 2 / 16 = 0.125 off, so anything
    // from 0.875 up shows that it began at full.
    EXPECT_GE(shields->GetAlpha(), 1.0f - 2.0f * kStepDt) << "from 0.25 up to full";
    EXPECT_EQ(Generators().size(), 0u);
    EXPECT_EQ(Count("BigExplosion"), 4) << "each generator's explosion";
}

TEST_F(BossTest, DeathStartsOnceAndAnnouncesBossDeathOnceAfterItsDuration)
{
    LoadBoss();
    health->m_health = 50.0f;
    Step();
    EXPECT_TRUE(enrage->IsActive()) << "at exactly half health";
    // The cannons must be firing when the boss dies, or the check that death switches them off
    // would prove nothing.
    ASSERT_TRUE(StepUntilState(EnemyBoss::kGunFire));
    ASSERT_TRUE(CannonsAre(true));

    health->m_health = 0.0f;
    Step();
    EXPECT_TRUE(boss->IsDead());
    EXPECT_TRUE(CannonsAre(false));
    EXPECT_FLOAT_EQ(Spin(), 0.0f);
    EXPECT_TRUE(bossObject->GetComponent<Effect_ManyExplosion>()->m_running);
    EXPECT_EQ(hull->m_dimensions.x, EnemyBoss::kDeathColliderSize);
    const int diedAt = harness.frame();
    // The death frame already counts its time.
    Step(2 * kStepsPerSecond - 2);
    EXPECT_NE(Find("Boss"), nullptr);
    // The gun phase lasts only 16 frames, so after 30 a boss still running its phases would have
    // moved on to the shield.
    EXPECT_EQ(boss->GetState(), EnemyBoss::kGunFire) << "the state is no longer stepped";
    Step();
    EXPECT_EQ(Find("Boss"), nullptr) << "destroyed DeathDuration after the death";
    // The four extra frames leave room for a wrongly repeated BossDeath to be heard and counted.
    Step(kEventDelay + 4);
    int deaths = 0;
    for (const auto& e : trace.Entries())
        if (e.name == "BossDeath") {
            ++deaths;
            // The boss goes 31 frames after the death frame, and the event queued then is heard
            // kEventDelay frames later.
            EXPECT_EQ(e.frame, diedAt + 2 * kStepsPerSecond - 1 + kEventDelay);
        }
    EXPECT_EQ(deaths, 1);
}

TEST_F(BossTest, AKillingBlowWhileShieldedLeavesTheHullOffAndTheShieldUntold)
{
    LoadBoss();
    ASSERT_TRUE(StepUntilState(EnemyBoss::kShield));
    // The shield fades in within 8 frames, so after a second it is fully up when the blow falls.
    Step(kStepsPerSecond);
    // The damage goes straight to the health component, since the hull's collider is off in this
    // phase.
    health->TakeDamage(100.0f);
    Step();
    EXPECT_TRUE(boss->IsDead());
    EXPECT_FALSE(hull->IsActive());
    // Death does not take the shield down: it stays up with both generators standing, and the hull
    // is not switched back on.
    EXPECT_EQ(shields->GetShieldState(), EnemyBoss_ShieldSys::kUp);
    EXPECT_EQ(shields->GetGeneratorCount(), 2);
}

// Runs the enrage spawner alone on a bare object, so its timing can be counted in frames without
// the boss's phases.
class EnrageTest : public BehaviourFixture {
protected:
    // Each stage gets its own prefab, so the object names tell which stage made a copy. The
    // intervals are whole numbers of frames: 16 in stages 1 and 3, and 8 in stage 2.
    EnemyBoss_EnrageSpawner* MakeSpawner()
    {
        GameObject* o = Make("Boss");
        auto* s = o->AddComponent<EnemyBoss_EnrageSpawner>();
        PrefabMgr& prefabs = PrefabMgr::Instance();
        // Preloading comes before FindIndex, which is asked for the index of each of these prefabs
        // below.
        for (const char* p : {"WanderPoint.pf", "CannonAim.pf", "Buoy.pf"})
            EXPECT_TRUE(prefabs.Preload(p)) << p;
        s->m_lv1Spawn = prefabs.FindIndex("WanderPoint.pf");
        s->m_lv2Spawn = prefabs.FindIndex("CannonAim.pf");
        s->m_lv3Spawn = prefabs.FindIndex("Buoy.pf");
        s->m_spawnMinRadius = 30.0f;
        s->m_spawnMaxRadius = 40.0f;
        s->m_lv1SpawnInterval = 1.0f;
        s->m_lv1SpawnPerWave = 4;
        s->m_lv1StageEndTime = 3.0f;
        s->m_lv2SpawnInterval = 0.5f;
        s->m_lv2SpawnPerWave = 1;
        s->m_lv2StageEndTime = 5.0f;
        s->m_lv3SpawnInterval = 1.0f;
        s->m_lv3SpawnPerWave = 3;
        s->m_spawnCappedId = "Cap";
        s->m_spawnReleasedId = "Free";
        return s;
    }
    static void Announce(const char* name)
    {
        EventSystem::Instance()->Queue(new LevelEventType(LEVEL_EVENT_UPDATE, new LevelEventData(name)));
    }
    // Frames (from the next) in which each prefab's copies appeared: {frame, count} per wave.
    std::vector<std::pair<int, int>> Waves(const char* name, int frames)
    {
        std::vector<std::pair<int, int>> out;
        // Copies already there at the call are the base and are not reported, and only a change in
        // the number makes an entry.
        int before = Count(name);
        for (int f = 1; f <= frames; ++f) {
            Step();
            if (const int now = Count(name); now != before) {
                out.emplace_back(f, now - before);
                before = now;
            }
        }
        return out;
    }
};

TEST_F(EnrageTest, WavesComeByStageEachCopyInItsOwnSectorAndBand)
{
    MakeSpawner();
    // Stage 1: 4 a second, the first one interval after the start (frame 1 starts it).
    EXPECT_EQ(Waves("WanderPoint", 3 * kStepsPerSecond), (std::vector<std::pair<int, int>>{{16, 4}, {32, 4}}));
    std::vector<GameObject*> copies = All("WanderPoint");
    std::vector<int> sectors;
    for (GameObject* c : copies) {
        const Vector3 p = c->GetTransform()->GetWorldPosition();
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_GE(r, 30.0f);
        EXPECT_LE(r, 40.0f);
        EXPECT_EQ(p.y, 0.0f);
        // atan2 gives -pi to pi. Negative angles are moved up a full turn, so that dividing by a
        // quarter turn gives sector 0 to 3.
        float a = std::atan2(p.z, p.x);
        if (a < 0.0f)
            a += 6.2831855f;
        sectors.push_back(static_cast<int>(a / (6.2831855f / 4.0f)));
    }
    // Sorted because the order of the copies does not matter, only that each wave of four puts one
    // in every quarter.
    std::sort(sectors.begin(), sectors.end());
    EXPECT_EQ(sectors, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3})) << "two waves, one copy a quarter each";
    // Stage 2 from 3 s (one every half second), stage 3 from 5 s for good.
    EXPECT_EQ(Waves("CannonAim", 2 * kStepsPerSecond), (std::vector<std::pair<int, int>>{{8, 1}, {16, 1}, {24, 1}}));
    // The first Buoy wave comes at 80 + 8 = 88, one stage 3 interval after the last CannonAim wave
    // at frame 72. The timer runs on over the change of stage.
    EXPECT_EQ(Waves("Buoy", 3 * kStepsPerSecond), (std::vector<std::pair<int, int>>{{8, 3}, {24, 3}, {40, 3}}));
}

TEST_F(EnrageTest, CappedWavesAreDroppedUntilReleased)
{
    EnemyBoss_EnrageSpawner* spawner = MakeSpawner();
    // Both ends are put far off, so the spawner stays in stage 1 and only WanderPoint has to be
    // watched.
    spawner->m_lv1StageEndTime = 100.0f;
    spawner->m_lv2StageEndTime = 100.0f;
    // The spawner has to start before the cap is announced, since it does not hear events that
    // come before its start.
    Step();
    Announce("Cap");
    Step(kEventDelay);
    EXPECT_FALSE(spawner->m_spawnActive);
    EXPECT_TRUE(Waves("WanderPoint", 3 * kStepsPerSecond).empty()) << "due waves dropped";
    Announce("Free");
    Step(kEventDelay);
    EXPECT_TRUE(spawner->m_spawnActive);
    // Just one wave in the second after the release: those dropped while capped are not made up
    // for.
    EXPECT_EQ(Waves("WanderPoint", kStepsPerSecond).size(), 1u) << "the next due wave comes";

    // With both names empty, an empty name caps; an inactive spawner hears nothing.
    spawner->m_spawnCappedId.clear();
    spawner->m_spawnReleasedId.clear();
    spawner->SetActive(false);
    Announce("");
    Step(kEventDelay);
    EXPECT_TRUE(spawner->m_spawnActive);
    spawner->SetActive(true);
    Announce("");
    Step(kEventDelay);
    EXPECT_FALSE(spawner->m_spawnActive);
}

TEST_F(EnrageTest, EventsBeforeTheStartAreLost)
{
    GameObject* o = Make("Boss");
    auto* s = o->AddComponent<EnemyBoss_EnrageSpawner>();
    s->SetActive(false);
    s->m_spawnCappedId = "Cap";
    Announce("Cap");
    // The event is delivered while the spawner is still inactive and not started, so its flag must
    // stay true once it runs.
    Step(kEventDelay + 1);
    s->SetActive(true);
    Step(2);
    EXPECT_TRUE(s->m_spawnActive);
}

class EntranceTest : public BehaviourScene {};

TEST_F(EntranceTest, TheBossAppearsAtTheSpawnerAndAcceleratesTowardTheTarget)
{
    struct Case {
        const char* what;
        const char* prefab;       // Debris.pf's root lies turned a quarter
        const char* root;
        bool targetUnderParent;
        const char* target;       // the target's local position
        bool placed;
        Vector3 acceleration;     // world
    };
    // The arena is turned a quarter about y: its child's local (0, 30, 40) lies at world (50, 30, 0).
    const Case cases[] = {
        {"straight down onto the target", "Kamikaze.pf", "Kamikaze", true, "0 0 0", true, {0, -5, 0}},
        {"across to the side", "Kamikaze.pf", "Kamikaze", true, "0 30 40", true, {5, 0, 0}},
        {"a turned root still heads for the target", "Debris.pf", "Debris", true, "0 30 40", true, {5, 0, 0}},
        {"on the spot: no acceleration", "Kamikaze.pf", "Kamikaze", true, "0 30 0", true, {0, 0, 0}},
        {"a target outside the parent is not found", "Kamikaze.pf", "Kamikaze", false, "0 0 0", false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The indent decides the parent: four spaces put BossLocation inside Arena, none makes it
        // an object of its own at the top level.
        const std::string indent = c.targetUnderParent ? "    " : "";
        // The spawner's local (0, 30, 0) is world (10, 30, 0). A target at local (0, 0, 0) lies at
        // (10, 0, 0), which gives (0, -5, 0), and one at (0, 30, 40) lies at (50, 30, 0), which
        // gives (5, 0, 0).
        Load(std::string("object \"Arena\"\n"
                         "    position 10 0 0\n"
                         "    rotation 0.7071068 0 0.7071068 0\n"
                         "    object \"Spawner\"\n"
                         "        position 0 30 0\n"
                         "        component BossCinematicSpawner\n"
                         "            FallSpeed = 5\n"
                         "            BossSpawnPrefab = ") +
             c.prefab + "\n" + indent + "object \"BossLocation\"\n" + indent + "    position " + c.target + "\n");
        Step();
        GameObject* boss = Find(c.root);
        ASSERT_NE(boss, nullptr) << "made in either case";
        Transform* t = boss->GetTransform();
        if (c.placed)
            ExpectNear(t->GetWorldPosition(), {10, 30, 0});
        else
            ExpectNear(t->GetWorldPosition(), {0, 0.6f, 0}, 1e-4f, "where its prefab put it");
        // On the spot the direction has no length, and the result must be zero rather than NaN.
        // With no target found, the boss is not given any acceleration either.
        ExpectNear(boss->GetRigidBody()->GetRelativeConstantAcceleration(), c.acceleration, 1e-4f);
    }
}

TEST_F(EntranceTest, AFallEndsAtTheWaterLine)
{
    Load("object \"Faller\"\n"
         "    position 0 6 0\n"
         "    rotation 0.7071068 0 0.7071068 0\n"
         "    component RigidBody\n"
         "        Constant Acceleration = 0 -20 0\n"
         "        AngularVelocity = 0 30 0\n"
         "    component StopAtWaterLine\n");
    GameObject* faller = Find("Faller");
    RigidBody* body = faller->GetRigidBody();
    // Falling 6 units at 20 a second squared takes about 0.8 s, so the 5 s limit only keeps a body
    // that never lands from looping forever.
    for (int i = 0; i < 5 * kStepsPerSecond && faller->GetTransform()->GetWorldPosition().y > 0.0f; ++i)
        Step();
    // One more step lets the stop take effect after the body has passed the line. The height is
    // then compared exactly, since it must be set to 0 and not just be near it.
    Step();
    const Vector3 at = faller->GetTransform()->GetWorldPosition();
    EXPECT_EQ(at.y, 0.0f);
    // A further second would show any acceleration or speed left over as a drift from the landing
    // point.
    Step(kStepsPerSecond);
    ExpectNear(faller->GetTransform()->GetWorldPosition(), at, 1e-4f, "it stays where it landed");
    ExpectNear(body->GetVelocity(), {});
    ExpectNear(body->GetConstantAcceleration(), {});
    EXPECT_NEAR(body->GetAngularVelocityDeg().y, 30.0f, 1e-3f) << "its spin kept";
    EXPECT_FALSE(faller->GetComponent<StopAtWaterLine>()->IsActive());
}

}  // namespace
