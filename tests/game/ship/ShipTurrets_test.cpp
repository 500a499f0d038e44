// The cannons on a small rig written in the test: a ShipTurrets on the deck of "PlayerShip" and
// one gun for player 1 with the shipped aim, indicator and shell prefabs. Volleys are counted by
// the controller's CamShakeId event ("Volley"); the keyboard is player 0 and SPACE its fire key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ShipScene.h"
#include "game/ship/ShipCore.h"
#include "game/common/ShipEventType.h"
#include "game/ship/ShipTargeting.h"
#include "game/ship/ShipTurret.h"
#include "game/ship/ShipTurretShell.h"
#include "game/ship/ShipTurrets.h"

namespace {

using namespace shipkeys;

// The rig; yaw turns the whole ship (radians as a quaternion about +Y, w first).
std::string Rig(const std::string& rotation = "1 0 0 0")
{
    return R"(
object "GameManager"
    component GameManager
object "PlayerShip"
    rotation )" + rotation + R"(
    object "Deck"
        component ShipTurrets
            FireButton = X_BTN_A
            Indicators = CannonAim.pf
            CamShakeId = Volley
            ChainDisableId = ChainOff
            ChainEnableId = ChainOn
        object "Gun"
            component ShipTurret
                ManualSetUp = 0
                PlayerId = 1
                RootMarker = PlayerShip
                RotationLimit = 30
                IndicatorPrefab = CannonIndicator.pf
                IndicatorMount = PlayerShip
                TargetCollider = TargetVolume
                Axle = Axle
            object "Axle"
                object "FiringPoint"
                    position 0 0 1
                object "Target"
                    position 0 0 40
)";
}

class ShipTurretsTest : public ShipScene {
protected:
    void StartRig(const std::string& text)
    {
        Load(text);
        ASSERT_TRUE(level.ListenLevel());
        Step();
        cannons = Get<ShipTurrets>("Deck");
        gun = Get<ShipTurret>("Gun");
        ASSERT_NE(cannons, nullptr);
        ASSERT_NE(gun, nullptr);
    }
    // The ship core's announcement of who stands at the cannons, heard kEventDelay frames on.
    void Crew(uint32_t mask)
    {
        GameplayComponent::QueueEvent(
            new ShipEventType(kShipOccupancyEvent, new ShipEventData(ShipTurrets::kCompartment, mask)));
        Step(kEventDelay + 1);
    }
    int Volleys() const
    {
        int n = 0;
        for (const auto& e : level.Entries())
            n += e.id == LEVEL_EVENT_END && e.name == "Volley";
        return n;
    }
    void Hold(int key, int frames)
    {
        harness.input().Key(key, true);
        Step(frames);
        harness.input().Key(key, false);
    }
    static int32_t Shell(const char* name) { return PrefabMgr::Instance().FindIndex(name); }

    EventRecorder level{harness};
    ShipTurrets* cannons = nullptr;
    ShipTurret* gun = nullptr;
};

TEST_F(ShipTurretsTest, TheGunRegistersOnceAndOnlyWithItsPlayer)
{
    StartRig(Rig());
    gun->RegisterWithController();  // a late call by a builder lists nothing again
    EXPECT_EQ(cannons->Player(0).turrets.size(), 1u);
    for (int p = 1; p < ShipTurrets::kPlayers; ++p)
        EXPECT_TRUE(cannons->Player(p).turrets.empty());
}

TEST_F(ShipTurretsTest, TapsUseTheChargeAndAHeldButtonChainsVolleys)
{
    StartRig(Rig());
    Crew(1);

    // A tap fires one volley with the only charge; the next tap within the second fires nothing.
    Press(kSpace);
    EXPECT_EQ(Volleys(), 0) << "the volley's event is heard later";
    Step(kEventDelay);
    EXPECT_EQ(Volleys(), 1);
    EXPECT_EQ(cannons->Player(0).charges, 0u);
    Step(2);  // MiniCooldown
    Press(kSpace);
    Step(kEventDelay);
    EXPECT_EQ(Volleys(), 1);
    Step(16);  // the charge is back
    Press(kSpace);
    Step(kEventDelay);
    EXPECT_EQ(Volleys(), 2);
    Step(16);

    // Held 0.75 s: two chain steps, two volleys a frame apart on release, no charge used.
    const uint32_t charges = cannons->Player(0).charges;
    Hold(kSpace, 13);
    EXPECT_EQ(cannons->Player(0).chainSteps, 2u);
    Step(2 + kEventDelay);
    EXPECT_EQ(Volleys(), 4);
    EXPECT_EQ(cannons->Player(0).charges, charges);
    EXPECT_EQ(cannons->Player(0).state, ShipTurrets::kIdle);

    // Held 3 s: five steps, the gun shows the full charge until the release fires five volleys.
    Step(12);  // ChainCooldown
    harness.input().Key(kSpace, true);
    Step(1 + 48);
    EXPECT_TRUE(gun->m_isMaxCharge);
    harness.input().Key(kSpace, false);
    Step(1);
    EXPECT_FALSE(gun->m_isMaxCharge);
    Step(4 + kEventDelay);
    EXPECT_EQ(Volleys(), 9);
}

// A pad player charging with A feels it: 0.5 plus 0.5 x steps / 5 on both motors, every frame.
TEST_F(ShipTurretsTest, ChargingShakesThePadMoreWithEveryStep)
{
    StartRig(Rig());
    harness.input().connected[0] = true;
    Step();
    Crew(1);
    harness.input().pads[0].buttons = kPadA;
    Step(2);
    EXPECT_EQ(harness.input().LastRumble(0).low, static_cast<uint16_t>(0.6f * 65535.0f));
    Step(48);
    EXPECT_EQ(harness.input().LastRumble(0).high, 65535) << "full at five steps";
    harness.input().pads[0].buttons = 0;
    Step(1);
    EXPECT_EQ(harness.input().LastRumble(0).low, 0);
}

TEST_F(ShipTurretsTest, ChainOffTurnsAChargedReleaseIntoOneVolley)
{
    StartRig(Rig());
    Crew(1);
    harness.input().Key(kSpace, true);
    Step(13);
    ASSERT_EQ(cannons->Player(0).chainSteps, 2u);
    GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("ChainOff")));
    Step(kEventDelay + 1);
    EXPECT_FALSE(cannons->m_chainEnabled);
    harness.input().Key(kSpace, false);
    Step(4 + kEventDelay);
    EXPECT_EQ(Volleys(), 1);

    // An event with an empty name (a shell's empty HitEventId) switches nothing back or off.
    GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("")));
    Step(kEventDelay + 1);
    EXPECT_FALSE(cannons->m_chainEnabled);
    GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("ChainOn")));
    Step(kEventDelay + 1);
    EXPECT_TRUE(cannons->m_chainEnabled);
}

TEST_F(ShipTurretsTest, TheShellFollowsTheCrewAndTheMaximumKeys)
{
    StartRig(Rig());
    harness.input().connected[0] = true;
    harness.input().connected[1] = true;
    Step();
    const int32_t regular = Shell("ShipTurretShell.pf");
    const int32_t all = Shell("ShipTurretShellAll.pf");
    const int32_t max = Shell("ShipTurretShellMax.pf");
    ASSERT_GE(regular, 0);
    ASSERT_GE(all, 0);
    ASSERT_GE(max, 0);
    const auto rgb = [](const Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); };

    struct Case {
        const char* step;
        uint32_t crew;    // 0: the debug pair instead
        int32_t shell;
        const Color* tint;
    };
    const Case cases[] = {
        {"one of two players at the cannons", 1u, regular, &cannons->m_cannonsRegColor},
        {"both players at the cannons", 3u, all, &cannons->m_cannonsMaxColor},
        {"one leaves again", 1u, regular, &cannons->m_cannonsRegColor},
        {"HOME + F7", 0u, max, &cannons->m_cannonsMaxColor},
        {"both at the cannons under the maximum shell", 3u, max, &cannons->m_cannonsMaxColor},
        {"HOME + F7 again with both there", 0u, all, &cannons->m_cannonsMaxColor},
    };
    for (const Case& c : cases) {
        if (c.crew) {
            Crew(c.crew);
        } else {
            harness.input().Key(kHome, true);
            Press(kF7);
            harness.input().Key(kHome, false);
        }
        EXPECT_EQ(gun->m_projectile, c.shell) << c.step;
        EXPECT_EQ(rgb(gun->m_shotColor), rgb(*c.tint)) << c.step;
    }
}

TEST_F(ShipTurretsTest, KeysTurnTheAimAndNoKeyRestsTheGunStraightAhead)
{
    StartRig(Rig());
    Crew(1);
    Transform* pivot = Find("1")->GetTransform();
    harness.input().Key(kUp, true);
    harness.input().Key(kLeft, true);
    Step(3);
    EXPECT_NEAR(pivot->GetRotation().ToEuler().y, -kPi / 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(gun->m_rotation, -30.0f) << "45 degrees left, as far as the gun turns";
    EXPECT_TRUE(gun->GetShowIndicator());
    harness.input().Key(kLeft, false);
    Step(2);
    EXPECT_FLOAT_EQ(gun->m_rotation, 0.0f) << "up alone turns nothing: the aim hides and the gun rests";
    harness.input().Key(kUp, false);
}

// The ship turned a quarter turn to the right: the stick's direction on the sea is where the
// gun's axle points, within its 30 degrees of the ship's heading (+X).
TEST_F(ShipTurretsTest, OnATurnedShipTheAxleFollowsTheStickOnTheSea)
{
    StartRig(Rig("0.7071068 0 0.7071068 0"));
    harness.input().connected[0] = true;
    InputMgr::Instance().Pads().stickDeadZone[0] = {0.0f, 0.0f, 0.0f, 0.0f};
    Step();
    Crew(1);
    // The camera looks along the ship: the gun faces it and is in use.
    Find("CamTarget")->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});

    struct Case {
        float stickYaw;  // degrees on the sea, from +Z toward +X
        float axleYaw;
    };
    for (const Case c : {Case{90.0f, 90.0f}, Case{100.0f, 100.0f}, Case{70.0f, 70.0f}, Case{150.0f, 120.0f}}) {
        const float a = c.stickYaw * kDegToRad;
        harness.input().pads[0].leftX = static_cast<int16_t>(std::lround(std::sin(a) * 32767.0f));
        harness.input().pads[0].leftY = static_cast<int16_t>(std::lround(std::cos(a) * 32767.0f));
        Step(3);
        EXPECT_TRUE(gun->GetShowIndicator());
        const Vector3 f = Find("Axle")->GetTransform()->GetForward();
        EXPECT_NEAR(std::atan2(f.x, f.z) / kDegToRad, c.axleYaw, 0.2f) << "stick at " << c.stickYaw;
    }
}

TEST_F(ShipTurretsTest, AVolleyFiresOneShellAtTheNearestTarget)
{
    StartRig(Rig() + R"(
object "Near"
    position 3 0 20
    component Event
    component GenericHealth
        Health = 10
    component Collision3D
        Type = 1
        MaskLayer = 3
object "Far"
    position -3 0 30
    component Event
    component GenericHealth
        Health = 10
    component Collision3D
        Type = 1
        MaskLayer = 3
)");
    Crew(1);
    Step(2);
    ASSERT_NE(gun->Targeting(), nullptr);
    EXPECT_EQ(gun->CurrentTarget(), Find("Near"));
    Press(kSpace);
    EXPECT_EQ(gun->m_toFire, 0u);
    EXPECT_EQ(Count("ShipTurretShellAll"), 1) << "alone aboard: the crew's shell, one per volley";
    Step(24);
    EXPECT_EQ(Get<GenericHealth>("Near")->GetHealth(), 7.0f);
    EXPECT_EQ(Get<GenericHealth>("Far")->GetHealth(), 10.0f);
    EXPECT_NE(level.Find("level", LEVEL_EVENT_END, "ShipCamShake"), nullptr);
}

// Shells fired at targets on four layers; each flies 2 a frame toward its own.
TEST_F(ShipTurretsTest, ShellsHitEnemiesAndDestructiblesAndStopAtGuards)
{
    std::string text = "object \"GameManager\"\n    component GameManager\n";
    for (const int layer : {3, 10, 15, 6}) {
        const std::string x = std::to_string(layer * 5);
        text += "object \"Target " + std::to_string(layer) + "\"\n    position " + x +
                " 0 20\n    component Event\n    component GenericHealth\n        Health = 10\n"
                "    component Collision3D\n        Type = 1\n        MaskLayer = " + std::to_string(layer) + "\n" +
                "object \"Shell " + std::to_string(layer) + "\"\n    position " + x + " 0 0\n" +
                "    component Collision3D\n        Type = 0\n        Dimensions = 0.5 0.5 0.5\n        MaskLayer = 2\n"
                "    component RigidBody\n        Active = 0\n        GravityEnabled = 0\n"
                "    component ShipTurretShell\n        TargetPosition = " + x + " 0 20\n        Speed = 32\n"
                "        OnHitFeedback = CannonAim.pf\n        OnGuardFeedback = ShipPartCannons.pf\n";
    }
    Load(text);
    ASSERT_TRUE(level.ListenLevel());
    Step(2);
    EXPECT_FLOAT_EQ(Find("Shell 3")->GetTransform()->GetPosition().z, 2.0f * 2) << "2 a frame";
    Step(12);
    EXPECT_EQ(Get<GenericHealth>("Target 3")->GetHealth(), 8.0f);
    EXPECT_EQ(Get<GenericHealth>("Target 10")->GetHealth(), 8.0f) << "layer 10 is always hit";
    EXPECT_EQ(Get<GenericHealth>("Target 15")->GetHealth(), 10.0f);
    EXPECT_EQ(Get<GenericHealth>("Target 6")->GetHealth(), 10.0f);
    EXPECT_EQ(Find("Shell 3"), nullptr);
    EXPECT_EQ(Find("Shell 10"), nullptr);
    EXPECT_EQ(Find("Shell 15"), nullptr) << "a guard stops the shell";
    ASSERT_NE(Find("Shell 6"), nullptr) << "other layers leave it flying";
    EXPECT_TRUE(Get<ShipTurretShell>("Shell 6")->IsLaunched());
    EXPECT_EQ(Count("CannonAim"), 2);
    EXPECT_EQ(Count("ShipPartCannons"), 1);
    int hits = 0;
    for (const auto& e : level.Entries())
        hits += e.id == LEVEL_EVENT_END && e.name == "ShipCamShake";
    EXPECT_EQ(hits, 2) << "the guard's stop queues nothing";
}

TEST_F(ShipTurretsTest, TheSensorListsTheLastFramesContactsAndDropsTheGone)
{
    Load(R"(
object "GameManager"
    component GameManager
object "Sensor"
    component Collision3D
        Type = 1
        Dimensions = 10 10 10
        MaskLayer = 9
    component ShipTargeting
        ParentName = Boat
object "Boat"
    position 2 0 0
    object "Hull"
        component Collision3D
            Type = 1
            MaskLayer = 3
object "Raft"
    position -2 0 0
    component Collision3D
        Type = 1
        MaskLayer = 3
)");
    Step(3);
    ShipTargeting* sensor = Get<ShipTargeting>("Sensor");
    sensor->PurgeTargets();
    ASSERT_EQ(sensor->Targets().size(), 1u) << "only the named ancestor of a touching collider";
    EXPECT_EQ(sensor->Targets()[0].Resolve(), Find("Boat"));
    Find("Boat")->Destroy();
    Step(1);
    sensor->PurgeTargets();
    EXPECT_TRUE(sensor->Targets().empty());
}

}  // namespace
