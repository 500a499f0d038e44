// The ship core on the shipped compartment and marker prefabs: crew slots filled by scripted
// pads, players moving between compartments (buttons, stick, debug keys, switched-off
// compartments) with the occupancy events the stations hear, the markers following, and the
// ship's survival: debug damage, hits, regeneration, energy and the power station, death and "lose".
#include "game/ship/ShipCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviours/BehaviourScene.h"
#include "game/levels/PigeonManager.h"
#include "game/menus/UIBarProgress.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipEnergy.h"
#include "support/EventRecorder.h"

namespace {

// Every ShipEventType the level hears, with its payload, as "id index mask slot".
class ShipEventLog {
public:
    bool Listen(EventSystem* events)
    {
        bool ok = events != nullptr;
        for (int id = 1; ok && id <= 10; ++id)
            ok = events->AddObserver(ShipEventType::MakeKey(id), MethodCallback<ShipEventLog>(this, &ShipEventLog::On));
        return ok;
    }
    void On(const EventType& event)
    {
        const ShipEventData* d = static_cast<const ShipEventType&>(event).GetShipData();
        lines.push_back(std::to_string(event.GetId()) + " " + (d ? std::to_string(d->m_index) + " " +
                                                                    std::to_string(d->m_occupantMask) + " " +
                                                                    std::to_string(d->m_playerSlot)
                                                              : "-"));
    }
    std::vector<std::string> lines;
};

std::string ShipText(const std::string& extra = "")
{
    return R"(
object "GameManager"
    component GameManager
object "PlayerShip"
    component Event
    component Audio
    component GenericHealth
        Health = 100
    component ShipCore
        PlayerMoveLeftInput = X_BTN_SHDR_RIGHT
        PlayerMoveRightInput = X_BTN_SHDR_LEFT
        PlayerAlternateMoveInput = X_THB_RIGHT
        ShipPart1Prefab = ShipPartHelm.pf
        ShipPart2Prefab = ShipPartCannons.pf
        ShipPart3Prefab = ShipPartShield.pf
        ShipPart4Prefab = ShipPartCamera.pf
)" + extra + R"(
    object "pship_main"
object "ShipCamera"
    component CameraShake
)";
}

constexpr int kHome = 0xC7;
constexpr int kNumpad9 = 0x49;
constexpr int kKeyA = 0x1E;

class ShipCoreTest : public BehaviourScene {
protected:
    // Connects the pads, loads the ship and runs its start frame (the start events arrive later).
    void Start(std::initializer_list<int> pads, const std::string& extra = "")
    {
        for (int p : pads)
            harness.input().connected[p] = true;
        Load(ShipText(extra));
        ASSERT_TRUE(log.Listen(EventSystem::Instance()));
        ASSERT_TRUE(trace.ListenLevel());
        Step();
        ship = Get<ShipCore>("PlayerShip");
        health = Get<GenericHealth>("PlayerShip");
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(health, nullptr);
        Settle();
    }
    // Runs until everything queued so far has been heard.
    void Settle() { Step(kEventDelay + 1); }
    // Holds the pad's buttons for one frame, then releases them for one.
    void Tap(int pad, uint16_t buttons)
    {
        harness.input().pads[pad].buttons = buttons;
        harness.input().pads[pad].packet++;
        Step();
        harness.input().pads[pad].buttons = 0;
        harness.input().pads[pad].packet++;
        Step();
    }
    void Stick(int pad, float x, float y)
    {
        harness.input().pads[pad].rightX = static_cast<int16_t>(x * 32767);
        harness.input().pads[pad].rightY = static_cast<int16_t>(y * 32767);
        harness.input().pads[pad].packet++;
        Step();
    }
    void Key(int code, bool down)
    {
        harness.input().Key(code, down);
        Step();
    }
    // The compartments of players 0 to 3.
    std::vector<int> Where() const
    {
        std::vector<int> out;
        for (int p = 0; p < ShipCore::kPlayers; ++p)
            out.push_back(ship->CurrentCompartment(p));
        return out;
    }
    float MarkerHeight(int player, int compartment) const
    {
        return ship->Marker(player, compartment)->GetTransform()->GetPosition().y;
    }
    void PartOff(int k)
    {
        ShipCore::QueueEvent(new ShipEventType(kShipPartOffEvent, new ShipEventData(k, 0)));
    }

    ShipEventLog log;
    EventRecorder trace{harness};
    ShipCore* ship = nullptr;
    GenericHealth* health = nullptr;
};

TEST_F(ShipCoreTest, WithoutPadsSlotZeroIsFilledAndStandsAtTheHelm)
{
    Start({});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"9 0 0 0", "9 0 0 1", "9 0 0 2", "9 0 0 3", "10 0 0 0",
                                                   "3 0 1 0"}));
    EXPECT_EQ(ship->CompartmentCount(), 4);
    EXPECT_TRUE(ship->SlotFilled(0));
    // Markers: each player's four, named after the player, under the hull, coloured; the helm one
    // up at the player's height for the player aboard, the others hidden below (and every marker
    // of an empty slot).
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 4; ++k) {
            GameObject* marker = ship->Marker(p, k);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->GetTransform()->GetParentObject(), Find("pship_main"));
            EXPECT_EQ(marker->GetName().back(), static_cast<char>('1' + p));
            EXPECT_EQ(MarkerHeight(p, k), k == 0 && p == 0 ? 2.0f : -7.0f) << p << " " << k;
        }
    GameObject* post = FindGameObject("captain_post");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(Find("pship_captain3")->GetTransform()->GetPosition().x, 7.5f);
}

TEST_F(ShipCoreTest, FourPadsMoveTheirPlayersWithButtonsAndTheStick)
{
    Start({0, 1, 2, 3});
    EXPECT_EQ(log.lines.back(), "3 0 15 0");
    log.lines.clear();
    Tap(0, kPadRightShoulder);   // +1: cannons
    Tap(1, kPadLeftShoulder);    // -1: camera
    Stick(2, 0.5f, 0.3f);        // right: shield
    Stick(2, 0.5f, 0.3f);        // held: nothing more
    Stick(3, 0.15f, 0.1f);       // inside the dead zone: nothing
    Stick(3, 0.0f, 0.0f);
    Settle();
    EXPECT_EQ(Where(), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"3 0 14 0", "3 1 1 0", "3 0 12 0", "3 3 2 0", "3 0 8 0",
                                                   "3 2 4 0"}));
    // Several players share a compartment: the mask holds both bits.
    log.lines.clear();
    Stick(3, 0.0f, -0.9f);  // down: cannons
    Stick(3, 0.0f, 0.0f);
    Settle();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"3 0 0 0", "3 1 9 0"}));
}

TEST_F(ShipCoreTest, MarkersSinkAndRise)
{
    Start({0});
    Tap(0, kPadRightShoulder);  // two frames of the 0.2 s (3.2 frames) animation
    const float h = 2.0f;
    EXPECT_EQ(ship->MarkerStateOf(0), ShipCore::kMarkerLowering);
    EXPECT_FLOAT_EQ(MarkerHeight(0, 0), h - 7.0f * (2 * kStepDt) / 0.2f);
    // A second switch mid-way: the shown marker keeps sinking on the same timer, then the newest
    // target rises.
    Tap(0, kPadRightShoulder);
    EXPECT_EQ(ship->MarkerStateOf(0), ShipCore::kMarkerRaising);
    EXPECT_EQ(ship->ShownMarker(0), 2);
    EXPECT_FLOAT_EQ(MarkerHeight(0, 0), h - 7.0f);
    EXPECT_NE(FindGameObject("Effect_SwitchCompartment"), nullptr);
    Step(4);
    EXPECT_EQ(ship->MarkerStateOf(0), ShipCore::kMarkerIdle);
    EXPECT_FLOAT_EQ(MarkerHeight(0, 2), h);
    EXPECT_FLOAT_EQ(MarkerHeight(0, 1), -7.0f);  // skipped: never shown
}

TEST_F(ShipCoreTest, SwitchedOffCompartmentsAreSkippedAndAnnounceNothing)
{
    Start({0});
    PartOff(1);
    PartOff(2);
    Settle();
    Tap(0, kPadRightShoulder);
    EXPECT_EQ(ship->CurrentCompartment(0), 3);
    Tap(0, kPadRightShoulder);
    EXPECT_EQ(ship->CurrentCompartment(0), 0);
    Stick(0, 0.9f, 0.0f);  // the stick does not skip: toward the shield (off) does nothing
    EXPECT_EQ(ship->CurrentCompartment(0), 0);
    Stick(0, 0.0f, 0.0f);
    PartOff(3);
    Settle();
    log.lines.clear();
    Tap(0, kPadRightShoulder);
    Tap(0, kPadLeftShoulder);
    Settle();
    EXPECT_EQ(ship->CurrentCompartment(0), 0);
    EXPECT_TRUE(log.lines.empty());

    // The whole ship off: every station hears an empty mask and nobody can move; on again, the
    // stored masks return (a switched-off compartment's too).
    ShipCore::QueueEvent(new ShipEventType(kShipOffEvent, new ShipEventData));
    Settle();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"6 0 0 0", "3 0 0 0", "3 1 0 0", "3 2 0 0", "3 3 0 0"}));
    ShipCore::QueueEvent(new ShipEventType(kShipPartOnEvent, new ShipEventData(1, 0)));
    Settle();
    Tap(0, kPadRightShoulder);
    EXPECT_EQ(ship->CurrentCompartment(0), 0);
    log.lines.clear();
    ShipCore::QueueEvent(new ShipEventType(kShipOnEvent, new ShipEventData));
    Settle();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"7 0 0 0", "3 0 1 0", "3 1 0 0", "3 2 0 0", "3 3 0 0"}));
}

TEST_F(ShipCoreTest, PadsComingAndGoingEmptyAndFillTheirSlots)
{
    Start({1, 2});
    EXPECT_FALSE(ship->SlotFilled(0));
    EXPECT_EQ(log.lines.back(), "3 0 6 0");
    // Nobody stands on the deck for the empty slots 0 and 3.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(MarkerHeight(0, k), -7.0f) << k;
        EXPECT_EQ(MarkerHeight(3, k), -7.0f) << k;
    }
    EXPECT_EQ(MarkerHeight(1, 0), 2.0f);
    log.lines.clear();
    harness.input().connected[2] = false;
    Settle();
    EXPECT_EQ(MarkerHeight(2, 0), -7.0f) << "the marker sinks with its player";
    harness.input().connected[2] = true;
    Settle();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"9 0 0 2", "3 0 2 0", "10 0 0 2", "3 0 6 0"}));
    Step(4);  // the 0.2 s rise
    EXPECT_EQ(MarkerHeight(2, 0), 0.0f);

    // A switch under way when the pad goes ends there: the marker that rises again is the one of
    // the player's compartment.
    Tap(1, kPadRightShoulder);
    harness.input().connected[1] = false;
    Settle();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(MarkerHeight(1, k), -7.0f) << k;
    harness.input().connected[1] = true;
    Settle();
    Step(4);
    EXPECT_EQ(ship->ShownMarker(1), 1);
    EXPECT_EQ(MarkerHeight(1, 1), 2.0f);
    EXPECT_EQ(MarkerHeight(1, 0), -7.0f);
}

TEST_F(ShipCoreTest, TheKeyboardPlayerWalksBetweenStationsWithItsOwnKeys)
{
    constexpr int kE = 0x12;
    constexpr int kQ = 0x10;
    Start({0, 1}, "        KbNextStationInput = SHIP_STATION_NEXT_KB\n        KbPrevStationInput = SHIP_STATION_PREV_KB\n");
    const auto press = [&](int key) {
        Key(key, true);
        Key(key, false);
    };
    // E is the next station, Q the previous, for the keyboard's player only (pad 1's player stays).
    press(kE);
    EXPECT_EQ(Where(), (std::vector<int>{1, 0, 0, 0}));
    press(kE);
    press(kQ);
    press(kQ);
    press(kQ);  // from the helm back round to the camera
    EXPECT_EQ(Where(), (std::vector<int>{3, 0, 0, 0}));
    // The debug chord walks too.
    Key(kHome, true);
    press(kKeyA);
    Key(kHome, false);
    EXPECT_EQ(Where(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ShipCoreTest, DebugKeysSwitchAndDamage)
{
    Start({});
    Key(kHome, true);
    Key(kKeyA, true);
    Key(kKeyA, false);
    EXPECT_EQ(ship->CurrentCompartment(0), 1);
    Key(kNumpad9, true);
    Key(kNumpad9, false);
    Key(kHome, false);
    EXPECT_EQ(health->GetHealth(), 55.0f);
    // A hit pauses regeneration (the frame of the hit and two more have run since).
    EXPECT_FLOAT_EQ(ship->OutOfCombatTimer(), 10.0f - 3 * kStepDt);
    // A hit at 55 percent health vibrates every filled pad at 0.5 x 0.45 + 0.5.
    const auto& vib = InputMgr::Instance().VibrationRequests();
    ASSERT_FALSE(vib.empty());
    EXPECT_FLOAT_EQ(vib.back().low, 0.725f);
    EXPECT_EQ(vib.back().pad, 0);
    Key(kNumpad9, true);  // without HOME: nothing
    EXPECT_EQ(health->GetHealth(), 55.0f);
}

TEST_F(ShipCoreTest, RegenerationWaitsTenSecondsAfterAHit)
{
    Start({});
    health->TakeDamage(60.0f);
    Step(159);  // 10 s less one frame
    EXPECT_EQ(health->GetHealth(), 40.0f);
    Step();
    EXPECT_FLOAT_EQ(health->GetHealth(), 40.0f + 50.0f * kStepDt);
    health->TakeDamage(10.0f);  // a hit during regeneration restarts the pause
    const float after = health->GetHealth();
    Step(100);
    EXPECT_EQ(health->GetHealth(), after);
}

TEST_F(ShipCoreTest, EnergyDrainsAndThePowerStationRefillsIt)
{
    Start({0, 1}, R"(
    component ShipEnergy
        PowerButton = X_BTN_A
        StationCompartment = 3
)");
    ShipEnergy* station = Get<ShipEnergy>("PlayerShip");
    ASSERT_NE(station, nullptr);
    const float start = ship->m_energy;
    Step(16 * 4);
    const float drained = ship->m_energy;
    EXPECT_NEAR(drained, start - 4.0f, 1e-3f);
    // Nobody at the station yet: A adds nothing.
    Tap(0, kPadA);
    EXPECT_NEAR(ship->m_energy, drained - 2 * kStepDt, 1e-3f);
    Tap(0, kPadLeftShoulder);  // both to the camera station
    Tap(1, kPadLeftShoulder);
    Settle();
    EXPECT_EQ(station->Occupants(), 3u);
    const float before = ship->m_energy;
    harness.input().pads[0].buttons = kPadA;
    harness.input().pads[1].buttons = kPadA;
    harness.input().pads[0].packet++;
    harness.input().pads[1].packet++;
    Step();
    EXPECT_NEAR(ship->m_energy, before + 2.0f - kStepDt, 1e-3f);
    // Full stays full.
    ship->m_energy = 100.0f;
    harness.input().pads[0].buttons = 0;
    harness.input().pads[0].packet++;
    Step();
    harness.input().pads[0].buttons = kPadA;
    harness.input().pads[0].packet++;
    Step();
    EXPECT_LE(ship->m_energy, 100.0f);
    // Energy never drops below 0.
    ship->m_energy = 0.01f;
    Step(4);
    EXPECT_EQ(ship->m_energy, 0.0f);
}

TEST_F(ShipCoreTest, TheShipDiesOnceAndTheLevelIsLostAfterTheExplosion)
{
    Start({}, R"(
    component Effect_ManyExplosion
        SmallExplosionTotalDuration = 0.25
        SmallExplosionInterval = 0.1
        BigExplosionStart = 0.3
        BigExplosionEnd = 0.5
)");
    log.lines.clear();
    trace.Clear();
    health->TakeDamage(100.0f);
    health->TakeDamage(10.0f);
    EXPECT_TRUE(ship->IsDead());
    Settle();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"6 0 0 0", "3 0 0 0", "3 1 0 0", "3 2 0 0", "3 3 0 0"}));
    EXPECT_TRUE(ship->IsShipOff());
    EXPECT_EQ(trace.Find("level", LEVEL_END, "lose"), nullptr);
    Step(16);
    EXPECT_NE(trace.Find("level", LEVEL_END, "lose"), nullptr);
    // Dead: no regeneration, and healing does not revive.
    health->Heal(45.0f);
    EXPECT_TRUE(ship->IsDead());
}

TEST_F(ShipCoreTest, WithoutTheStagedExplosionTheLevelIsLostAtOnce)
{
    Start({});
    health->TakeDamage(100.0f);
    Settle();
    EXPECT_NE(trace.Find("level", LEVEL_END, "lose"), nullptr);
}

TEST_F(ShipCoreTest, TheHealthBarFollowsHitsAndHeals)
{
    Start({});
    UIBarProgress* bar = Get<UIBarProgress>("UI_NavBackground");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->Progress(), 1.0f);
    // The deferred spawn queue comes with the ship.
    EXPECT_NE(Get<PigeonManager>("PigeonManager"), nullptr);

    health->TakeDamage(45.0f);
    Settle();
    EXPECT_FLOAT_EQ(bar->Progress(), 0.55f);
    EXPECT_GT(bar->m_flickerTimeLeft, 0.0f);
    EXPECT_LE(bar->m_flickerTimeLeft, 0.3f);
    EXPECT_FLOAT_EQ(bar->m_flickerPeriod, 0.1f);

    health->Heal(20.0f);
    Settle();
    EXPECT_FLOAT_EQ(bar->Progress(), 0.75f);
    health->Heal(100.0f);
    Settle();
    EXPECT_FLOAT_EQ(bar->Progress(), 1.0f);
    EXPECT_FALSE(bar->m_regenPending);

    // The killing hit still empties the bar.
    health->TakeDamage(100.0f);
    Settle();
    EXPECT_FLOAT_EQ(bar->Progress(), 0.0f);
}

}  // namespace
