// The logo screens: FadeLogo's fade in, hold and fade out to its next scene (or its skip scene),
// QuendryLogo's flashes, glow and black fade, Fading's alpha over time, and ToggleGUICursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/render/Renderer.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUIMgr.h"
#include "game/GameFixture.h"
#include "game/menus/FadeLogo.h"
#include "game/menus/Fading.h"
#include "game/menus/QuendryLogo.h"
#include "game/menus/ToggleGUICursor.h"

namespace {

// Runs the logo components frame by frame and compares what they show with times worked out in
// steps of kFrameDt (1/64 s). A test adds its component, sets the fields and only then calls Step,
// so the component starts with those values. StepUntilRequest then drives it to its scene request
// while a callback samples colours and phases after each frame. The image pointers in the two logo
// fixtures stay null when a test asks for no images, so such a test may look only at time and the
// requested scene.
constexpr int kEscape = 0x01;
constexpr int kSpace = 0x39;

// The key helper, the request loop and the frame-to-seconds conversion live here, so the FadeLogo
// and QuendryLogo fixtures count time in the same way. The Fading and cursor tests use this class
// directly.
class LogoScreensTest : public GameFixture {
protected:
    // Presses and releases a key: the release is seen in the second of the two frames.
    void Tap(int key)
    {
        harness.input().Key(key, true);
        Step();
        harness.input().Key(key, false);
        Step();
    }
    // Steps until a scene is asked for; the frames that took (0 when none within limit).
    int StepUntilRequest(int limit, const std::function<void()>& eachFrame = nullptr)
    {
        // Counting starts at 1, which leaves 0 free to mean that the limit ran out.
        for (int i = 1; i <= limit; ++i) {
            Step();
            // The callback runs before the request is looked at, so the frame that asks for the
            // scene is sampled too.
            if (eachFrame)
                eachFrame();
            if (!RequestedScene().empty())
                return i;
        }
        return 0;
    }
    float Seconds(int frames) const { return static_cast<float>(frames) * kFrameDt; }
};

// ---- FadeLogo ----------------------------------------------------------------------------------

class FadeLogoTest : public LogoScreensTest {
protected:
    FadeLogo* MakeCard(bool withImage = true)
    {
        // The image is added before the FadeLogo, so it is already on the object when the logo
        // starts in the next Step.
        GameObject* card = GetSceneMgr()->CreateObject("Card");
        if (withImage)
            image = card->AddComponent<GUIImageComp>();
        FadeLogo* logo = card->AddComponent<FadeLogo>();
        logo->m_nextSceneName = "next.scn";
        return logo;
    }
    float Alpha() const { return image->GetColor().a; }

    GUIImageComp* image = nullptr;
};

TEST_F(FadeLogoTest, FadesInHoldsFadesOutAndLoadsTheNextScene)
{
    FadeLogo* logo = MakeCard();
    // A tint other than white shows that the start replaces the whole colour and not just the
    // alpha.
    image->SetColor(Color{0.2f, 0.4f, 0.6f, 1.0f});
    Step();
    EXPECT_EQ(image->GetColor(), (Color{1.0f, 1.0f, 1.0f, kFrameDt})) << "starts from clear white, first step taken";

    // Times from the start of the first update.
    const int first = harness.frame();
    // Zero stands for "not seen yet" in hold and fadeOut. That works because the sampled times
    // begin at two frames and are never 0.
    float hold = 0.0f, fadeOut = 0.0f, highest = 0.0f;
    const int frames = StepUntilRequest(400, [&] {
        // One update ran before first was read, hence the + 1: in the loop's first frame the
        // difference is 1 and t is 2/64 s.
        const float t = Seconds(harness.frame() - first + 1);
        highest = std::max(highest, Alpha());
        if (!hold && logo->CurrentPhase() == FadeLogo::kHold)
            hold = t;
        if (!fadeOut && logo->CurrentPhase() == FadeLogo::kFadeOut)
            fadeOut = t;
    });
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(hold, 1.0f, 2 * kFrameDt);
    EXPECT_NEAR(fadeOut, 2.0f, 2 * kFrameDt);
    // The + 1 again counts the update made before the loop. Fade in, hold and fade out take about
    // a second apiece, which makes three.
    EXPECT_NEAR(Seconds(frames + 1), 3.0f, 3 * kFrameDt);
    EXPECT_LE(highest, 1.0f + kFrameDt) << "passes 1 by at most one frame's step";
    EXPECT_LE(Alpha(), 0.0f);
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\next.scn");
}

TEST_F(FadeLogoTest, ATimeOfNoLengthIsAnInstantFade)
{
    FadeLogo* logo = MakeCard();
    logo->m_fadeInTime = 0.0f;
    logo->m_stillTime = 0.0f;
    // Less than one frame (0.0156 s), so a single fade-out step takes the alpha from 1 to below 0.
    logo->m_fadeOutTime = 0.01f;
    Step();
    EXPECT_GE(Alpha(), 1.0f) << "opaque on the first update";
    // The phase changes and the first fade-out step share this frame. The scene is asked for in
    // the frame after.
    Step();
    EXPECT_EQ(logo->CurrentPhase(), FadeLogo::kFadeOut) << "the hold of 0 ends in the frame it begins";
    EXPECT_LE(Alpha(), 0.0f);
    Step();
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\next.scn");
}

TEST_F(FadeLogoTest, ASkipDuringTheHoldFadesOutAtOnceToTheSkipScene)
{
    FadeLogo* logo = MakeCard();
    logo->m_fadeInTime = 0.1f;
    logo->m_stillTime = 5.0f;
    // 20 frames are 0.31 s: past the 0.1 s fade in and far from the end of the 5 s hold.
    Step(20);
    ASSERT_EQ(logo->CurrentPhase(), FadeLogo::kHold);
    const float before = Alpha();
    Tap(kEscape);
    EXPECT_EQ(logo->CurrentPhase(), FadeLogo::kFadeOut);
    // Tap runs two frames, yet just one step of 1/64 is gone: the press left the hold alone and
    // the release started the fade.
    EXPECT_FLOAT_EQ(Alpha(), before - kFrameDt) << "the fade-out began in the skip's frame";
    EXPECT_EQ(logo->m_nextSceneName, "mainmenu.scn");

    logo->m_skipSceneName = "elsewhere.scn";  // a second skip would pick this up
    Step(20);
    logo->m_skipSceneName = "mainmenu.scn";
    Tap(kSpace);  // a second skip during the fade-out changes nothing
    EXPECT_EQ(logo->m_nextSceneName, "mainmenu.scn");
    EXPECT_GT(StepUntilRequest(120), 0);
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\mainmenu.scn");
}

TEST_F(FadeLogoTest, WithoutAnImageTimeStillDrivesThePhases)
{
    // No image is made, so the fixture's pointer is null and Alpha() must not be called here.
    MakeCard(false);
    const int frames = StepUntilRequest(400);
    EXPECT_NEAR(Seconds(frames), 3.0f, 4 * kFrameDt);
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\next.scn");
}

// ---- QuendryLogo -------------------------------------------------------------------------------

class QuendryLogoTest : public LogoScreensTest {
protected:
    QuendryLogo* MakeLogo(bool withImages = true)
    {
        QuendryLogo* logo = Add<QuendryLogo>("Studio Logo");
        logo->m_nextScene = "title.scn";
        if (withImages) {
            // The glow starts hidden and the logo black, so the first flash shows as a change in
            // both. The overlay starts clear and sits outside the logo's own object.
            glow = AddUnder<GUIImageComp>(logo->GetGameObject(), "Logo_glow");
            glow->SetActive(false);
            image = AddUnder<GUIImageComp>(logo->GetGameObject(), "Logo");
            image->SetColor(Color{0.0f, 0.0f, 0.0f, 1.0f});
            overlay = Add<GUIImageComp>("black_overlay");
            overlay->SetColor(Color{0.0f, 0.0f, 0.0f, 0.0f});
        }
        return logo;
    }

    GUIImageComp* glow = nullptr;
    GUIImageComp* image = nullptr;
    GUIImageComp* overlay = nullptr;
};

// The defaults give a toggle every 0.2 s: lit at 0.2, 0.6, 1.0 and 1.4, dark at 0.4, 0.8 and 1.2,
// and the end at 1.6. The glow then needs 1 / 0.5 = 2 s and the black 1 s, which gives 3.6 and
// 4.6. As 0.2 s is 12.8 frames, changes fall on whole frames and the tolerances widen along the
// sequence.
TEST_F(QuendryLogoTest, FlashesFadesTheGlowThenTheSceneWithTheDefaults)
{
    QuendryLogo* logo = MakeLogo();
    std::vector<float> lit, dark;
    float flashingEnds = 0.0f, glowGone = 0.0f;
    bool wasLit = false;
    const int frames = StepUntilRequest(400, [&] {
        const float t = Seconds(harness.frame() - 1);  // the first update is in frame 2
        const bool isLit = image->GetColor() == Color{1.0f, 1.0f, 1.0f, 1.0f};
        // Only a change is recorded, so each list holds the moments a phase began and not every
        // frame spent in it.
        if (isLit != wasLit)
            (isLit ? lit : dark).push_back(t);
        wasLit = isLit;
        // While flashing, the glow follows the logo. Afterwards it stays active, since it still
        // has to fade.
        EXPECT_EQ(glow->IsActive(), isLit || !logo->Flashing()) << t;
        if (!flashingEnds && !logo->Flashing())
            flashingEnds = t;
        if (!glowGone && logo->SceneFading())
            glowGone = t;
    });
    ASSERT_GT(frames, 0);
    // One more lit phase than dark ones: the last lit phase ends the flashing instead of turning
    // dark.
    ASSERT_EQ(lit.size(), 4u);
    ASSERT_EQ(dark.size(), 3u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(lit[i], 0.2f + 0.4f * i, 2 * kFrameDt) << "lit " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(dark[i], 0.4f + 0.4f * i, 2 * kFrameDt) << "dark " << i;
    EXPECT_NEAR(flashingEnds, 1.6f, 4 * kFrameDt);
    EXPECT_NEAR(glowGone, 3.6f, 6 * kFrameDt) << "the glow loses 0.5 a second";
    EXPECT_NEAR(Seconds(frames), 4.6f, 10 * kFrameDt) << "and the black gains 1 a second";
    EXPECT_EQ(image->GetColor(), (Color{1.0f, 1.0f, 1.0f, 1.0f})) << "the logo stays lit";
    EXPECT_FLOAT_EQ(glow->GetColor().a, 0.0f);
    EXPECT_EQ(overlay->GetColor(), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\title.scn");
}

TEST_F(QuendryLogoTest, ASkipFadesToBlackInHalfASecondWhileTheLogoFlashesOn)
{
    MakeLogo();
    // 29 frames are 0.45 s, just after the dark toggle at 0.4. The toggle due at 0.6 therefore
    // falls inside the half-second fade.
    Step(29);
    int toggles = 0;
    Color last = image->GetColor();
    harness.input().Key(kEscape, true);
    const int frames = StepUntilRequest(60, [&] {
        // The key goes up after the first frame, so the second one sees the release. That is why
        // one frame is taken off the count below.
        harness.input().Key(kEscape, false);
        if (!(image->GetColor() == last))
            ++toggles;
        last = image->GetColor();
    });
    EXPECT_NEAR(Seconds(frames - 1), 0.5f, 2 * kFrameDt) << "from the release";
    EXPECT_GE(toggles, 1) << "the flashing went on under the black";
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\mainmenu.scn");
}

TEST_F(QuendryLogoTest, NoDarkPhasesLightsOnceAndStopsAtTheNextToggle)
{
    QuendryLogo* logo = MakeLogo();
    logo->m_noOfFlash = 0;
    Step(13);  // 0.203 s
    EXPECT_EQ(image->GetColor(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(logo->Flashing());
    // 26 frames make 0.406 s, past the second toggle at 0.4. With no dark phase left, that toggle
    // ends the flashing and the logo stays white.
    Step(13);
    EXPECT_FALSE(logo->Flashing());
    EXPECT_TRUE(logo->GlowFading());
    EXPECT_EQ(image->GetColor(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(QuendryLogoTest, WithoutItsImagesItStillEndsInTheNextScene)
{
    MakeLogo(false);
    const int frames = StepUntilRequest(400);
    EXPECT_NEAR(Seconds(frames), 4.6f, 10 * kFrameDt);
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\title.scn");
}

// ---- Fading ------------------------------------------------------------------------------------

TEST_F(LogoScreensTest, FadingMovesTheRenderersAlphaLinearlyOrEasingIn)
{
    struct Case {
        const char* what;
        uint32_t tween;
        float atMiddle;  // one second into the two-second fade from 1 to 0.2
    };
    // Halfway, the linear fade is at 1 - 0.8 * 0.5 = 0.6. Easing in squares the half, so it is at
    // 1 - 0.8 * 0.25 = 0.8.
    const Case cases[] = {
        {"linear", Fading::kLinear, 0.6f},
        {"ease in: a quarter of the way at half the time", Fading::kEaseIn, 0.8f},
        {"an unknown type fades linearly", 7, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* plane = GetSceneMgr()->CreateObject("Plane");
        Renderer* renderer = plane->AddComponent<Renderer>();
        ASSERT_NE(renderer, nullptr);
        // The alpha of 0.9 differs from the fade's start alpha of 1, so a fade that began too
        // early would show.
        renderer->SetColor(Color{0.3f, 0.5f, 0.7f, 0.9f});
        Fading* fading = plane->AddComponent<Fading>();
        fading->m_startTime = 0.5f;
        fading->m_interval = 2.0f;
        fading->m_startAlpha = 1.0f;
        fading->m_endAlpha = 0.2f;
        fading->m_tweenType = c.tween;
        Step(31);  // 0.484 s
        EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.9f) << "untouched before its start time";
        Step(65);  // 1.5 s
        EXPECT_NEAR(renderer->GetColor().a, c.atMiddle, 0.01f);
        // 216 frames in all are 3.4 s, well past the end at 0.5 + 2 = 2.5 s, so the alpha must
        // rest on its end value without overshooting.
        Step(120);
        const Color end = renderer->GetColor();
        EXPECT_FLOAT_EQ(end.a, 0.2f) << "the end alpha";
        EXPECT_EQ((Color{end.r, end.g, end.b, 0.0f}), (Color{0.3f, 0.5f, 0.7f, 0.0f})) << "the colour kept";
        Step(10);
        EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.2f);
        // The plane is removed and a frame run before the next case creates another object of the
        // same name.
        GetSceneMgr()->DestroyObject(plane->m_index);
        Step();
    }
}

TEST_F(LogoScreensTest, FadingWithoutARendererOrALengthDoesNoHarm)
{
    Fading* alone = Add<Fading>("Nothing To Fade");
    alone->m_startTime = 0.0f;
    alone->m_interval = 0.0f;
    alone->m_endAlpha = 0.25f;
    // There is no Renderer to read, so the result is taken from the component's own Alpha(). The
    // interval of 0 must not spoil that value.
    Step(2);
    EXPECT_FLOAT_EQ(alone->Alpha(), 0.25f) << "a fade of no length is at its end at once";
}

// ---- ToggleGUICursor ---------------------------------------------------------------------------

TEST_F(LogoScreensTest, ToggleGUICursorShowsOrHidesBothCursors)
{
    for (bool state : {true, false}) {
        SCOPED_TRACE(state);
        harness.LoadScene("Assets\\Scenes\\InputProbe.scn");  // level start: the GUI's cursor, shown
        GUIImage* cursor = GUIMgr::Instance()->GetCursorImage();
        ASSERT_NE(cursor, nullptr);
        ASSERT_EQ(cursor->active, 1);
        // Drops what the level start recorded, so that the list compared below holds only the
        // switches made by the component.
        harness.input().cursorShown.clear();
        Add<ToggleGUICursor>("Pointer")->m_toggleState = state;
        Step();
        EXPECT_EQ(cursor->active, state ? 1 : 0);
        EXPECT_EQ(InputMgr::Instance().CursorShown(), state);
        // The system cursor is switched only when it differs; the level start hid it.
        EXPECT_EQ(harness.input().cursorShown, state ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

}  // namespace
