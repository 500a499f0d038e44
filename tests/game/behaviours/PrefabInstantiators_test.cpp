// The prefab instantiators: the one-off copy at start, the cycles of the interval spawner frame by
// frame (with a long frame paying what it owes, up to its cap), the copies left behind through the
// deferred spawn queue when an object goes, and the crew-coloured copies of the timed instantiator.
// Copies are of Buoy.pf (an object "Buoy"); frames step at a sixteenth of a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BehaviourFixture.h"
#include "engine/core/Random.h"
#include "game/behaviours/ObjInstantiator.h"
#include "game/behaviours/PrefabInstantiatorInterval.h"
#include "game/behaviours/PrefabInstantiatorOnDestroy.h"
#include "game/common/ShipEventType.h"
#include "game/levels/PigeonManager.h"
#include "support/EventRecorder.h"

namespace {

class InstantiatorTest : public BehaviourScene {
protected:
    // Steps n updates and gives, for each copy made (objects named name), the update (1 = the
    // first of these) that made it.
    std::vector<int> SpawnUpdates(int n, const char* name = "Buoy")
    {
        std::vector<int> at;
        int seen = Count(name);
        for (int update = 1; update <= n; ++update) {
            Step();
            const int now = Count(name);
            for (; seen < now; ++seen)
                at.push_back(update);
        }
        return at;
    }
    static std::string Spawner(const std::string& component, const std::string& lines)
    {
        return "object \"Spawner\"\n    component " + component + "\n        Prefab = Buoy.pf\n" + lines;
    }
};

// A spawner under a parent that is moved and turned: copies go to its world position.
const char* const kMovedParent = R"(
object "Dock"
    position 10 0 -4
    rotation 0.7071068 0 0.7071068 0
    object "Spawner"
        position 0 2 6
        rotation 0.9238795 0 0.3826834 0
)";

TEST_F(InstantiatorTest, TheOneOffCopyComesAtStartOnlyWhenAsked)
{
    Load(std::string(kMovedParent) + R"(        component PrefabInstantiator
            SpawnOnAwake = 1
            Prefab = Buoy.pf
object "Idle"
    component PrefabInstantiator
        Prefab = Buoy.pf
)");
    Step(20);
    ASSERT_EQ(Count("Buoy"), 1) << "the idle one makes nothing";
    // (0, 2, 6) under a quarter turn about y at (10, 0, -4): (16, 2, -4).
    const Vector3 p = Find("Buoy")->GetTransform()->GetWorldPosition();
    ExpectNear(p, {16.0f, 2.0f, -4.0f}, 1e-4f);
}

TEST_F(InstantiatorTest, IntervalCyclesSpawnAtTheirFrames)
{
    struct Row {
        const char* what;
        std::string lines;
        int updates;
        std::vector<int> expected;
    };
    const std::vector<Row> rows = {
        // One cycle of three, one per update, the first when a second of waiting has run.
        {"defaults", "", 64, {16, 17, 18}},
        {"spawn on awake", "        SpawnOnAwake = 1\n", 32, {1, 2, 3}},
        // Eight updates of start-up delay, then the first cycle at once.
        {"start-up delay", "        SpawnOnAwake = 1\n        StartUpDelay = 0.5\n", 32, {9, 10, 11}},
        // Two cycles of two, a copy every quarter second; the next cycle waits half a second
        // after the last copy of the one before.
        {"spawn interval",
         "        SpawnOnAwake = 1\n        Amount = 2\n        NumOfCycle = 2\n        Interval = 0.5\n"
         "        SpawnInterval = 0.25\n",
         64,
         {4, 8, 19, 23}},
        // With Interval 0 a running cycle counts a cycle in each of its updates: two cycles of two
        // run where three were asked for.
        {"interval 0", "        Amount = 2\n        NumOfCycle = 3\n        Interval = 0\n", 16, {1, 2, 3, 4}},
        {"amount 0", "        SpawnOnAwake = 1\n        Amount = 0\n        NumOfCycle = 0\n", 16, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Load(Spawner("PrefabInstantiatorInterval", row.lines));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(SpawnUpdates(row.updates), row.expected);
    }
}

TEST_F(InstantiatorTest, WithoutACycleCountTheSpawnerNeverStops)
{
    Load(Spawner("PrefabInstantiatorInterval",
                 "        SpawnOnAwake = 1\n        Amount = 1\n        NumOfCycle = 0\n        Interval = 0.25\n"));
    const std::vector<int> at = SpawnUpdates(20 * kStepsPerSecond);
    ASSERT_EQ(at.size(), 80u) << "one every four updates for twenty seconds";
    EXPECT_EQ(at.front(), 1);
    EXPECT_EQ(at.back(), 317);
    EXPECT_EQ(Get<PrefabInstantiatorInterval>("Spawner")->CyclesStarted(), 0u) << "nothing counted";
}

TEST_F(InstantiatorTest, ALongFramePaysWhatItOwesUpToTheCap)
{
    Load(std::string(kMovedParent) + R"(        component PrefabInstantiatorInterval
            SpawnOnAwake = 1
            Prefab = Buoy.pf
            Amount = 100
            SpawnInterval = 0.25
)");
    Step();
    EXPECT_EQ(Count("Buoy"), 0) << "a sixteenth of a second: no copy owed yet";
    harness.Step(1, 1.0f);  // a second in one frame: 1 1/16 s since the cycle began, four copies
    EXPECT_EQ(Count("Buoy"), 4);
    Step(3);  // the sixteenth left over counts toward the next: 4/16 s after the fourth copy
    EXPECT_EQ(Count("Buoy"), 5);
    harness.Step(1, 60.0f);  // a minute owes 240 copies; an update pays the cap
    EXPECT_EQ(Count("Buoy"), 5 + static_cast<int>(PrefabInstantiatorInterval::kMaxSpawnsPerUpdate));
    Step(3);
    EXPECT_EQ(Count("Buoy"), 5 + static_cast<int>(PrefabInstantiatorInterval::kMaxSpawnsPerUpdate))
        << "the whole intervals beyond the cap are dropped, not paid later";
    Step();
    EXPECT_EQ(Count("Buoy"), 6 + static_cast<int>(PrefabInstantiatorInterval::kMaxSpawnsPerUpdate));

    // Every copy stands at the spawner's world position, turned by its local rotation.
    const Quaternion turn = Find("Spawner")->GetTransform()->GetRotation();
    for (GameObject* buoy : All("Buoy")) {
        Transform* t = buoy->GetTransform();
        ExpectNear(t->GetWorldPosition(), {16.0f, 2.0f, -4.0f}, 1e-4f);
        EXPECT_EQ(t->GetRotation(), turn);
    }

    // A cycle's copies end the long frame's payment too: 100 in all, then nothing more.
    for (int i = 0; i < 8; ++i)
        harness.Step(1, 60.0f);
    EXPECT_EQ(Count("Buoy"), 100);
}

// ---- Copies left behind ----

class LeftBehindTest : public InstantiatorTest {
protected:
    void LoadWreck(const std::string& lines, bool pigeons = true)
    {
        Load(std::string(pigeons ? "object \"PigeonManager\"\n    component PigeonManager\n" : "") + R"(
object "Wreck"
    position 4 0 9
    component PrefabInstantiatorOnDestroy
        Prefab = Buoy.pf
)" + lines);
        ASSERT_TRUE(trace.ListenLevel());
    }
    EventRecorder trace{harness};
};

TEST_F(LeftBehindTest, TheCopiesComeAfterTheObjectIsGoneWhereItLastWas)
{
    Random::Generator().seed(7u);
    LoadWreck("        NumOfSpawn = 12\n        RandomAngleRange = 90\n");
    Step(2);
    GameObject* wreck = Find("Wreck");
    wreck->GetTransform()->SetPosition({-6.0f, 0.0f, 30.0f});
    Step();  // its update sees it here
    wreck->Destroy();
    Step();  // gone at the end of this frame; the manager's next update places the copies
    EXPECT_EQ(Find("Wreck"), nullptr);
    EXPECT_EQ(Count("Buoy"), 0);
    Step();
    const std::vector<GameObject*> copies = All("Buoy");
    ASSERT_EQ(copies.size(), 12u);
    float smallest = 10.0f, largest = 0.0f;
    for (GameObject* copy : copies) {
        Transform* t = copy->GetTransform();
        ExpectNear(t->GetWorldPosition(), {-6.0f, 0.0f, 30.0f});
        const Vector3 s = t->GetScale();
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.x, s.z);
        smallest = std::min(smallest, s.x);
        largest = std::max(largest, s.x);
        EXPECT_GE(s.x, 0.5f);
        EXPECT_LE(s.x, 1.5f);
        // A turn about the vertical of at most 45 degrees either way: forward stays ahead.
        const Vector3 f = t->GetForward();
        EXPECT_NEAR(f.y, 0.0f, 1e-5f);
        EXPECT_GE(f.z, std::cos(45.0f * kDegToRad) - 1e-5f);
    }
    EXPECT_LT(smallest, largest) << "each copy draws its own scale";
}

TEST_F(LeftBehindTest, WithoutAnAngleRangeEveryCopyIsUnturned)
{
    LoadWreck("        NumOfSpawn = 3\n        RandomScaleFactor = 0\n");
    Step();
    Find("Wreck")->Destroy();
    Step(2);
    ASSERT_EQ(Count("Buoy"), 3);
    for (GameObject* copy : All("Buoy")) {
        EXPECT_EQ(copy->GetTransform()->GetRotation(), Quaternion{});
        EXPECT_EQ(copy->GetTransform()->GetScale(), (Vector3{1.0f, 1.0f, 1.0f}));
        ExpectNear(copy->GetTransform()->GetWorldPosition(), {4.0f, 0.0f, 9.0f});
    }
}

TEST_F(LeftBehindTest, WithoutAPigeonManagerNothingIsLeftAndOneLineSaysWhy)
{
    LoadWreck("        NumOfSpawn = 3\n", false);
    Step();
    testing::internal::CaptureStderr();
    Find("Wreck")->Destroy();
    Step(4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count("Buoy"), 0);
    EXPECT_NE(err.find("PrefabInstantiatorOnDestroy on \"Wreck\": no object named \"PigeonManager\""),
              std::string::npos)
        << err;
}

TEST_F(LeftBehindTest, ALevelUnloadLeavesNothingAndAHugeCountIsHeld)
{
    testing::internal::CaptureStderr();
    LoadWreck("        NumOfSpawn = 4000000000\n");
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("NumOfSpawn 4000000000 is more than 64; 64 is used"), std::string::npos) << err;
    Find("Wreck")->Destroy();
    Step(2);
    EXPECT_EQ(Count("Buoy"), static_cast<int>(PrefabInstantiatorOnDestroy::kMaxSpawns));

    LoadWreck("        NumOfSpawn = 2\n");
    Step();
    // The next level: unloading this one takes the wreck without play, so nothing is left.
    Load("object \"PigeonManager\"\n    component PigeonManager\n");
    Step(3);
    EXPECT_EQ(Count("Buoy"), 0);
}

// ---- The crew-coloured instantiator ----

class ColourSlotTest : public InstantiatorTest {
protected:
    void LoadBeacon(const std::string& lines)
    {
        Load(R"(
object "Beacon"
    position 3 1 2
    rotation 0.7071068 0 0.7071068 0
    component ObjInstantiator
        ObjToCreate = CrewWisp.pf
)" + lines);
        Step();
        beacon = Get<ObjInstantiator>("Beacon");
        ASSERT_NE(beacon, nullptr);
    }
    // A crew slot filled or emptied, as the ship core announces it.
    static void Announce(ShipEventId id, int slot) { QueueShipEvent(id, ShipEventData(0, 0, 0.0f, slot)); }

    ObjInstantiator* beacon = nullptr;
};

TEST_F(ColourSlotTest, CopiesComeEveryIntervalInTheColourOfAPlayerAboard)
{
    LoadBeacon("        IntervalBtwCreation = 0.5\n        IntervalVariance = 0\n");
    EXPECT_EQ(beacon->IntervalInUse(), 0.5f);
    EXPECT_TRUE(SpawnUpdates(15, "CrewWisp").empty()) << "no player aboard: nothing is made";

    Announce(kShipSlotFilledEvent, 2);  // player 3 comes aboard
    Step(kEventDelay);
    ASSERT_TRUE(beacon->ColourSlot(2));
    // The timer ran on meanwhile: a copy every eight updates, on the interval's own frames.
    const int offset = (16 + kEventDelay) % 8;
    EXPECT_EQ(SpawnUpdates(16, "CrewWisp"), (std::vector<int>{8 - offset, 16 - offset}));
    for (GameObject* wisp : All("CrewWisp")) {
        EXPECT_EQ(wisp->GetRenderer()->GetColor(), (Color{0, 0, 1, 0.1f})) << "blue, faint";
        EXPECT_EQ(wisp->GetTransform()->GetRotation(), Find("Beacon")->GetTransform()->GetWorldRotation());
    }

    // With players 1 and 2 aboard and player 3 gone, each copy takes red or green (the wisps
    // fade out after four seconds, so each is looked at as it comes).
    Announce(kShipSlotFilledEvent, 0);
    Announce(kShipSlotFilledEvent, 1);
    Announce(kShipSlotEmptiedEvent, 2);
    Step(kEventDelay);
    EXPECT_FALSE(beacon->ColourSlot(2));
    std::vector<ObjectHandle> seen;
    int red = 0, green = 0, other = 0;
    for (int i = 0; i < 8 * 40; ++i) {
        Step();
        for (GameObject* wisp : All("CrewWisp")) {
            const ObjectHandle h(wisp);
            if (std::find(seen.begin(), seen.end(), h) != seen.end())
                continue;
            seen.push_back(h);
            const Color c = wisp->GetRenderer()->GetColor();
            (c == ObjInstantiator::SlotColour(0) ? red : c == ObjInstantiator::SlotColour(1) ? green : other)++;
        }
    }
    EXPECT_EQ(red + green + other, 42) << "forty more";
    EXPECT_EQ(other, 2) << "only the two blue ones of before";
    EXPECT_GT(red, 5);
    EXPECT_GT(green, 5);
}

TEST_F(ColourSlotTest, TheIntervalIsDrawnOnceInItsRangeAndALongFramePaysUpToTheCap)
{
    Random::Generator().seed(99u);
    float lowest = 10.0f, highest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        LoadBeacon("");  // the defaults: 2 s +- 0.5
        const float interval = beacon->IntervalInUse();
        EXPECT_GE(interval, 1.5f);
        EXPECT_LE(interval, 2.5f);
        lowest = std::min(lowest, interval);
        highest = std::max(highest, interval);
        Step(80);
        EXPECT_EQ(beacon->IntervalInUse(), interval) << "not drawn again";
    }
    EXPECT_LT(highest - lowest, 1.0f + 1e-6f);
    EXPECT_GT(highest - lowest, 0.1f) << "each start draws its own";

    LoadBeacon("        IntervalBtwCreation = 0.125\n        IntervalVariance = 0\n");
    beacon->SetColourSlot(3, true);
    harness.Step(1, 1.0f);  // the frame's 15/16 s and the sixteenth before: eight intervals
    EXPECT_EQ(Count("CrewWisp"), 8);
    harness.Step(1, 3.0f);  // 24 intervals, more than an update makes
    EXPECT_EQ(Count("CrewWisp"), 8 + static_cast<int>(ObjInstantiator::kMaxCreationsPerUpdate));
    EXPECT_EQ(All("CrewWisp").front()->GetRenderer()->GetColor(), (Color{1, 1, 0, 0.1f})) << "yellow";
}

}  // namespace
