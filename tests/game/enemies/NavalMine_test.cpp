// Sea mines: how a mine fades in and when it goes off, the blast it leaves, and the spawner that
// drops one into the sea.
#include "game/enemies/NavalMine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ship/ShipScene.h"
#include "game/effects/Effect_TimedScaleFade.h"
#include "game/enemies/MineSpawner.h"
#include "game/enemies/TimedAOEDamage.h"

namespace {

// A mine at the origin (trigger 7.2, detection 20) with the shipped explosion and blast, and the
// game manager's layer pairs (the mine layer 12 meets 1, 3 and 13).
std::string Mine(const std::string& properties = "")
{
    return "object \"GameManager\"\n"
           "    component GameManager\n"
           "object \"Mine\"\n"
           "    component Renderer\n"
           "        MeshPath = Primitives.obj\n"
           "        MeshName = Sphere\n"
           "        Color = 0.4 0.1 0.1 1\n"
           "    component Collision3D\n"
           "        Type = 0\n"
           "        Dimensions = 1 1 1\n"
           "        MaskLayer = 12\n"
           "    component NavalMine\n"
           "        Damage = 7\n"
           "        ExplosionAOE = 12\n"
           "        OnHitFeedback = MineFx.pf\n"
           "        AOEDamage = MineBlast.pf\n" +
           properties +
           "    object \"Mark\"\n"
           "        component TexWaterProjector\n"
           "            Active = 0\n";
}

// A visitor far away on a layer, a box of half-size (hx, 1, 1), with a health of 30.
std::string Visitor(const std::string& name, int layer, float hx = 1.0f)
{
    return "object \"" + name + "\"\n"
           "    position 500 0 0\n"
           "    component Event\n"
           "    component GenericHealth\n"
           "        Health = 30\n"
           "    component Collision3D\n"
           "        Type = 1\n"
           "        Dimensions = " + std::to_string(hx) + " 1 1\n"
           "        MaskLayer = " + std::to_string(layer) + "\n";
}

// A move made between frames reaches the collision pass in the frame after next (the pass reads
// the world matrices of the frame before), so a test steps twice after each move.
class NavalMineTest : public ShipScene {
protected:
    void StartMine(const std::string& extra, const char* listen = "Ship")
    {
        Start(Mine() + extra, listen);
        mine = Get<NavalMine>("Mine");
        ASSERT_NE(mine, nullptr);
    }
    static void Put(const char* name, const Vector3& at, float yawDeg = 0.0f)
    {
        Transform* t = Find(name)->GetTransform();
        t->SetPosition(at);
        t->SetEulerAnglesDeg(0.0f, yawDeg, 0.0f);
    }
    static float Alpha() { return Get<Renderer>("Mine")->GetColor().a; }
    static bool MarkOn() { return Get<TexWaterProjector>("Mark")->IsActive(); }

    NavalMine* mine = nullptr;
};

TEST_F(NavalMineTest, StartsUnseenWithItsColliderAtTheDetectionRange)
{
    StartMine(Visitor("Ship", 1));
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(MarkOn());
    const Collision3D* collider = Get<Collision3D>("Mine");
    EXPECT_EQ(collider->GetDimensions(), (Vector3{20, 20, 20}));
}

TEST_F(NavalMineTest, ThePlayerShipFadesItInByTheNearestPointOfItsHullAndItNeverFadesBack)
{
    StartMine(Visitor("Ship", 1));
    struct Row {
        Vector3 at;
        float yaw;
        float alpha;  // after the step
    };
    // Alpha = (20 - distance to the box) / 12.8.
    const Row rows[] = {
        {{30, 0, 0}, 0, 0.0f},          // out of range: no contact
        {{15, 0, 0}, 0, 0.46875f},      // 14 from the box
        {{10, 0, 0}, 0, 0.859375f},     // 9
        {{15, 0, 0}, 0, 0.859375f},     // farther again: it stays as seen
    };
    for (const Row& row : rows) {
        Put("Ship", row.at, row.yaw);
        Step(2);
        EXPECT_FLOAT_EQ(Alpha(), row.alpha) << row.at.x;
    }
    EXPECT_TRUE(MarkOn());
    EXPECT_FALSE(mine->HasExploded());
}

TEST_F(NavalMineTest, ALongHullIsMeasuredFromItsNearEndInItsOwnFrame)
{
    // A box 10 long either way along its own x, turned to lie along the world z, 25 from the mine:
    // its near end is 15 away, though its centre is beyond the detection range.
    StartMine(Visitor("Ship", 1, 10.0f));
    Put("Ship", {0, 0, 25}, 90.0f);
    Step(2);
    EXPECT_NEAR(Alpha(), 5.0f / 12.8f, 1e-6f);
}

TEST_F(NavalMineTest, TheShipAndEnemiesSetItOffInTriggerRangeAndOtherLayersNever)
{
    struct Row {
        int layer;
        float x;  // the box's centre; its near face is 1 closer
        bool explodes;
        bool fades;
    };
    const Row rows[] = {
        {1, 8.0f, true, false},   {1, 9.0f, false, true},  // 7 and 8 from the box
        {3, 8.0f, true, false},   {3, 9.0f, false, false},
        {13, 8.0f, false, false}, {13, 2.0f, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "layer " << row.layer << " at " << row.x);
        StartMine(Visitor("Ship", row.layer));
        ASSERT_FALSE(HasFatalFailure());
        Put("Ship", {row.x, 0, 0});
        Step(2);
        // An exploding mine is gone at the end of the frame it went off in.
        const bool gone = Find("Mine") == nullptr;
        EXPECT_EQ(gone, row.explodes);
        EXPECT_EQ(Count("MineFx"), row.explodes ? 1 : 0);
        if (!gone) {
            EXPECT_EQ(Alpha() > 0.0f, row.fades);
        }
    }
}

TEST_F(NavalMineTest, TwoHullsInRangeAtOnceGiveOneBlastThatHurtsEachOnce)
{
    testing::internal::CaptureStdout();
    StartMine(Visitor("Ship", 1) + Visitor("Enemy", 3));
    Put("Ship", {8, 0, 0});
    Put("Enemy", {-8, 0, 0});
    Step(2);
    EXPECT_EQ(Find("Mine"), nullptr);
    EXPECT_EQ(Count("MineFx"), 1);
    EXPECT_EQ(Count("MineBlast"), 1);
    const auto* fade = Get<Effect_TimedScaleFade>("MineFx");
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsActive());
    EXPECT_EQ(fade->m_endScale, (Vector3{12, 12, 12}));
    EXPECT_EQ(Get<TimedAOEDamage>("MineBlast")->m_damage, 7.0f);
    EXPECT_EQ(Find("MineBlast")->GetTransform()->GetScale(), (Vector3{12, 12, 12}));
    Step(6);
    EXPECT_EQ(Count("MineBlast"), 0) << "gone a frame after its first";
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Ship")->m_health, 23.0f);
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Enemy")->m_health, 23.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    int hits = 0;
    for (std::size_t at = out.find("Mine exploding hit"); at != std::string::npos;
         at = out.find("Mine exploding hit", at + 1))
        ++hits;
    EXPECT_EQ(hits, 2);
}

TEST_F(NavalMineTest, AMineUnderAParentTakesTheParentWithIt)
{
    StartMine("object \"Raft\"\n" + Visitor("Ship", 1));
    Find("Mine")->GetTransform()->SetParentObject(Find("Raft"));
    Put("Ship", {8, 0, 0});
    Step(3);
    EXPECT_EQ(Find("Raft"), nullptr);
    EXPECT_EQ(Find("Mine"), nullptr);
}

TEST_F(NavalMineTest, ABlastWithALaterStartHurtsOnlyWhatEntersAfterIt)
{
    Start(Visitor("Early", 0) + Visitor("Late", 0) +
              "object \"Blast\"\n"
              "    component Collision3D\n"
              "        Type = 0\n"
              "        Dimensions = 5 5 5\n"
              "        MaskLayer = 0\n"
              "    component TimedAOEDamage\n"
              "        StartTime = 0.25\n",
          "Early");
    Get<TimedAOEDamage>("Blast")->m_damage = 4.0f;
    Put("Early", {1, 0, 0});
    Step(3);
    Put("Late", {1, 0, 0});
    Step(2);
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Early")->m_health, 30.0f);
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Late")->m_health, 26.0f);
    EXPECT_EQ(Find("Blast"), nullptr) << "gone in the frame it passed its start time";
}

// A spawner 5 above the sea at (3, 5, -2) whose ball falls once its check is over.
std::string Spawner(const std::string& own = "")
{
    return "object \"Spawner\"\n"
           "    position 3 5 -2\n"
           "    component Event\n" +
           own +
           "    component MineSpawner\n"
           "        MinePrefab = NavalMine.pf\n"
           "        SplashPrefab = Splash.pf\n"
           "        CheckDuration = 0.25\n"
           "    object \"Drop\"\n"
           "        component Renderer\n"
           "            Active = 0\n"
           "            MeshPath = Primitives.obj\n"
           "            MeshName = Sphere\n"
           "        component RigidBody\n"
           "            Active = 0\n";
}

TEST_F(NavalMineTest, ASpawnerDropsItsBallAfterTheCheckAndPlacesAMineWhereItMeetsTheWater)
{
    Start(Spawner(), "Spawner");
    Step(2);
    EXPECT_FALSE(Get<Renderer>("Drop")->IsActive());
    EXPECT_FLOAT_EQ(Find("Drop")->GetTransform()->GetWorldPosition().y, 5.0f);
    Step(2);
    EXPECT_TRUE(Get<Renderer>("Drop")->IsActive());
    EXPECT_TRUE(Get<RigidBody>("Drop")->IsActive());
    for (int i = 0; i < kStepsPerSecond * 4 && Find("Spawner"); ++i)
        Step();
    EXPECT_EQ(Find("Spawner"), nullptr);
    EXPECT_EQ(Find("Drop"), nullptr);
    ASSERT_EQ(Count("NavalMine"), 1);
    ASSERT_EQ(Count("Splash"), 1);
    const Vector3 at = Find("NavalMine")->GetTransform()->GetWorldPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, -2.0f);
    EXPECT_LE(at.y, 0.0f);
    EXPECT_GT(at.y, -2.0f);
}

TEST_F(NavalMineTest, ABallAlreadyInTheWaterWhenTheCheckEndsPlacesItsMineTheFrameAfter)
{
    Start(Spawner(), "Spawner");
    Find("Spawner")->GetTransform()->SetPosition({3, -1, -2});
    Step(3);  // the check ends in the fourth frame
    EXPECT_TRUE(Get<RigidBody>("Drop")->IsActive());
    EXPECT_EQ(Count("NavalMine"), 0);
    Step();
    EXPECT_EQ(Count("NavalMine"), 1);
}

TEST_F(NavalMineTest, ASpawnerThatKeepsTouchingSomethingGoesWithoutAMine)
{
    Start(Spawner("    component Collision3D\n"
                  "        Type = 0\n"
                  "        Dimensions = 1 1 1\n"
                  "        MaskLayer = 0\n") +
              "object \"Rock\"\n"
              "    position 3 5 -2\n"
              "    component Collision3D\n"
              "        Type = 0\n"
              "        Dimensions = 1 1 1\n"
              "        MaskLayer = 0\n",
          "Spawner");
    Step(2);
    EXPECT_EQ(Find("Spawner"), nullptr);
    Step(kStepsPerSecond * 2);
    EXPECT_EQ(Count("NavalMine"), 0);
}

}  // namespace
