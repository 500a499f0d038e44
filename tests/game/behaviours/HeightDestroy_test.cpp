// DestroyOnAir and DestroyOnWater: an object whose world height passes the limit gets its
// feedback once, stops emitting and is destroyed, at once or after its delay.
#include "game/behaviours/DestroyOnAir.h"
#include "game/behaviours/DestroyOnWater.h"

#include <limits>
#include <string>

#include "BehaviourScene.h"

namespace {

class HeightDestroyTest : public BehaviourScene {
protected:
    // One object "Float" at a local position, with the component and its properties and an
    // emitter, under a "Holder" root (holder: its lines).
    void LoadFloat(const std::string& component, const std::string& properties, const Vector3& at,
                   const std::string& holder = "")
    {
        Load("object \"Holder\"\n" + holder + "    object \"Float\"\n        position " + std::to_string(at.x) +
             " " + std::to_string(at.y) + " " + std::to_string(at.z) + "\n        component " + component + "\n" +
             properties + "        component ParticleSystem\n            EmitRate = 0.1\n");
    }
};

TEST_F(HeightDestroyTest, TheLimitItselfDoesNotCountTable)
{
    struct Case {
        const char* component;
        const char* properties;
        float height;
        bool destroyed;
    };
    const Case cases[] = {
        {"DestroyOnWater", "", -0.5f, false},    // the default MinY
        {"DestroyOnWater", "", -0.5001f, true},
        {"DestroyOnWater", "", 0.0f, false},
        {"DestroyOnAir", "", 1000.0f, false},    // the default MaxY
        {"DestroyOnAir", "", 1000.001f, true},
        {"DestroyOnAir", "            MaxY = 5\n", 5.5f, true},
        {"DestroyOnWater", "            MinY = 2\n", 1.5f, true},
        {"DestroyOnWater", "            MinY = 2\n", 2.5f, false},
    };
    for (const Case& c : cases) {
        LoadFloat(c.component, c.properties, Vector3{0.0f, c.height, 0.0f});
        Step(3);
        EXPECT_EQ(Find("Float") == nullptr, c.destroyed) << c.component << " at " << c.height;
    }
}

TEST_F(HeightDestroyTest, TheWorldHeightCountsNotTheLocalOne)
{
    // The holder turned 90 degrees about z: the float's local +x points up in the world.
    LoadFloat("DestroyOnAir", "            MaxY = 1\n", Vector3{0.5f, 0.0f, 0.0f}, "    rotation 0.7071068 0 0 0.7071068\n");
    Step(3);
    ASSERT_NE(Find("Float"), nullptr) << "world height 0.5";
    Find("Float")->GetTransform()->SetPosition(Vector3{1.5f, 0.0f, 0.0f});
    Step();  // the world matrix is rebuilt at the end of this frame
    Step();
    EXPECT_EQ(Find("Float"), nullptr) << "world height 1.5";
}

TEST_F(HeightDestroyTest, FeedbackOnceAtTheWorldPositionEmitterStopsDestroyedAfterTheDelay)
{
    LoadFloat("DestroyOnWater", "            OnDestroyFeedback = Splash.pf\n            DestroyDelay = 0.25\n",
              Vector3{1.0f, -1.0f, 0.0f}, "    position 3 0 -2\n");
    Step();  // triggered in its first update: world y -1
    auto* water = Get<DestroyOnWater>("Float");
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->IsTriggered());
    EXPECT_EQ(Count("Splash"), 1);
    EXPECT_EQ(Find("Float")->GetParticleSystem()->m_emitRate, std::numeric_limits<float>::max());
    Step();  // the splash's own transform is placed: world (4, -1, -2)
    const Vector3 at = Find("Splash")->GetTransform()->GetWorldPositionCached();
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.y, -1.0f);
    EXPECT_FLOAT_EQ(at.z, -2.0f);
    // The delay counts from the update after the trigger: 0.25 s is four updates, so the float
    // goes at the end of the fourth update after the one that triggered.
    Step(2);
    ASSERT_NE(Find("Float"), nullptr);
    Step();
    EXPECT_EQ(Find("Float"), nullptr);
    EXPECT_EQ(Count("Splash"), 1) << "triggered once, though the float stayed under the water";
}

TEST_F(HeightDestroyTest, WithoutAParticleSystemItStillTriggers)
{
    Load(R"(
object "Stone"
    position 0 -3 0
    component DestroyOnWater
        OnDestroyFeedback = Splash.pf
)");
    Step(2);
    EXPECT_EQ(Find("Stone"), nullptr);
    EXPECT_EQ(Count("Splash"), 1);
}

}  // namespace
