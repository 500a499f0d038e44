// The shipped Widgets scene does what its header says: SPACE takes a fifth off the top bar and
// makes it flicker, the upright bar fills by itself, the arrow travels its route and then starts
// the title's fade, which ends with the title gone, and the marker follows the boat on screen and
// off it at both ends of its run.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/gui/GUIImageComp.h"
#include "game/behaviours/BehaviourScene.h"
#include "game/menus/UIBarProgress.h"
#include "game/menus/UIFadeInOut.h"
#include "game/menus/UIWaypoint.h"

namespace {

constexpr int kKeySpace = 0x39;

class WidgetsSceneTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Widgets.scn");
        ASSERT_NE(Find("Boat"), nullptr) << "the scene loaded";
        Step();
    }
};

TEST_F(WidgetsSceneTest, SpaceEmptiesTheTopBarAFifthAtATimeAndTheUprightBarFillsByItself)
{
    UIBarProgress* bar = Get<UIBarProgress>("Bar Fill");
    ASSERT_NE(bar, nullptr);
    GUIImageComp* fill = Get<GUIImageComp>("Bar Fill");
    EXPECT_FLOAT_EQ(bar->Progress(), 1.0f);
    Press(kKeySpace);
    EXPECT_NEAR(bar->Progress(), 0.8f, 1e-5f);
    EXPECT_NEAR(fill->GetScale().x, 0.48f * 0.8f, 1e-5f);
    EXPECT_NEAR(fill->GetPosition().x, 0.26f + 0.24f * 0.8f, 1e-5f) << "the left end stays at 0.26";
    EXPECT_FLOAT_EQ(fill->GetColor().r, 1.0f) << "flickering white";
    for (int i = 0; i < 4; ++i)
        Press(kKeySpace);
    EXPECT_NEAR(bar->Progress(), 0.0f, 1e-5f);
    Press(kKeySpace);
    EXPECT_FLOAT_EQ(bar->Progress(), 1.0f) << "from empty back to full";

    UIBarProgress* tall = Get<UIBarProgress>("Tall Bar Fill");
    ASSERT_NE(tall, nullptr);
    const float before = tall->Progress();
    Step(8);
    EXPECT_NE(tall->Progress(), before) << "the upright bar moves by itself";
    const float top = Get<GUIImageComp>("Tall Bar Fill")->GetPosition().y;
    const float height = Get<GUIImageComp>("Tall Bar Fill")->GetScale().y;
    EXPECT_NEAR(top + height * 0.5f, 0.8f, 1e-4f) << "its bottom edge stays at 0.8";
}

TEST_F(WidgetsSceneTest, TheArrowTravelsItsRouteThenTheTitleFadesInAndOutAndIsGone)
{
    GUIImageComp* arrow = Get<GUIImageComp>("Route Arrow");
    UIFadeInOut* title = Get<UIFadeInOut>("FadeOut");
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->IsActive());
    Step(16);  // about 1 s: on the first leg, moving right
    EXPECT_GT(arrow->GetPosition().x, 0.2f);
    EXPECT_FLOAT_EQ(arrow->GetPosition().y, 0.2f);
    Step(64);  // about 5 s: resting on the last point
    EXPECT_NEAR(arrow->GetPosition().x, 0.08f, 1e-4f);
    EXPECT_NEAR(arrow->GetPosition().y, 0.3f, 1e-4f);
    Step(4);
    EXPECT_TRUE(title->IsActive());
    Step(4);
    EXPECT_GT(Get<GUIImageComp>("FadeOut")->GetColor().a, 0.0f) << "fading in";
    Step(70);  // 4 s of fade
    EXPECT_EQ(Find("FadeOut"), nullptr);
}

TEST_F(WidgetsSceneTest, TheMarkerFollowsTheBoatOnScreenAndOffBothEdges)
{
    GUIImageComp* marker = Get<GUIImageComp>("Marker");
    ASSERT_NE(marker, nullptr);
    float lowest = 1.0f, highest = 0.0f;
    int onScreen = 0;
    for (int frame = 0; frame < 16 * kStepsPerSecond; ++frame) {
        // The marker follows where the boat stood when the frame's updates began.
        Camera* camera = CameraSystem::Instance()->GetCurrentCamera();
        ASSERT_NE(camera, nullptr);
        const Vector3 boat = Find("Boat")->GetTransform()->GetWorldMatrix().GetTranslation();
        const Vector3 want = camera->WorldToScreen(boat);
        Step();
        const Vector2 at = marker->GetPosition();
        EXPECT_NEAR(at.x, want.x, 1e-3f) << frame;
        EXPECT_NEAR(at.y, want.y, 1e-3f) << frame;
        lowest = std::min(lowest, at.x);
        highest = std::max(highest, at.x);
        onScreen += at.x > 0.0f && at.x < 1.0f && at.y > 0.0f && at.y < 1.0f;
    }
    EXPECT_LT(lowest, 0.0f) << "off the left edge";
    EXPECT_GT(highest, 1.0f) << "off the right edge";
    EXPECT_GT(onScreen, 16) << "and on screen in between";
}

}  // namespace
