// The transit screens: PelkoTransitScreen's ring of slices, its cover, load icon and reveal with
// their completion action, and FadingTransitScreen's turning reveal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUIScreen.h"
#include "game/GameFixture.h"
#include "game/menus/FadingTransitScreen.h"
#include "game/menus/PelkoTransitScreen.h"

namespace {

// Builds each screen in code, sets its public fields, and advances it by fixed frames of kFrameDt,
// so a phase's progress is a count of frames that can be checked by hand. The first Step after the
// fields are set starts the screen; from then on Play begins a cover or a reveal on the sliced
// one, while the turning one starts from its own flag. Results are read back from the image
// components under the screen and from a counter that onComplete raises.
constexpr float kTolerance = 0.01f;

// Holds what the sliced-screen tests share; the turning reveal's test builds its own screen and
// keeps its own counter.
class TransitScreensTest : public GameFixture {
protected:
    // A screen of 4 slices, 100 pixels of travel, with its load icon; started.
    PelkoTransitScreen* MakeSliced(uint32_t slices = 4)
    {
        PelkoTransitScreen* screen = Add<PelkoTransitScreen>("TransitScreen");
        // The count and distance must be in place before the Step below, which builds the ring
        // from them. Durations and speed may wait until just before Play.
        screen->m_sliceCount = slices;
        screen->m_distance = 100.0f;
        screen->m_scale = Vector2{40.0f, 10.0f};
        loadIcon = AddUnder<GUIImageComp>(screen->GetGameObject(), "LoadOverlay");
        // Neither white nor opaque, so a test can see Play set the icon's colour.
        loadIcon->SetColor(Color{0.5f, 0.5f, 0.5f, 0.5f});
        screen->onComplete = [this] { ++completions; };
        Step();
        return screen;
    }
    static Vector2 Offset(const PelkoTransitScreen* screen, size_t slice)
    {
        // The slice must be below the slice count. An image that is gone gives -1, -1, far from
        // any position expected here, so the comparison fails without a null dereference.
        GUIImageComp* image = screen->Slices()[slice].Get();
        return image ? image->GetPixelOffset() : Vector2{-1.0f, -1.0f};
    }

    GUIImageComp* loadIcon = nullptr;
    // Adds up over the whole test; MakeSliced does not clear it.
    int completions = 0;
};

TEST_F(TransitScreensTest, TheSlicesRingTheCentreEachOnItsAngle)
{
    PelkoTransitScreen* screen = MakeSliced();
    const Vector2 centre{GUIScreenSize().x * 0.5f, GUIScreenSize().y * 0.5f};
    ASSERT_EQ(screen->Slices().size(), 4u);
    const std::vector<int32_t>& children = screen->GetTransform()->m_children;
    EXPECT_EQ(children.size(), 5u) << "the load icon and the four slices";
    struct Want {
        float dx, dy, degrees;
    };
    // Slice 1 moves along +y, down the screen; each is laid along its way (rotations turn
    // counter-clockwise on the screen, the other way from y down).
    const Want want[] = {{100, 0, 0}, {0, 100, -90}, {-100, 0, -180}, {0, -100, -270}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        GUIImageComp* slice = screen->Slices()[i].Get();
        ASSERT_NE(slice, nullptr);
        EXPECT_EQ(slice->GetGameObject()->GetName(), "GameObject");
        EXPECT_EQ(slice->GetTransform()->GetParent(), screen->GetTransform());
        const PelkoTransitScreen::SliceGeometry& g = screen->Geometry()[i];
        EXPECT_NEAR(g.dx, want[i].dx, kTolerance);
        EXPECT_NEAR(g.dy, want[i].dy, kTolerance);
        EXPECT_FLOAT_EQ(g.x, centre.x);
        EXPECT_FLOAT_EQ(g.y, centre.y);
        // The angle falls by 360 / 4 = 90 degrees a slice and is not wrapped, so slice 3 reads
        // -270 and not 90.
        EXPECT_NEAR(slice->GetRotationDeg(), want[i].degrees, 0.01f);
        EXPECT_EQ(slice->GetPixelOffset(), centre) << "built at the centre: the scene is hidden";
        EXPECT_EQ(slice->GetPixelScale(), (Vector2{40.0f, 10.0f}));
        EXPECT_EQ(slice->GetScale(), (Vector2{0.0f, 0.0f}));
        EXPECT_EQ(slice->GetZOrder(), 100);
        EXPECT_EQ(slice->GetTexture(), "blackpixel.png");
        EXPECT_TRUE(slice->IsActive());
    }
    EXPECT_TRUE(screen->Idle());
}

TEST_F(TransitScreensTest, ARingOfMoreSlicesThanDegreesIsCutWithOneLine)
{
    PelkoTransitScreen* screen = Add<PelkoTransitScreen>("TransitScreen");
    // Fits in 32 unsigned bits but would be -294967296 as a signed number, which would pass under
    // an upper limit compared that way.
    screen->m_sliceCount = 4000000000u;
    testing::internal::CaptureStderr();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    // Compared whole, so a second warning, or one for each slice, would fail.
    EXPECT_EQ(err, "PelkoTransitScreen on \"TransitScreen\": Slices 4000000000 is more than 360; 360 is used\n");
    EXPECT_EQ(screen->Slices().size(), PelkoTransitScreen::kMaxSlices);
}

TEST_F(TransitScreensTest, ACoverThenTheLoadIconThenTheCompletionAtTheSpeedGiven)
{
    PelkoTransitScreen* screen = MakeSliced();
    screen->m_enterDuration = 2.0f;
    screen->m_transitSpeed = 2.0f;
    screen->m_loadIconDuration = 1.0f;
    screen->Play(true);
    // No update has run since Play: the icon is hidden and whitened within the call itself.
    EXPECT_FALSE(loadIcon->IsActive());
    EXPECT_EQ(loadIcon->GetColor(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    Step();
    // One frame covers kFrameDt * 2 / 2 of the way, so the slice is already that much inside its
    // outer position.
    EXPECT_NEAR(Offset(screen, 0).x, 640.0f + 100.0f * (1.0f - kFrameDt), kTolerance) << "from the outer position";
    Step(31);  // half a second: half way in
    EXPECT_NEAR(Offset(screen, 1).y, 360.0f + 50.0f, kTolerance);
    Step(32);  // one second: at the centre, the icon shows
    EXPECT_NEAR(Offset(screen, 1).y, 360.0f, kTolerance);
    EXPECT_TRUE(screen->ShowingLoadIcon());
    EXPECT_TRUE(loadIcon->IsActive());
    EXPECT_EQ(completions, 0);
    Step(31);
    EXPECT_EQ(completions, 0);
    Step();  // the icon's second, at twice the speed: half a second
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(screen->Idle());
    EXPECT_TRUE(loadIcon->IsActive()) << "the icon stays";

    // The action stays set: a reveal (2 s at twice the speed) runs it again.
    screen->Play(false);
    EXPECT_FALSE(loadIcon->IsActive());
    // The exit duration is left at its default. 2 s at twice the speed is 64 frames, so the 63rd
    // must not complete and the next one must.
    Step(63);
    EXPECT_EQ(completions, 1);
    Step();
    EXPECT_NEAR(Offset(screen, 2).x, 640.0f - 100.0f, kTolerance) << "out to the outer position";
    EXPECT_EQ(completions, 2);
}

TEST_F(TransitScreensTest, ACoverStartedDuringARevealJumpsToItsOwnStart)
{
    PelkoTransitScreen* screen = MakeSliced();
    screen->Play(false);
    Step(64);  // half way out
    // With the default speed, 64 frames are 1 s of the default 2 s.
    EXPECT_NEAR(Offset(screen, 0).x, 640.0f + 50.0f, kTolerance);
    screen->Play(true);
    Step();
    // From 50 pixels out the slice goes to about 99.2, one frame into a fresh cover; carrying on
    // from where it stood would give less than 50.
    EXPECT_NEAR(Offset(screen, 0).x, 640.0f + 100.0f * (1.0f - kFrameDt / 2.0f), kTolerance);
    EXPECT_TRUE(screen->Covering());
    EXPECT_EQ(completions, 0) << "the replaced reveal did not complete";
}

TEST_F(TransitScreensTest, PhasesOfNoLengthOrSpeedEndAtOnceAndNoSlicesStillTime)
{
    struct Case {
        const char* what;
        uint32_t slices;
        float enter, icon, exit, speed;
        int coverFrames;   // updates until the cover's completion
        int revealFrames;  // updates until the reveal's completion
    };
    // At 64 frames a second, 0.5 s and 0.25 s make 32 + 16 = 48 frames for the first cover. A
    // phase without length still takes one update, so the other covers take two, one for the entry
    // and one for the icon, and their reveals one.
    const Case cases[] = {
        {"no slices", 0, 0.5f, 0.25f, 0.5f, 1.0f, 48, 32},
        {"durations of 0", 4, 0.0f, 0.0f, 0.0f, 1.0f, 2, 1},
        {"negative durations", 4, -1.0f, -1.0f, -1.0f, 1.0f, 2, 1},
        {"a speed of 0", 4, 2.0f, 1.0f, 2.0f, 0.0f, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading the scene again clears away the previous case's screen; MakeSliced then points
        // loadIcon at the new one.
        harness.LoadScene("Assets\\Scenes\\InputProbe.scn");
        completions = 0;
        PelkoTransitScreen* screen = MakeSliced(c.slices);
        EXPECT_EQ(screen->Slices().size(), c.slices);
        screen->m_enterDuration = c.enter;
        screen->m_loadIconDuration = c.icon;
        screen->m_exitDuration = c.exit;
        screen->m_transitSpeed = c.speed;
        for (bool cover : {true, false}) {
            const int want = cover ? c.coverFrames : c.revealFrames;
            // The counter runs on from cover to reveal, so each waits for a change and not for a
            // fixed value.
            const int before = completions;
            screen->Play(cover);
            int frames = 0;
            // The limit turns a phase that never completes into a failed count instead of an
            // endless loop.
            while (completions == before && frames < 200) {
                Step();
                ++frames;
            }
            EXPECT_NEAR(frames, want, 1) << (cover ? "cover" : "reveal");
            EXPECT_TRUE(screen->Idle());
        }
    }
}

TEST_F(TransitScreensTest, TheTurningRevealShrinksItsOverlayInTheSquareOfItsDuration)
{
    for (float duration : {0.5f, 0.0f}) {
        SCOPED_TRACE(duration);
        harness.LoadScene("Assets\\Scenes\\InputProbe.scn");
        FadingTransitScreen* screen = Add<FadingTransitScreen>("Transit");
        GUIImageComp* black = AddUnder<GUIImageComp>(screen->GetGameObject(), "BlackOverlay");
        GUIImageComp* load = AddUnder<GUIImageComp>(screen->GetGameObject(), "LoadOverlay");
        // Switched off beforehand, to show that the reveal itself turns the overlay on.
        black->SetActive(false);
        screen->m_fadeOutDuration = duration;
        screen->m_maximumScale = 2.0f;
        // Must be set before the first Step, which then both starts the reveal and advances it by
        // one frame.
        screen->m_fadeOutOnAwake = true;
        // Hides the fixture's counter, so each duration counts from zero.
        int completions = 0;
        screen->onComplete = [&] { ++completions; };
        Step();
        EXPECT_TRUE(black->IsActive());
        EXPECT_FALSE(load->IsActive());
        if (duration > 0.0f) {
            // 0.25 s in all: at 0.125 s half way, half the scale and half the turn.
            Step(7);
            // Eight frames have run, counting the starting one: 8 / 64 / 0.25 = 0.5, which leaves
            // a scale of 1 and 1800 of the 3600 degrees.
            const float r = 1.0f - 8.0f * kFrameDt / 0.25f;
            EXPECT_NEAR(black->GetScale().x, 2.0f * r, kTolerance);
            EXPECT_NEAR(black->GetScale().y, 2.0f * r, kTolerance);
            EXPECT_NEAR(black->GetRotationDeg(), 3600.0f * r, 0.5f);
            EXPECT_EQ(completions, 0);
            // Brings the total to 16 frames, the full 0.25 s. A duration of 0 skips this block,
            // having finished in the first Step.
            Step(8);
        }
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(black->GetScale(), (Vector2{0.0f, 0.0f}));
        EXPECT_FLOAT_EQ(black->GetRotationDeg(), 0.0f);
        EXPECT_FALSE(screen->Revealing());
        // Further updates after the end must not run the action again.
        Step(5);
        EXPECT_EQ(completions, 1) << "once";
    }
}

}  // namespace
