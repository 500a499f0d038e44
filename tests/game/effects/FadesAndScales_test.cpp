// The fades and scales: alpha and scale at chosen times of each effect's timeline, the frame on
// which the self-destroying ones take their object away, and the Renderer switched off where
// ScaleAndFade's fade runs out.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "EffectTest.h"
#include "game/behaviours/BehaviourFixture.h"
#include "game/effects/Effect_RendererFade.h"
#include "game/effects/Effect_ScaleFadeDestroy.h"
#include "game/effects/Effect_SpawnScale.h"
#include "game/effects/Effect_TimedScale.h"
#include "game/effects/Effect_TimedScaleFade.h"
#include "game/effects/MusicEffect.h"
#include "game/effects/ScaleAndFade.h"
#include "game/effects/SineScaleEffect.h"

namespace {

// Every test steps 1/16 s updates (BehaviourScene::Step): the times below are whole updates.
class FadeScaleTest : public BehaviourScene {
protected:
    // Dereferences what the lookup returns, so a test that expects its object to vanish has to
    // check Find before it calls this or Scale.
    static float Alpha(const char* name) { return RendererOf(name)->GetColor().a; }
    static Vector3 Scale(const char* name) { return Find(name)->GetTransform()->GetScale(); }
    // Steps on to the given update, counted from the first one (which runs Start).
    void StepTo(int update)
    {
        // Takes an absolute update number and runs only the difference, so targets must go upwards
        // within a test. StepTo(4) then StepTo(15) runs 4 updates and then 11.
        Step(update - m_update);
        m_update = update;
    }
    // Counts only what StepTo ran. A test that calls Step directly has to set this itself before
    // its next StepTo.
    int m_update = 0;
};

// ---- Effect_RendererFade ----

class RendererFadeTest : public FadeScaleTest {
protected:
    // Both arguments are pasted in as scene text: alpha becomes the fourth number of Color, and
    // props must be whole, indented property lines, each ending in a newline.
    void LoadFade(const std::string& alpha, const std::string& props = "")
    {
        Load("object \"Fish\"\n    component Renderer\n        Color = 0.3 0.6 0.9 " + alpha +
             "\n    component Effect_RendererFade\n" + props);
        // The component is idle here, so this update uses up none of a fade's time, and the steps
        // after a Start call count from zero.
        Step();  // Start
        fade = Get<Effect_RendererFade>("Fish");
        // A fatal assertion in a helper returns from the helper only; the test body would still go
        // on with a null pointer.
        ASSERT_NE(fade, nullptr);
    }
    Effect_RendererFade* fade = nullptr;
};

TEST_F(RendererFadeTest, AFadeOutAndBackInFromFullAlphaTakeHalfASecondEach)
{
    LoadFade("1");
    fade->StartFadeOut();
    EXPECT_EQ(fade->m_elapsed, 0.0f) << "from full alpha the fade out starts at its beginning";
    // Four updates are 0.25 s, half of the default 0.5 s fade.
    Step(4);
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.5f);
    EXPECT_EQ(fade->m_mode, Effect_RendererFade::kFadingOut);
    Step(4);
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.0f);
    // The update that writes the final alpha also returns the effect to idle and zeroes its time,
    // so no extra update is needed before the next fade.
    EXPECT_EQ(fade->m_mode, Effect_RendererFade::kIdle);
    EXPECT_EQ(fade->m_elapsed, 0.0f);
    Step(4);
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.0f) << "idle: nothing written";

    fade->StartFadeIn();
    Step(2);
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.25f);
    Step(6);
    EXPECT_FLOAT_EQ(Alpha("Fish"), 1.0f);
    EXPECT_EQ(fade->m_mode, Effect_RendererFade::kIdle);
    ExpectColour(RendererOf("Fish")->GetColor(), {0.3f, 0.6f, 0.9f, 1.0f}, "colour kept");
}

TEST_F(RendererFadeTest, AFadeCarriesOnFromTheCurrentAlphaAndReversesWhereItIs)
{
    LoadFade("0.25");
    fade->StartFadeOut();
    // The start time is worked back from the alpha: a fade out from 1 to 0 over 0.5 s passes 0.25
    // after (1 - 0.25) * 0.5 = 0.375 s. That leaves two updates to run.
    EXPECT_FLOAT_EQ(fade->m_elapsed, 0.375f);
    Step();
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.125f);
    Step();
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.0f) << "the remaining 0.125 s";
    EXPECT_EQ(fade->m_mode, Effect_RendererFade::kIdle);

    fade->StartFadeIn();
    Step(6);
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.75f);
    fade->StartFadeOut();  // reversed three quarters in
    // At alpha 0.75 a fade out is (1 - 0.75) * 0.5 = 0.125 s old. The next update makes it 0.1875
    // s, giving 1 - 0.375 = 0.625 with no jump at the turn.
    EXPECT_FLOAT_EQ(fade->m_elapsed, 0.125f);
    Step();
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.625f);
}

TEST_F(RendererFadeTest, AlphasAreGivenOutOf255AndAFadeMayBeStartedByWritingItsFields)
{
    // 204 / 255 is 0.8 and 51 / 255 is 0.2. The object's own alpha of 1 lies outside that range,
    // which shows below that the fade goes by its limits.
    LoadFade("1", "        MaxAlpha = 204\n        MinAlpha = 51\n        Duration = 1\n");
    EXPECT_FLOAT_EQ(fade->m_maxAlpha, 0.8f);
    EXPECT_FLOAT_EQ(fade->m_minAlpha, 0.2f);
    std::stringstream scratch;
    std::string text;
    fade->WriteProperty(2, text, scratch);
    EXPECT_EQ(text, "204") << "the published form keeps the 0 to 255 scale, so a copy fades the same";

    // Writing the fields bypasses StartFadeIn, so the time is not derived from the current alpha.
    // Starting at 0.5 s, four updates reach 0.75 of the 1 s fade: 0.2 + 0.6 * 0.75 = 0.65.
    fade->m_mode = Effect_RendererFade::kFadingIn;  // as another component starts it
    fade->m_elapsed = 0.5f;
    Step(4);
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.2f + 0.6f * 0.75f);
    Step(4);
    EXPECT_FLOAT_EQ(Alpha("Fish"), 0.8f);
    EXPECT_EQ(fade->m_mode, Effect_RendererFade::kIdle);
}

TEST_F(RendererFadeTest, WithoutARendererAFadeStartsFromItsBeginningAndStillEnds)
{
    Load("object \"Ghost\"\n    component Effect_RendererFade\n");
    Step();
    auto* ghost = Get<Effect_RendererFade>("Ghost");
    // With no Renderer there is no current alpha to carry on from, so the time stays at 0 and the
    // full eight updates are needed to get back to idle.
    ghost->StartFadeIn();
    EXPECT_EQ(ghost->m_elapsed, 0.0f);
    Step(8);
    EXPECT_EQ(ghost->m_mode, Effect_RendererFade::kIdle);
}

// ---- The timed scales that destroy their object ----

TEST_F(FadeScaleTest, TimedScaleFadeScalesPausesFadesAndGoesInTheFirstUpdatePastItsFade)
{
    Load(R"(
object "Ring"
    component Renderer
        Color = 1 0.5 0 1
    component Effect_TimedScaleFade
        PauseDuration = 0.25
)");
    struct Sample {
        int update;
        float scale, alpha;
    };
    // Scale 1 s, pause 0.25 s, fade 0.5 s: the last alpha is written at 1.75 s (update 28).
    const Sample samples[] = {{1, 15.0f / 16.0f, 1.0f}, {8, 0.5f, 1.0f}, {16, 0.0f, 1.0f}, {20, 0.0f, 1.0f},
                              {21, 0.0f, 1.0f - 1.0f / 8.0f}, {24, 0.0f, 0.5f}, {28, 0.0f, 0.0f}};
    // Update n shows the state at n / 16 s, the first update included: update 1 has already shrunk
    // the scale to 15/16, and update 21 is one eighth into the fade.
    for (const Sample& s : samples) {
        StepTo(s.update);
        // Fatal on purpose: the checks below dereference the object, so a ring destroyed too early
        // must end the test here.
        ASSERT_NE(Find("Ring"), nullptr) << "update " << s.update;
        EXPECT_FLOAT_EQ(Scale("Ring").x, s.scale) << "update " << s.update;
        EXPECT_FLOAT_EQ(Scale("Ring").z, s.scale) << "update " << s.update;
        EXPECT_FLOAT_EQ(Alpha("Ring"), s.alpha) << "update " << s.update;
    }
    ExpectColour(RendererOf("Ring")->GetColor(), {1.0f, 0.5f, 0.0f, 0.0f}, "red, green and blue kept");
    // Reaching the end of the fade at 1.75 s is not enough, as update 28 still draws alpha 0; the
    // time has to pass it. Effect_TimedScale differs and destroys in the update that reaches its
    // duration.
    StepTo(29);
    EXPECT_EQ(Find("Ring"), nullptr);
}

TEST_F(FadeScaleTest, TimedScaleShrinksToNothingAndGoesInTheFrameItsDurationIsReached)
{
    Load(R"(
object "Crate"
    component Effect_TimedScale
        StartScale = 2 2 2
        EndScale = 0 1 0
)");
    // A quarter of the default 1 s, with each axis going to its own end: x is 2 - 2 * 0.25 = 1.5
    // and y is 2 - 1 * 0.25 = 1.75.
    StepTo(4);
    ExpectNear(Scale("Crate"), {1.5f, 1.75f, 1.5f});
    StepTo(15);
    ExpectNear(Scale("Crate"), {0.125f, 1.0625f, 0.125f});
    StepTo(16);
    EXPECT_EQ(Find("Crate"), nullptr);
}

TEST_F(FadeScaleTest, ScaleFadeDestroyRunsItsThreeWindowsApart)
{
    Load(R"(
object "Marker"
    scale 5 5 5
    component Renderer
        Color = 0.2 0.4 0.6 1
    component Effect_ScaleFadeDestroy
        StartScale = 1 1 1
        EndScale = 3 3 3
        StartAlpha = 1
        EndAlpha = 0
        ScaleStartTime = 0.25
        ScaleEndTime = 0.75
        StartAlphaTime = 0.5
        EndAlphaTime = 1
        DestroyTime = 1.25
)");
    struct Sample {
        int update;
        float scale, alpha;
    };
    // Until its window opens the object keeps its own scale of 5; at 0.25 s (update 4) it snaps to
    // StartScale. The windows overlap between 0.5 and 0.75 s. Update 13 is 0.8125 s, 0.625 through
    // the alpha window, hence 0.375, while the scale holds at its end value.
    const Sample samples[] = {{3, 5.0f, 1.0f},  {4, 1.0f, 1.0f},  {8, 2.0f, 1.0f},  {12, 3.0f, 0.5f},
                              {13, 3.0f, 0.375f}, {16, 3.0f, 0.0f}, {19, 3.0f, 0.0f}};
    for (const Sample& s : samples) {
        StepTo(s.update);
        ASSERT_NE(Find("Marker"), nullptr) << "update " << s.update;
        EXPECT_FLOAT_EQ(Scale("Marker").y, s.scale) << "update " << s.update;
        EXPECT_FLOAT_EQ(Alpha("Marker"), s.alpha) << "update " << s.update;
    }
    ExpectColour(RendererOf("Marker")->GetColor(), {0.2f, 0.4f, 0.6f, 0.0f}, "colour kept");
    StepTo(20);
    EXPECT_EQ(Find("Marker"), nullptr) << "destroyed at 1.25 s";
}

TEST_F(FadeScaleTest, ScaleFadeDestroyWithItsDefaultsDoesNothingAndCanTakeItsParent)
{
    // Three separate cases share the scene: all defaults, a child that takes its parent, and a
    // root told to destroy a parent it does not have.
    Load(R"(
object "Idle"
    scale 2 2 2
    component Renderer
        Color = 1 1 1 0.5
    component Effect_ScaleFadeDestroy
object "Shield"
    object "Shield Sphere"
        component Effect_ScaleFadeDestroy
            DestroyTime = 0.5
            DestroyParent = 1
object "Lone"
    component Effect_ScaleFadeDestroy
        DestroyTime = 0
        DestroyParent = 1
)");
    // 0.5 s is update 8, so update 7 is the last with the shield in place.
    StepTo(7);
    EXPECT_NE(Find("Shield"), nullptr);
    StepTo(8);
    EXPECT_EQ(Find("Shield"), nullptr) << "the parent goes, and its child with it";
    EXPECT_EQ(Find("Shield Sphere"), nullptr);
    StepTo(100);
    EXPECT_NE(Find("Lone"), nullptr) << "a root has no parent to destroy";
    ExpectNear(Scale("Idle"), {2.0f, 2.0f, 2.0f});
    EXPECT_FLOAT_EQ(Alpha("Idle"), 0.5f);

    auto* lone = Get<Effect_ScaleFadeDestroy>("Lone");
    lone->m_destroyParent = false;  // restarted from outside: elapsed zeroed, switched on
    lone->m_destroyTime = 0.25f;
    lone->m_elapsed = 0.0f;
    // The 0.25 s is counted from the time zeroed at update 100, which makes update 104 the one
    // that destroys it.
    StepTo(103);
    EXPECT_NE(Find("Lone"), nullptr);
    StepTo(104);
    EXPECT_EQ(Find("Lone"), nullptr);
}

// ---- The scales that stay ----

TEST_F(FadeScaleTest, SpawnScaleGoesThroughItsMidValueAndSwitchesItsObjectOnAtTheEnd)
{
    // The Renderer of "Spawn" begins inactive so that its switching on can be seen. "Edge" has its
    // mid point at the full 0.5 s, which leaves no time for the stretch from mid to end.
    Load(R"(
object "Spawn"
    component Renderer
        Active = 0
    component Effect_SpawnScale
        StartScale = 0
        MidScale = 1.5
        EndScale = 1
        MidTime = 0.375
object "Late"
    scale 3 3 3
    component Effect_SpawnScale
        StartOnAwake = 0
object "Edge"
    component Effect_SpawnScale
        StartScale = 0
        MidScale = 2
        EndScale = 4
        MidTime = 0.5
)");
    struct Sample {
        int update;
        float scale;
    };
    // Mid at 0.375 s (a fraction of 0.75 of the 0.5 s change), end at 0.5 s.
    const Sample samples[] = {{2, 0.5f}, {6, 1.5f}, {7, 1.25f}, {8, 1.0f}, {12, 1.0f}};
    // Each stretch is linear on its own: update 2 is a third of the way to the mid value, 1.5 / 3
    // = 0.5, and update 7 is halfway back from 1.5 to 1. Update 12 shows the end value being held.
    for (const Sample& s : samples) {
        StepTo(s.update);
        EXPECT_FLOAT_EQ(Scale("Spawn").x, s.scale) << "update " << s.update;
        EXPECT_EQ(RendererOf("Spawn")->IsActive(), s.update >= 8) << "update " << s.update;
    }
    EXPECT_FALSE(Get<Effect_SpawnScale>("Spawn")->IsPlaying());
    ExpectNear(Scale("Late"), {3.0f, 3.0f, 3.0f}, 1e-6f, "never started");
    // A result of 2 here would mean the effect had stopped at its mid value.
    EXPECT_FLOAT_EQ(Scale("Edge").x, 4.0f) << "a mid point at the end still lands on the end value";
}

TEST_F(FadeScaleTest, ScaleAndFadeGrowsByItsRateEachUpdateAndHidesItsRendererAfterTheFade)
{
    Load(R"(
object "Shockwave"
    scale 2 2 2
    component Renderer
        Color = 1 1 1 1
    component ScaleAndFade
)");
    // The first update uses a different frame time from the second, yet both add 30, so the growth
    // depends on the number of updates and not on seconds.
    harness.Step(1, kFrameDt);
    EXPECT_FLOAT_EQ(Scale("Shockwave").x, 32.0f) << "30 an update whatever the frame time";
    Step();
    EXPECT_FLOAT_EQ(Scale("Shockwave").x, 62.0f);
    // Those two updates bypassed StepTo; without this the next call would run 18 updates instead
    // of 16.
    m_update = 2;
    // From here at kStepDt. Update n sees the time the updates before it added.
    auto timerAt = [](int n) { return kFrameDt + kStepDt + (n - 3) * kStepDt; };
    // The fade begins once the timer passes 1 s and lasts 2 s. At update 49 the timer is about
    // 2.953 s, so alpha is about 0.023.
    auto alphaAt = [&](int n) { return 1.0f - (timerAt(n) - 1.0f) / 2.0f; };
    StepTo(18);  // 1.016 s: fading
    EXPECT_FLOAT_EQ(Alpha("Shockwave"), alphaAt(18));
    EXPECT_TRUE(RendererOf("Shockwave")->IsActive());
    StepTo(49);  // 2.953 s: nearly through
    EXPECT_FLOAT_EQ(Alpha("Shockwave"), alphaAt(49));
    EXPECT_TRUE(RendererOf("Shockwave")->IsActive());
    StepTo(50);  // 3.016 s: through
    EXPECT_FALSE(RendererOf("Shockwave")->IsActive()) << "no longer drawn";
    // Growth runs on through the fade and includes the update that hides the Renderer: 2 + 30 * 50
    // = 1502.
    EXPECT_FLOAT_EQ(Scale("Shockwave").x, 2.0f + 30.0f * 50);
    StepTo(60);
    EXPECT_NE(Find("Shockwave"), nullptr) << "the object stays";
}

TEST_F(FadeScaleTest, MusicEffectFadesOutOverItsTimeWhileGrowingThenStops)
{
    Load(R"(
object "Note"
    component Renderer
        Color = 1 1 1 1
    component MusicEffect
        ExpireTime = 1
        ScaleSpeed = 1
object "Silent Note"
    component MusicEffect
)");
    // Half of ExpireTime: alpha is 1 - 0.5, and a ScaleSpeed of 1 a second has added 0.5 to each
    // axis.
    StepTo(8);
    EXPECT_FLOAT_EQ(Alpha("Note"), 0.5f);
    ExpectNear(Scale("Note"), {1.5f, 1.5f, 1.5f});
    StepTo(16);
    EXPECT_FLOAT_EQ(Alpha("Note"), 0.0f);
    ExpectNear(Scale("Note"), {2.0f, 2.0f, 2.0f});
    // Fourteen updates past the expiry, which would have added 0.875 to the scale if growth had
    // carried on.
    StepTo(30);
    EXPECT_FLOAT_EQ(Alpha("Note"), 0.0f);
    ExpectNear(Scale("Note"), {2.0f, 2.0f, 2.0f}, 1e-6f, "stopped growing");
    ExpectNear(Scale("Silent Note"), {1.0f, 1.0f, 1.0f}, 1e-6f, "without a Renderer nothing changes");
}

TEST_F(FadeScaleTest, SineScaleRisesAndFallsOncePerPulseAndAOnePulseEffectSwitchesItselfOff)
{
    Load(R"(
object "Once"
    component SineScaleEffect
        Loop = 0
object "Pulsing"
    component SineScaleEffect
        BaseValue = 0.5
        ScaleFactor = 0.25
        ScaleDuration = 0.5
)");
    struct Sample {
        int update;
        float once, pulsing;
    };
    const float r = std::sin(3.1415927f / 4.0f);
    // The expected scale is base + factor * sin(pi * time / duration). At update 2 "Once" is an
    // eighth through its 1 s pulse and "Pulsing" a quarter through its 0.5 s one. By update 12
    // "Pulsing" is at the top of its second pulse, 0.5 + 0.25 = 0.75.
    const Sample samples[] = {{2, 1.0f + std::sin(3.1415927f / 8.0f), 0.5f + 0.25f * r},
                              {4, 1.0f + r, 0.75f},
                              {8, 2.0f, 0.5f},
                              {12, 1.0f + r, 0.75f},
                              {16, 1.0f, 0.5f},
                              {20, 1.0f, 0.75f}};
    for (const Sample& s : samples) {
        StepTo(s.update);
        EXPECT_NEAR(Scale("Once").y, s.once, 1e-5f) << "update " << s.update;
        EXPECT_NEAR(Scale("Pulsing").y, s.pulsing, 1e-5f) << "update " << s.update;
    }
    auto* once = Get<SineScaleEffect>("Once");
    EXPECT_FALSE(once->IsActive()) << "the end of its one pulse";
    // The time rests at the end of the pulse even though four more updates have run since, which
    // shows that the switched-off effect no longer counts.
    EXPECT_FLOAT_EQ(once->m_scaleTime, 1.0f);
    EXPECT_TRUE(Get<SineScaleEffect>("Pulsing")->IsActive());
}

}  // namespace
