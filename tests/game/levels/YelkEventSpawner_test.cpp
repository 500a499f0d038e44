// The level-event spawner: when it compiles its templates and in what order it places them, where
// the events land for a seed, the world centre and bounds round them, the steps of the intro tour
// that each event gets, the ship brought in at its start point, and the countdowns.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "LevelEventsFixture.h"
#include "engine/core/Random.h"
#include "game/GameRand.h"
#include "game/levels/EventPlacement.h"
#include "game/levels/YelkEventSpecs.h"
#include "game/levels/YelkShipStartPoint.h"
#include "game/scenarios/EventCounterScenario.h"
#include "game/scenarios/LookAtScenario.h"
#include "game/scenarios/TimerScenario.h"
#include "game/scenarios/TransformScenario.h"

namespace {

class YelkEventSpawnerTest : public LevelEventsFixture {
protected:
    // A spawner that generates when it compiles, with no ship, over the given templates.
    void LoadSpawner(const std::string& properties, const std::string& templates, const std::string& more = "")
    {
        Load("object \"EventSpawner\"\n"
             "    component YelkEventSpawner\n"
             "        SpawnOnCompile = 1\n"
             "        PlayerShipSpawnDelay = 0\n" +
             properties + templates + more);
    }
};

TEST_F(YelkEventSpawnerTest, CompilesInStartAfterItsDelayOrNever)
{
    struct Case {
        int delay;
        int compiledAfter;  // updates; -1: never
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{1, 1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.delay);
        LoadSpawner("        CompileDelay = " + std::to_string(c.delay) + "\n", Template(2.0f));
        YelkEventSpawner* spawner = nullptr;
        for (int frame = 0; frame < 8; ++frame) {
            RunTo(frame);
            spawner = Spawner();
            ASSERT_NE(spawner, nullptr);
            // Frame 0 runs Start and the first update.
            const bool compiled = c.compiledAfter >= 0 && frame + 1 >= std::max(c.compiledAfter, 1);
            EXPECT_EQ(spawner->IsCompiled(), compiled) << "frame " << frame;
            EXPECT_EQ(WriteProperty(*spawner, "Compiled"), compiled ? "1" : "0");
            EXPECT_EQ(spawner->SpawnedList().size(), compiled ? 1u : 0u) << "generated with SpawnOnCompile";
        }
        EXPECT_EQ(spawner->m_compileDelay, c.delay < 0 ? c.delay : -1);
    }
}

TEST_F(YelkEventSpawnerTest, OrdersLargestFirstKeepingTheTemplateOrderOfEqualRadii)
{
    Load("object \"EventSpawner\"\n"
         "    component YelkEventSpawner\n" +
         Template(2.0f) + Template(5.0f, "            Difficulty = 3\n            NonRepeatable = 1\n") +
         "    object \"NoSuchEventPrefab\"\n"
         "        component YelkEventSpecs\n"
         "    object \"WanderPoint\"\n" +  // no specs: not a template
         Template(5.0f, "            FaceWorldCenter = 1\n            IntroLookAt = A\n            IntroLookFrom = B\n"));
    RunTo(0);
    YelkEventSpawner* spawner = Spawner();
    ASSERT_NE(spawner, nullptr);
    const auto& compiled = spawner->CompiledList();
    ASSERT_EQ(compiled.size(), 3u);
    EXPECT_EQ(compiled[0].prefabName, "WanderPoint.pf");
    EXPECT_EQ(compiled[0].prefabHash, HashName("WanderPoint.pf"));
    EXPECT_EQ(compiled[1].difficulty, 3);
    EXPECT_TRUE(compiled[1].nonRepeatable);
    EXPECT_TRUE(compiled[2].faceWorldCenter);
    EXPECT_EQ(compiled[2].introLookAt, "A");
    EXPECT_EQ(compiled[2].introLookFrom, "B");
    EXPECT_TRUE(spawner->OrderList().empty()) << "no SpawnOnCompile: nothing ordered yet";
    YelkEventSpawner::OrderByRadius(*spawner);
    EXPECT_EQ(spawner->OrderList(), (std::vector<uint32_t>{1, 2, 0}));

    // Only left-out templates: nothing compiled, and a value read from a file does not say else.
    Load("object \"EventSpawner\"\n"
         "    component YelkEventSpawner\n"
         "        Compiled = 1\n"
         "    object \"NoSuchEventPrefab\"\n"
         "        component YelkEventSpecs\n");
    RunTo(0);
    EXPECT_FALSE(Spawner()->IsCompiled());
    EXPECT_EQ(WriteProperty(*Spawner(), "Compiled"), "0");
}

// The instances stand where the placement puts their circles for the seed, under the level root.
TEST_F(YelkEventSpawnerTest, EventsLandOnTheirCirclesForASeed)
{
    const std::vector<std::vector<float>> cases = {{4.0f}, {3.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, {6.0f, 1.0f, 5.0f, 2.0f, 3.0f}};
    for (uint32_t seed : {1u, 2024u}) {
        for (const auto& radii : cases) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << radii.size() << " events");
            std::string templates;
            for (float r : radii)
                templates += Template(r);
            LoadSpawner("        LevelName = Sea\n", templates);
            Random::Generator().seed(seed);
            RunTo(0);
            YelkEventSpawner* spawner = Spawner();
            ASSERT_NE(spawner, nullptr);

            std::vector<float> ordered = radii;
            std::stable_sort(ordered.begin(), ordered.end(), std::greater<>());
            Random::Generator().seed(seed);
            EventPlacement expected(ordered.size());
            for (float r : ordered)
                expected.Place(r);

            const std::vector<GameObject*> spawned = Spawned(*spawner);
            ASSERT_EQ(spawned.size(), radii.size());
            for (std::size_t i = 0; i < spawned.size(); ++i) {
                ASSERT_NE(spawned[i], nullptr);
                EXPECT_EQ(spawned[i]->GetTransform()->GetParentObject(), Find("Sea"));
                const PlacedCircle& circle = expected.Circles()[i];
                ExpectNear(WorldPosition(spawned[i]), {circle.x, 0.0f, circle.z}, 1e-4f);
            }
            if (radii.size() == 1)
                ExpectNear(WorldPosition(spawned[0]), {0.0f, 0.0f, 0.0f});
            if (radii.size() == 2) {
                EXPECT_NEAR(Horizontal(WorldPosition(spawned[0]), WorldPosition(spawned[1])), 5.0f, 1e-4f);
            }
            if (radii.size() == 3) {
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(Horizontal(WorldPosition(spawned[i]), WorldPosition(spawned[(i + 1) % 3])), 2.0f, 1e-4f);
            }
            EXPECT_TRUE(spawner->OrderList().empty());
        }
    }
}

TEST_F(YelkEventSpawnerTest, TheBoundsEncloseTheEventsRoundTheirCentre)
{
    // One event of radius 50: centre at the origin, extent 50, bounds 60 and 160 (the outer one
    // includes the inner offset). The inner object is in the scene, the outer one is made.
    LoadSpawner("        InnerBoundObjectName = Inner\n"
                "        OuterBoundObjectName = Outer\n"
                "        InnerBoundOffset = 10\n"
                "        OuterBoundOffset = 100\n"
                "        BoundMaskLayer = 8\n"
                "        SpecialBoundPrefab = WanderPoint.pf\n",
                Template(50.0f),
                "object \"Inner\"\n"
                "    position 7 3 -9\n"
                "object \"OutroCineEvt\"\n"
                "    component EventCounterScenario\n");
    RunTo(0);
    YelkEventSpawner* spawner = Spawner();
    for (const auto& [name, radius] : {std::pair{"Inner", 60.0f}, std::pair{"Outer", 160.0f}}) {
        SCOPED_TRACE(name);
        GameObject* bound = Find(name);
        ASSERT_NE(bound, nullptr);
        ExpectNear(WorldPosition(bound), {0.0f, 0.0f, 0.0f});
        Collision3D* collider = bound->GetCollision3D();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->GetType(), kColliderSphere);
        EXPECT_FLOAT_EQ(collider->m_dimensions.x, radius);
        EXPECT_EQ(collider->GetMaskLayer(), 8);
    }
    EXPECT_EQ(Find("Outer")->GetTransform()->GetParentObject(), Find("GeneratedLevel"));
    EXPECT_EQ(Count("WanderPoint"), 3) << "the template, the event and the special prefab";
    EXPECT_EQ(Get<EventCounterScenario>("OutroCineEvt")->m_eventNumberTarget, 1);

    // Two events of radii 3 and 2: the centre halfway between theirs, the extent 2.5 + 3. The
    // second faces the centre, whichever side of it the centre lies.
    for (uint32_t seed = 0; seed < 8; ++seed) {
        SCOPED_TRACE(seed);
        LoadSpawner("        InnerBoundObjectName = Inner\n", Template(3.0f) + Template(2.0f, "            FaceWorldCenter = 1\n"));
        Random::Generator().seed(seed);
        RunTo(0);
        spawner = Spawner();
        const std::vector<GameObject*> spawned = Spawned(*spawner);
        ASSERT_EQ(spawned.size(), 2u);
        const Vector3 a = WorldPosition(spawned[0]), b = WorldPosition(spawned[1]);
        const Vector3 centre = (a + b) * 0.5f;
        ExpectNear(spawner->m_generatedWorldCenter, centre, 1e-4f);
        EXPECT_NEAR(Find("Inner")->GetCollision3D()->m_dimensions.x, 5.5f, 1e-4f);
        RunTo(Frame() + 1);
        Vector3 toCentre = centre - b;
        toCentre = toCentre.Normalized();
        const Vector3 forward = spawned[1]->GetTransform()->GetForward();
        EXPECT_NEAR(Vector3::Dot(forward, toCentre), 1.0f, 1e-4f) << "faces the centre";
        EXPECT_NEAR(Vector3::Dot(spawned[0]->GetTransform()->GetForward(), {0.0f, 0.0f, 1.0f}), 1.0f, 1e-6f)
            << "without FaceWorldCenter it keeps its heading";
    }

    // No bound names: no centre, no turn, no special prefab.
    LoadSpawner("        GeneratedWorldCenter = 1 2 3\n        SpecialBoundPrefab = WanderPoint.pf\n",
                Template(3.0f) + Template(2.0f, "            FaceWorldCenter = 1\n"));
    RunTo(1);
    ExpectNear(Spawner()->m_generatedWorldCenter, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Count("WanderPoint"), 4) << "two templates, two events";
    EXPECT_NEAR(Spawned(*Spawner())[1]->GetTransform()->GetForward().z, 1.0f, 1e-6f);
}

// Three events without named intro points: each gets a look-at point at its root, a look-from
// point IntroDefaultOffset above it, and an object of its own with the timer, move and turn of its
// stop, chained by name from the opening blend's delay to the last stop's delay.
TEST_F(YelkEventSpawnerTest, EachEventGetsItsStopOfTheIntroChain)
{
    LoadSpawner("        IntroEventInterval = 0.5\n"
                "        IntroTransitInterval = 2\n"
                "        IntroLookAtInterval = 0.75\n"
                "        IntroRelativeOffset = 30 12\n",
                Template(3.0f) + Template(2.0f) + Template(1.0f));
    RunTo(0);
    YelkEventSpawner* spawner = Spawner();
    const std::vector<GameObject*> spawned = Spawned(*spawner);
    ASSERT_EQ(spawned.size(), 3u);
    std::string trigger = "IntroCineEvtStartDelay";
    Vector3 previousPoint{};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const std::string g = "IntroCineEvt" + std::to_string(k);
        GameObject* lookAt = Find((g + "LookAt").c_str());
        GameObject* lookFrom = Find((g + "LookFrom").c_str());
        ASSERT_NE(lookAt, nullptr);
        ASSERT_NE(lookFrom, nullptr);
        EXPECT_EQ(lookAt->GetTransform()->GetParentObject(), spawned[k - 1]);
        EXPECT_EQ(lookFrom->GetTransform()->GetParentObject(), spawned[k - 1]);
        ExpectNear(WorldPosition(lookAt), WorldPosition(spawned[k - 1]));
        const Vector3 cameraPoint = WorldPosition(lookAt) + Vector3{0.0f, 25.0f, -5.0f};
        ExpectNear(WorldPosition(lookFrom), cameraPoint);

        GameObject* steps = Find(g.c_str());
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(steps->GetTransform()->GetParentObject(), Find("GeneratedLevel"));
        auto* timer = steps->GetComponent<TimerScenario>();
        auto* move = steps->GetComponent<TransformScenario>();
        auto* turn = steps->GetComponent<LookAtScenario>();
        ASSERT_TRUE(timer && move && turn);
        EXPECT_EQ(std::string(timer->GetScenarioTriggerId()), g);
        EXPECT_EQ(std::string(timer->GetScenarioStringId()), g + "Delay");
        EXPECT_EQ(timer->GetDuration(), 0.5f);
        EXPECT_EQ(std::string(move->GetTargetName()), "IntroCam");
        EXPECT_EQ(std::string(move->GetScenarioTriggerId()), trigger);
        EXPECT_EQ(std::string(move->GetScenarioStringId()), g);
        EXPECT_EQ(move->m_shiftDuration, 2.0f);
        EXPECT_TRUE(move->IsQuadraticShift());
        EXPECT_TRUE(move->IsCircularTranslation());
        ExpectNear(move->m_endPosition, cameraPoint);
        if (k > 1)
            ExpectNear(move->m_startPosition, previousPoint);
        EXPECT_EQ(turn->m_sourceName, "IntroCam");
        EXPECT_EQ(turn->m_targetName, g + "LookAt");
        EXPECT_EQ(turn->m_duration, 0.75f);
        EXPECT_EQ(std::string(turn->GetScenarioTriggerId()), trigger);
        EXPECT_EQ(std::string(turn->GetDeactivationId()), g + "Delay");
        EXPECT_EQ(spawner->CompiledList()[static_cast<std::size_t>(k - 1)].introLookAt, g + "LookAt")
            << "the names are kept in the compiled entry";

        const IntroPathEntry& entry = spawner->IntroPath()[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(entry.lookAt.Get(), lookAt->GetTransform());
        EXPECT_EQ(entry.cameraMove.Resolve(), steps);
        EXPECT_EQ(entry.distance, 30.0f);
        EXPECT_EQ(entry.height, 12.0f);
        trigger = g + "Delay";
        previousPoint = cameraPoint;
    }
    EXPECT_EQ(spawner->FirstCameraMove().Resolve(), Find("IntroCineEvt1"));
    EXPECT_EQ(spawner->LastLookAtName(), "IntroCineEvt3LookAt");
    ASSERT_EQ(spawner->IntroPath().size(), 4u) << "and the closing entry";
    EXPECT_FALSE(spawner->IntroPath()[3].lookAt.IsValid());
    EXPECT_FALSE(spawner->IntroPath()[3].cameraMove.IsValid());
}

// Points the prefab has: the steps found on them keep their own; a found look-from point gives
// the stop its distance and height (negative unless it lies toward +X and +Z of the look-at).
TEST_F(YelkEventSpawnerTest, NamedPointsOfThePrefabAreUsedAndMissingOnesMade)
{
    struct Case {
        const char* lookAt;
        const char* lookFrom;
    };
    // WanderPoint.pf: the root "WanderPoint" and "WanderFloat" 0.3 above it.
    for (const Case c : {Case{"WanderFloat", ""}, Case{"", "WanderFloat"}, Case{"Nowhere", "Elsewhere"}}) {
        SCOPED_TRACE(std::string(c.lookAt) + " / " + c.lookFrom);
        LoadSpawner("        IntroDefaultOffset = 3 4 -12\n",
                    Template(1.0f, std::string("            IntroLookAt = \"") + c.lookAt + "\"\n            IntroLookFrom = \"" +
                                       c.lookFrom + "\"\n"));
        RunTo(0);
        YelkEventSpawner* spawner = Spawner();
        GameObject* instance = Spawned(*spawner)[0];
        const EventSpecEntry& entry = spawner->CompiledList()[0];
        const std::string lookAtName = *c.lookAt ? c.lookAt : "IntroCineEvt1LookAt";
        const std::string lookFromName = *c.lookFrom ? c.lookFrom : "IntroCineEvt1LookFrom";
        EXPECT_EQ(entry.introLookAt, lookAtName);
        EXPECT_EQ(entry.introLookFrom, lookFromName);
        GameObject* lookAt = Find(lookAtName.c_str());
        GameObject* lookFrom = Find(lookFromName.c_str());
        ASSERT_TRUE(lookAt && lookFrom);
        EXPECT_EQ(lookAt->GetTransform()->GetParentObject(), instance);
        EXPECT_EQ(lookFrom->GetTransform()->GetParentObject(), instance);
        const Vector3 offset{3.0f, 4.0f, -12.0f};
        ExpectNear(WorldPosition(lookFrom) - WorldPosition(lookAt), offset);
        const IntroPathEntry& path = spawner->IntroPath()[0];
        if (std::string(c.lookFrom) == "WanderFloat") {
            // The look-at point is made below the found look-from point, less the offset; the
            // found point's distance is signed: dz < 0 here, so negative.
            EXPECT_NEAR(path.distance, -std::hypot(3.0f, 12.0f), 1e-4f);
            EXPECT_NEAR(path.height, 4.0f, 1e-5f);
        } else {
            EXPECT_EQ(path.distance, 125.0f);
            EXPECT_EQ(path.height, 50.0f);
        }
    }
}

// The ship: at the first high-priority start point, else at one GameRand draws, else at the
// origin; its camera pivot turned to the start rotation a frame later; the countdowns.
TEST_F(YelkEventSpawnerTest, TheShipStartsAtThePreferredStartPoint)
{
    const std::string points =
        "    object \"Start A\"\n"
        "        position 10 0 0\n"
        "        component YelkShipStartPoint\n"
        "    object \"Start B\"\n"
        "        position 0 0 20\n"
        "        rotation 0.7071068 0 0.7071068 0\n"
        "        component YelkShipStartPoint\n"
        "            HighPriority = %B%\n"
        "    object \"Start C\"\n"
        "        position -30 0 0\n"
        "        component YelkShipStartPoint\n"
        "            HighPriority = %C%\n";
    struct Case {
        const char* b;
        const char* c;
        const char* expected;  // the start point's name; null: the one drawn
    };
    const std::map<std::string, Vector3> positions = {
        {"Start A", {10.0f, 0.0f, 0.0f}}, {"Start B", {0.0f, 0.0f, 20.0f}}, {"Start C", {-30.0f, 0.0f, 0.0f}}};
    for (const Case k : {Case{"1", "0", "Start B"}, Case{"0", "1", "Start C"}, Case{"1", "1", nullptr},
                         Case{"0", "0", nullptr}}) {
        SCOPED_TRACE(testing::Message() << k.b << k.c);
        std::string text = points;
        text.replace(text.find("%B%"), 3, k.b);
        text.replace(text.find("%C%"), 3, k.c);
        Load("object \"Pivot\"\n"
             "object \"EventSpawner\"\n"
             "    component YelkEventSpawner\n"
             "        SpawnOnCompile = 1\n"
             "        PlayerShipName = WanderPoint\n"
             "        PlayerShipCameraPivot = Pivot\n"
             "        PlayerShipSpawnDelay = 2\n" +
             text);
        GameRand::Seed(7);
        const uint32_t drawn = static_cast<uint32_t>(GameRand::Next()) % 3u;
        GameRand::Seed(7);
        RunTo(0);
        YelkEventSpawner* spawner = Spawner();
        const auto& starts = spawner->StartPoints();
        ASSERT_EQ(starts.size(), 3u) << "registered in their Start";
        EXPECT_EQ(Count("WanderPoint"), 0);
        RunTo(1);
        ASSERT_EQ(Count("WanderPoint"), 1) << "two updates after generating";
        // The first registered start point marked high priority, else the drawn one.
        uint32_t chosen = 0;
        while (chosen < starts.size() && !starts[chosen].highPriority)
            ++chosen;
        if (chosen == starts.size())
            chosen = drawn;
        EXPECT_EQ(spawner->ChosenStartIndex(), chosen);
        const StartPointEntry& start = starts[chosen];
        if (k.expected)
            ExpectNear(start.position, positions.at(k.expected));
        Transform* ship = Find("WanderPoint")->GetTransform();
        ExpectNear(ship->GetPosition(), start.position);
        EXPECT_NEAR(std::fabs(Quaternion::Dot(ship->GetRotation(), start.rotation)), 1.0f, 1e-5f);
        EXPECT_NEAR(Find("Pivot")->GetTransform()->GetRotation().w, 1.0f, 1e-6f) << "not yet";
        RunTo(2);
        EXPECT_NEAR(std::fabs(Quaternion::Dot(Find("Pivot")->GetTransform()->GetRotation(), start.rotation)), 1.0f, 1e-5f);
    }

    // No start point: the origin, the identity, and the pivot left alone.
    Load("object \"Pivot\"\n"
         "    rotation 0 1 0 0\n"
         "object \"EventSpawner\"\n"
         "    component YelkEventSpawner\n"
         "        SpawnOnCompile = 1\n"
         "        PlayerShipName = WanderPoint\n"
         "        PlayerShipCameraPivot = Pivot\n");
    RunTo(4);
    ASSERT_EQ(Count("WanderPoint"), 1);
    ExpectNear(Find("WanderPoint")->GetTransform()->GetPosition(), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Find("WanderPoint")->GetTransform()->GetRotation().w, 1.0f);
    EXPECT_EQ(Find("Pivot")->GetTransform()->GetRotation().x, 1.0f);
    EXPECT_EQ(Spawner()->ChosenStartIndex(), YelkEventSpawner::kNoStartPoint);

    // A countdown armed with 0 never fires.
    Load("object \"EventSpawner\"\n"
         "    component YelkEventSpawner\n"
         "        SpawnOnCompile = 1\n"
         "        PlayerShipName = WanderPoint\n"
         "        PlayerShipSpawnDelay = 0\n");
    RunTo(30);
    EXPECT_EQ(Count("WanderPoint"), 0);
}

}  // namespace
