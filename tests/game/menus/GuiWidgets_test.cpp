// The GUI widgets: the progress bar's geometry and colours, the fade's alpha over its phases, the
// travelling image's path and the hand-over to the fade and the level loader, and the image kept
// over an object's screen position for known camera set-ups.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gui/GUIImageComp.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/CameraSystem.h"
#include "game/GameFixture.h"
#include "game/behaviours/BehaviourScene.h"
#include "game/levels/LoadScene.h"
#include "game/menus/UIBarProgress.h"
#include "game/menus/UIFadeInOut.h"
#include "game/menus/UIWaypoint.h"
#include "game/menus/WorldToScreenConverter.h"

namespace {

constexpr float kTolerance = 1e-4f;
const Color kNormal{0.2f, 0.8f, 0.3f, 1.0f};
const Color kFlicker{1.0f, 1.0f, 1.0f, 1.0f};
const Color kRegen{0.5f, 1.0f, 0.5f, 1.0f};

void ExpectColor(const Color& got, const Color& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.r, want.r) << what;
    EXPECT_FLOAT_EQ(got.g, want.g) << what;
    EXPECT_FLOAT_EQ(got.b, want.b) << what;
    EXPECT_FLOAT_EQ(got.a, want.a) << what;
}

class GuiWidgetsTest : public GameFixture {
protected:
    // An image at position, scale, with a component of class T beside it (not started yet).
    template <class T>
    T* WithImage(const char* name, Vector2 position, Vector2 scale, GUIImageComp** imageOut = nullptr)
    {
        GUIImageComp* image = Add<GUIImageComp>(name);
        image->SetPosition(position);
        image->SetScale(scale);
        image->SetColor(Color{0.1f, 0.2f, 0.3f, 0.0f});
        if (imageOut)
            *imageOut = image;
        return image->GetGameObject()->AddComponent<T>();
    }
    UIBarProgress* MakeBar(bool byX, GUIImageComp** image)
    {
        UIBarProgress* bar = WithImage<UIBarProgress>("Bar", Vector2{0.5f, 0.9f}, Vector2{0.48f, 0.04f}, image);
        bar->m_scaleByX = byX;
        bar->m_normalColor = kNormal;
        bar->m_flickerColor = kFlicker;
        bar->m_regenColor = kRegen;
        Step();
        return bar;
    }
};

TEST_F(GuiWidgetsTest, TheBarShrinksAlongItsAxisKeepingTheEdgeAtMinPos)
{
    struct Case {
        bool byX;
        float fraction;
        float scaleX, scaleY;
        float posX, posY;
    };
    // MinPos 0.26 and MaxPos 0.74 on either axis; the other coordinate keeps its start value.
    // Fractions outside 0..1 are shown as given (callers keep them in range).
    const Case cases[] = {
        {true, 0.0f, 0.0f, 0.04f, 0.26f, 0.9f},   {true, 0.5f, 0.24f, 0.04f, 0.38f, 0.9f},
        {true, 1.0f, 0.48f, 0.04f, 0.5f, 0.9f},   {true, 1.5f, 0.72f, 0.04f, 0.62f, 0.9f},
        {false, 0.0f, 0.48f, 0.0f, 0.5f, 0.26f},  {false, 0.25f, 0.48f, 0.01f, 0.5f, 0.32f},
        {false, 1.0f, 0.48f, 0.04f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.byX ? "x" : "y") << " fraction " << c.fraction);
        harness.Step();
        GUIImageComp* image = nullptr;
        UIBarProgress* bar = MakeBar(c.byX, &image);
        bar->SetProgress(c.fraction);
        EXPECT_FLOAT_EQ(bar->Progress(), c.fraction);
        EXPECT_NEAR(image->GetScale().x, c.scaleX, kTolerance);
        EXPECT_NEAR(image->GetScale().y, c.scaleY, kTolerance);
        EXPECT_NEAR(image->GetPosition().x, c.posX, kTolerance);
        EXPECT_NEAR(image->GetPosition().y, c.posY, kTolerance);
        bar->GetGameObject()->Destroy();
    }
}

TEST_F(GuiWidgetsTest, AHealOnTheFrameOfADamageShowsTheRegenColourOnceThenTheFlickerGoesOn)
{
    GUIImageComp* image = nullptr;
    UIBarProgress* bar = MakeBar(true, &image);
    ExpectColor(image->GetColor(), kNormal, "normal from the start");
    // The ship's core on a hit, and a heal in the same frame.
    bar->m_flickerTimeLeft = 0.3f;
    bar->m_flickerPeriod = 0.1f;
    bar->m_regenPending = true;
    Step();
    ExpectColor(image->GetColor(), kRegen, "the heal, for one frame");
    EXPECT_FALSE(bar->m_regenPending);
    EXPECT_FLOAT_EQ(bar->m_flickerTimeLeft, 0.3f) << "the flicker waits for that frame";
    // 0.3 s of flicker: bright in the first and last tenth, normal in between.
    int frame = 0;
    while (bar->m_flickerTimeLeft > 0.0f && frame < 64) {
        Step();
        ++frame;
        const float left = bar->m_flickerTimeLeft;
        const bool bright = left > 0.2f || (left > 0.0f && left < 0.1f);
        const bool calm = left > 0.1f && left < 0.2f;
        if (bright)
            ExpectColor(image->GetColor(), kFlicker, "bright phase");
        if (calm)
            ExpectColor(image->GetColor(), kNormal, "calm phase");
    }
    EXPECT_EQ(frame, 20) << "0.3 s at 1/64 s a frame, the last step clamped to 0";
    ExpectColor(image->GetColor(), kNormal, "normal once the flicker is over");
}

TEST_F(GuiWidgetsTest, TheFadeRisesHoldsAndFallsThenDestroysItsObject)
{
    GUIImageComp* image = nullptr;
    UIFadeInOut* fade = WithImage<UIFadeInOut>("Fade", Vector2{0.5f, 0.5f}, Vector2{1.0f, 1.0f}, &image);
    fade->m_fadeInDuration = 0.5f;
    fade->m_stayDuration = 1.0f;
    fade->m_fadeOutDuration = 0.25f;
    GameObject* object = fade->GetGameObject();
    Step(16);  // a quarter second
    EXPECT_NEAR(image->GetColor().a, 0.5f, kTolerance);
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.1f) << "only the alpha changes";
    EXPECT_FLOAT_EQ(image->GetColor().b, 0.3f);
    Step(16);
    EXPECT_EQ(fade->CurrentPhase(), UIFadeInOut::kStay);
    EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);
    Step(64);
    EXPECT_EQ(fade->CurrentPhase(), UIFadeInOut::kFadeOut);
    EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);
    Step(8);  // half the fade-out
    EXPECT_NEAR(image->GetColor().a, 0.5f, kTolerance);
    Step(7);
    EXPECT_EQ(FindGameObject("Fade"), object);
    EXPECT_EQ(fade->CurrentPhase(), UIFadeInOut::kFadeOut);
    Step();  // the fade-out ends: the object (and the component with it) goes at the frame's end
    EXPECT_EQ(FindGameObject("Fade"), nullptr) << "destroyed at the end of the frame its fade-out ended";
}

TEST_F(GuiWidgetsTest, AFadeThatKeepsItsObjectStaysTransparentAndAFadeOfNoLengthIsInstant)
{
    GUIImageComp* image = nullptr;
    UIFadeInOut* fade = WithImage<UIFadeInOut>("Fade", Vector2{0.5f, 0.5f}, Vector2{1.0f, 1.0f}, &image);
    fade->m_fadeInDuration = 0.0f;
    fade->m_stayDuration = 0.5f;
    fade->m_fadeOutDuration = 0.0f;
    fade->m_destroyOnComplete = false;
    Step();
    EXPECT_EQ(fade->CurrentPhase(), UIFadeInOut::kStay);
    EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f) << "opaque at once, not an endless alpha";
    Step(32);
    EXPECT_EQ(fade->CurrentPhase(), UIFadeInOut::kDone);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.0f) << "transparent at once";
    Step(64);
    EXPECT_NE(FindGameObject("Fade"), nullptr);
    EXPECT_EQ(fade->CurrentPhase(), UIFadeInOut::kDone);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.0f);
}

class WaypointTest : public GuiWidgetsTest {
protected:
    UIWaypoint* MakeWaypoint(GUIImageComp** image)
    {
        UIWaypoint* waypoint = WithImage<UIWaypoint>("Arrow", Vector2{0.0f, 0.0f}, Vector2{0.1f, 0.1f}, image);
        waypoint->m_movingSpeed = 0.5f;
        waypoint->m_delayStart = 0.25f;
        waypoint->m_minMapTime = 2.0f;
        return waypoint;
    }
    UIFadeInOut* MakeFadeOut()
    {
        UIFadeInOut* fade = WithImage<UIFadeInOut>("FadeOut", Vector2{0.5f, 0.5f}, Vector2{1.0f, 1.0f});
        fade->m_fadeInDuration = 0.5f;
        fade->SetActive(false);
        return fade;
    }
};

TEST_F(WaypointTest, TheImageTravelsItsPathAtItsSpeedThenStartsTheFadeAndSetsTheLoaderDelay)
{
    GUIImageComp* image = nullptr;
    UIWaypoint* waypoint = MakeWaypoint(&image);
    waypoint->m_waypoint1 = Vector2{0.5f, 0.0f};  // 1 s at 0.5 a second
    waypoint->m_waypoint2 = Vector2{0.5f, 0.0f};  // the same point: no time, no movement
    waypoint->m_waypoint3 = Vector2{0.5f, 0.5f};  // 1 s more
    waypoint->m_waypoint4 = Vector2{UIWaypoint::kUnsetCoordinate, UIWaypoint::kUnsetCoordinate};
    waypoint->m_waypoint5 = Vector2{0.9f, 0.9f};  // after the end of the path: ignored
    waypoint->m_minMapTime = 3.0f;
    UIFadeInOut* fade = MakeFadeOut();
    LoadScene* loader = Add<LoadScene>("loadscene");
    loader->m_delay = 100.0f;  // so that it waits for the whole test
    Step();

    const std::vector<UIWaypoint::PathPoint>& path = waypoint->Path();
    ASSERT_EQ(path.size(), 5u) << "start, three points, and the hold up to MinMapTime";
    const float times[] = {0.25f, 1.25f, 1.25f, 2.25f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(path[i].time, times[i], kTolerance) << i;
    EXPECT_FLOAT_EQ(path[4].time, 3.0f) << "the hold up to MinMapTime";
    EXPECT_EQ(path[4].position, path[3].position);
    EXPECT_NEAR(loader->m_delay, 3.55f, kTolerance) << "the path, the fade-in and a margin";

    // Not moving before DelayStart, then along the first segment, then down the third.
    Step(15);  // 16 updates: 0.25 s
    EXPECT_EQ(image->GetPosition(), (Vector2{0.0f, 0.0f}));
    Step(32);  // 0.75 s: half a second of travel
    EXPECT_NEAR(image->GetPosition().x, 0.25f, kTolerance);
    EXPECT_NEAR(image->GetPosition().y, 0.0f, kTolerance);
    Step(48);  // 1.5 s: a quarter second down the last segment
    EXPECT_NEAR(image->GetPosition().x, 0.5f, kTolerance);
    EXPECT_NEAR(image->GetPosition().y, 0.125f, kTolerance);
    EXPECT_FALSE(fade->IsActive());
    Step(50);  // 2.28 s: holding
    EXPECT_EQ(image->GetPosition(), (Vector2{0.5f, 0.5f})) << "the hold keeps it on the last point";
    Step(47);  // 3.02 s: the path is over from the next update
    EXPECT_FALSE(fade->IsActive());
    Step();
    EXPECT_TRUE(fade->IsActive()) << "the fade is switched on once the path is over";
}

TEST_F(WaypointTest, AnEmptyPathHoldsTheImageUntilMinMapTimeAndABadSpeedIsReplaced)
{
    GUIImageComp* image = nullptr;
    UIWaypoint* waypoint = MakeWaypoint(&image);
    image->SetPosition(Vector2{0.3f, 0.4f});
    waypoint->m_movingSpeed = 0.0f;
    waypoint->m_waypoint2 = Vector2{0.9f, 0.9f};  // Waypoint1 unset ends the path before it
    UIFadeInOut* fade = MakeFadeOut();
    Step();
    ASSERT_EQ(waypoint->Path().size(), 2u);
    EXPECT_FLOAT_EQ(waypoint->Path()[1].time, 2.0f);
    EXPECT_EQ(waypoint->Path()[1].position, (Vector2{0.3f, 0.4f}));
    EXPECT_FLOAT_EQ(waypoint->m_movingSpeed, UIWaypoint::kDefaultSpeed);
    Step(128);  // 2 s
    EXPECT_EQ(image->GetPosition(), (Vector2{0.3f, 0.4f})) << "never moves";
    EXPECT_FALSE(fade->IsActive());
    Step(2);
    EXPECT_TRUE(fade->IsActive());
}

TEST_F(WaypointTest, WithoutFadeOutOrLoaderTheImageStillTravels)
{
    GUIImageComp* image = nullptr;
    UIWaypoint* waypoint = MakeWaypoint(&image);
    waypoint->m_waypoint1 = Vector2{0.0f, 0.5f};
    Step(160);
    EXPECT_NEAR(image->GetPosition().y, 0.5f, kTolerance);
}

// A camera at the origin looking along +Z (60 degrees of vertical view), or one turned or moved,
// and an object whose world position the marker follows.
const char* const kCameraScene = R"(
object "Eye"
    position %EYE%
    rotation %TURN%
    component Camera
        FieldOfVision = 60
        NearClipDist = 0.5
        FarClipDist = 300
object "Marker"
    component GUIImageComp
        Position = 0.1 0.1
        Scale = 0.05 0.05
        Texture = blackpixel.png
object "Holder"
    object "Thing"
        position 0 0 10
        component WorldToScreenConverter
            GUIImageObj = Marker
            TriangleColor = 1 0 0 1
)";

class ConverterTest : public BehaviourScene {
protected:
    void LoadWith(const char* eye, const char* turn)
    {
        std::string text = kCameraScene;
        text.replace(text.find("%EYE%"), 5, eye);
        text.replace(text.find("%TURN%"), 6, turn);
        Load(text);
        Step(2);
    }
    // The marker after the thing's parent is placed at world point p.
    Vector2 MarkerFor(Vector3 p)
    {
        Find("Holder")->GetTransform()->SetWorldPosition(Vector3{p.x, p.y, p.z - 10.0f});
        Step(2);
        return Get<GUIImageComp>("Marker")->GetPosition();
    }
};

TEST_F(ConverterTest, TheMarkerSitsWhereTheCameraSeesTheObject)
{
    LoadWith("0 0 0", "1 0 0 0");
    const float top = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);  // the view's top edge at z 10
    struct Case {
        const char* what;
        Vector3 point;
        float x, y;  // NAN: not checked
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, 0.5f, 0.5f},
        {"halfway up", {0, top * 0.5f, 10}, 0.5f, 0.25f},
        {"on the bottom edge", {0, -top, 10}, 0.5f, 1.0f},
        {"above the top edge", {0, top * 2.0f, 10}, 0.5f, -0.5f},
        {"far ahead, straight", {0, 0, 250}, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 at = MarkerFor(c.point);
        EXPECT_NEAR(at.x, c.x, 1e-3f);
        EXPECT_NEAR(at.y, c.y, 1e-3f);
    }
    const Vector2 right = MarkerFor(Vector3{3, 0, 10});
    EXPECT_GT(right.x, 0.5f) << "+X is to the right";
    const Vector2 offLeft = MarkerFor(Vector3{-100, 0, 10});
    EXPECT_LT(offLeft.x, 0.0f) << "off the left edge: outside 0..1, not clamped";
    // Behind the eye the projection mirrors the point: above and behind shows below the centre.
    const Vector2 behind = MarkerFor(Vector3{0, top * 0.5f, -10});
    EXPECT_NEAR(behind.x, 0.5f, 1e-3f);
    EXPECT_NEAR(behind.y, 0.75f, 1e-3f);
}

TEST_F(ConverterTest, AMovedOrTurnedCameraCentresWhatItFaces)
{
    struct Case {
        const char* eye;
        const char* turn;
        Vector3 faced;
    };
    const Case cases[] = {
        {"5 2 0", "1 0 0 0", {5, 2, 20}},
        {"0 0 0", "0.7071068 0 0.7071068 0", {10, 0, 0}},  // a quarter turn toward +X
        {"0 10 0", "0.7071068 0.7071068 0 0", {0, 0, 0}},   // looking straight down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eye);
        harness.Step();
        LoadWith(c.eye, c.turn);
        const Vector2 at = MarkerFor(c.faced);
        EXPECT_NEAR(at.x, 0.5f, 1e-3f);
        EXPECT_NEAR(at.y, 0.5f, 1e-3f);
    }
}

TEST_F(ConverterTest, WithoutACameraOrAnImageNothingMoves)
{
    LoadWith("0 0 0", "1 0 0 0");
    Find("Eye")->GetComponent<Camera>()->SetActive(false);
    Step(2);
    const Vector2 before = Get<GUIImageComp>("Marker")->GetPosition();
    EXPECT_EQ(MarkerFor(Vector3{0, 3, 10}), before);
    Get<WorldToScreenConverter>("Thing")->m_image.SetName("Nobody");
    Find("Eye")->GetComponent<Camera>()->SetActive(true);
    Step(2);
    EXPECT_EQ(MarkerFor(Vector3{0, 0, 10}), before);
}

}  // namespace
