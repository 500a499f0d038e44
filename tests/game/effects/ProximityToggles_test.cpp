// The proximity and particle toggles: a prop tree switched off while the current camera is farther
// than its distance and on again, children included, when it comes within it (the same with the
// camera turned 90 degrees), a camera change followed, and a particle system switched on after
// its delay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EffectScene.h"
#include "engine/graphics/particles/ParticleSystem.h"
#include "engine/graphics/render/CameraSystem.h"
#include "game/effects/TimedSetParticleSystem.h"
#include "game/effects/ToggleAllWhenNearCam.h"

namespace {

// A lantern 50 units ahead of the camera "Eye": a post with a lamp below it, whose light the scene
// left off, and the toggle at 30 units.
class NearCamTest : public EffectScene {
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        Load(R"(
object "Eye"
    component Camera
object "Lantern"
    position 0 0 50
    component Renderer
        ShaderType = 0
    component ToggleAllWhenNearCam
        DistToToggle = 30
    object "Lamp"
        position 0 3 0
        component Renderer
            ShaderType = 0
        component Light
            Active = 0
            LightType = 1
)");
    }
    static ToggleAllWhenNearCam* Toggle() { return Get<ToggleAllWhenNearCam>("Lantern"); }
    // Puts the camera at a distance from the lantern along -Z, turned by a yaw, and runs one update.
    void CameraAt(GameObject* eye, float distance, float yawDeg)
    {
        eye->GetTransform()->SetPosition({0.0f, 0.0f, 50.0f - distance});
        eye->GetTransform()->SetEulerAnglesDeg(0.0f, yawDeg, 0.0f);
        Step();
    }
    static bool LanternOn() { return Find("Lantern")->GetRenderer()->IsActive(); }
    static bool LampOn()
    {
        return Find("Lamp")->GetRenderer()->IsActive() && Find("Lamp")->GetComponent<Light>()->IsActive();
    }
};

TEST_F(NearCamTest, TheDistanceIsKeptSquaredAndReadsBackAsWritten)
{
    EXPECT_FLOAT_EQ(Toggle()->GetDistToToggle(), 30.0f);
    EXPECT_FLOAT_EQ(Toggle()->m_distSquared, 900.0f);
}

TEST_F(NearCamTest, TheTreeIsOnWithinTheDistanceAndOffBeyondItWhicheverWayTheCameraFaces)
{
    Step();
    EXPECT_FALSE(Toggle()->IsOn()) << "switched off at start: the camera is 50 away";
    EXPECT_FALSE(LanternOn());
    EXPECT_FALSE(LampOn());
    EXPECT_TRUE(Toggle()->IsActive()) << "the toggle itself keeps running";

    GameObject* eye = Find("Eye");
    for (float yaw : {0.0f, 90.0f}) {
        const std::string what = "camera yaw " + std::to_string(yaw);
        CameraAt(eye, 30.5f, yaw);
        EXPECT_FALSE(Toggle()->IsOn()) << what;
        CameraAt(eye, 30.0f, yaw);  // exactly at the distance counts as near
        EXPECT_TRUE(Toggle()->IsOn()) << what;
        EXPECT_TRUE(LanternOn()) << what;
        EXPECT_TRUE(LampOn()) << what << ": switched on with the lantern, the light the scene left off too";
        CameraAt(eye, 12.0f, yaw);
        EXPECT_TRUE(Toggle()->IsOn()) << what;
        CameraAt(eye, 31.0f, yaw);
        EXPECT_FALSE(Toggle()->IsOn()) << what;
        EXPECT_FALSE(LampOn()) << what;
    }
}

TEST_F(NearCamTest, AnotherCurrentCameraIsFollowedFromTheNextUpdate)
{
    Step();
    ASSERT_FALSE(Toggle()->IsOn());
    GameObject* near = engine().Scene().CreateObject("Near Eye");
    near->GetTransform()->SetPosition({0.0f, 0.0f, 45.0f});
    Camera* camera = near->AddEngineComponent<Camera>();
    Step();
    engine().Cameras().SetCurrentCameraIndex(camera->m_index);
    Step();
    EXPECT_TRUE(Toggle()->IsOn()) << "the near camera is the current one";
    engine().Cameras().SetCurrentCameraIndex(Find("Eye")->GetCamera()->m_index);
    Step();
    EXPECT_FALSE(Toggle()->IsOn()) << "back to the far one";
}

// ---- TimedSetParticleSystem ---------------------------------------------------------------------

class TimedParticlesTest : public GameTest {
protected:
    TimedParticlesTest() : GameTest(0.4f) {}
};

TEST_F(TimedParticlesTest, TheParticleSystemComesOnOnceTheDelayHasPassed)
{
    Load(R"(
object "Flare"
    component ParticleSystem
        Active = 0
    component TimedSetParticleSystem
        StartTime = 1
object "Bare"
    component TimedSetParticleSystem
)");
    ParticleSystem* flare = Find("Flare")->GetParticleSystem();
    auto* timer = Get<TimedSetParticleSystem>("Flare");
    Step(2);  // 0.8 s
    EXPECT_FALSE(flare->IsActive());
    EXPECT_TRUE(timer->IsActive());
    Step();  // 1.2 s
    EXPECT_TRUE(flare->IsActive());
    EXPECT_FALSE(timer->IsActive()) << "it stops itself";
    EXPECT_FALSE(Get<TimedSetParticleSystem>("Bare")->IsActive()) << "without a particle system it only stops";
}

}  // namespace
