// The GUI image steps: the fade's alpha over time (kept within 0 to 1, the stored fade time
// counted on), the animation's values halfway and at the end, the flags it adds for pairs that
// differ, Z order and texture only at the end, where it finds its target, and the steps that end
// without an image or do nothing at all.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioFixture.h"
#include "engine/gui/GUIImageComp.h"
#include "game/scenarios/FadeImageScenario.h"
#include "game/scenarios/GUIImageScenario.h"

namespace {

using GUIImageScenarioTest = ScenarioFixture;

float Alpha(const char* image) { return ComponentOf<GUIImageComp>(image)->GetColor().a; }

// Triggered in frame kEventDelay; frames of 1/64 s from that update on.
TEST_F(GUIImageScenarioTest, FadesRunFromTheirStoredTimeAndKeepAlphaWithinRange)
{
    Load(R"(
object "In"
    component GUIImageComp
        Color = 0.2 0.4 0.6 0.9
    component FadeImageScenario
        FadeIn = 1
        ScenarioTriggerId = Go
        ScenarioStringId = In
object "Out image"
    component GUIImageComp
        Color = 1 1 1 1
object "Out"
    component FadeImageScenario
        ImageObject = "Out image"
        FadeDuration = 2
        FadeTime = 0
        ScenarioTriggerId = Go
        ScenarioStringId = Out
object "At once image"
    component GUIImageComp
        Color = 1 1 1 1
object "At once"
    component FadeImageScenario
        ImageObject = "At once image"
        FadeDuration = 0
        FadeTime = 0
        ScenarioTriggerId = Go
        ScenarioStringId = "At once"
object "Blind"
    component FadeImageScenario
        ImageObject = "No such image"
        FadeDuration = 0.5
        FadeTime = 0
        ScenarioTriggerId = Go
        ScenarioStringId = Blind
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    const int go = kEventDelay;  // the first counted update
    RunTo(go);
    EXPECT_FLOAT_EQ(Alpha("In"), 0.0f) << "-1 + 1/64 over 1 s: below 0, kept at 0";
    EXPECT_FLOAT_EQ(Alpha("At once image"), 0.0f) << "no length: the final alpha at once";
    RunTo(go + 63);
    EXPECT_FLOAT_EQ(Alpha("In"), 0.0f);
    EXPECT_FLOAT_EQ(Alpha("Out image"), 0.5f);
    RunTo(go + 95);
    EXPECT_FLOAT_EQ(Alpha("In"), 0.5f);
    const Color kept = ComponentOf<GUIImageComp>("In")->GetColor();
    EXPECT_FLOAT_EQ(kept.r, 0.2f);
    EXPECT_FLOAT_EQ(kept.b, 0.6f);
    RunTo(go + 127);
    EXPECT_FLOAT_EQ(Alpha("In"), 1.0f);
    EXPECT_FLOAT_EQ(Alpha("Out image"), 0.0f);
    RunTo(go + 127 + kEventDelay);
    EXPECT_FALSE(Get<FadeImageScenario>("In")->IsActive());
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {go, kEnd, "Go"},
                                    {go + 1, kStart, "In"},
                                    {go + 1, kStart, "Out"},
                                    {go + 1, kStart, "At once"},
                                    {go + 1, kStart, "Blind"},
                                    {go + kEventDelay, kEnd, "At once"},
                                    {go + 31 + kEventDelay, kEnd, "Blind"},
                                    {go + 127 + kEventDelay, kEnd, "In"},
                                    {go + 127 + kEventDelay, kEnd, "Out"},
                                })))
        << "an image that is not there still runs its time";
}

// Start (1, 1) to end (2, 2), ModFlags 0: the scale bit is added and the scale is halfway after
// half the time; a rotation of 90 degrees at 45; equal colours under bit 0 are written every
// update; Z order and texture wait for the end. Found from the step's parent, the parent included.
TEST_F(GUIImageScenarioTest, TheAnimationRunsFromStartToEndAndChangesOrderAndTextureLast)
{
    Load(R"(
object "Panel"
    component GUIImageComp
        ZOrder = 3
        Color = 1 1 1 1
    object "Grow"
        component GUIImageScenario
            TargetName = Panel
            Duration = 1
            NewZOrder = 9
            NewTexture = UI_QuestTick.png
            ModFlags = 1
            StartColor = 0.5 0.5 0.5 1
            EndColor = 0.5 0.5 0.5 1
            StartScale = 1 1
            EndScale = 2 2
            StartRotationDeg = 0
            EndRotationDeg = 90
            ScenarioTriggerId = Go
            ScenarioStringId = Grow
)");
    RunTo(0);
    GUIImageComp* panel = Get<GUIImageComp>("Panel");
    auto* grow = Get<GUIImageScenario>("Grow");
    Say(LEVEL_EVENT_END, "Go");
    const int go = kEventDelay;
    RunTo(go);
    EXPECT_EQ(grow->m_modFlags, GUIImageScenario::kModColor | GUIImageScenario::kModScale | GUIImageScenario::kModRotation);
    RunTo(go + 31);
    EXPECT_FLOAT_EQ(panel->GetScale().x, 1.5f);
    EXPECT_FLOAT_EQ(panel->GetScale().y, 1.5f);
    EXPECT_NEAR(panel->GetRotationDeg(), 45.0f, 1e-4f);
    EXPECT_EQ(panel->GetZOrder(), 3);
    EXPECT_EQ(panel->GetTexture(), "");
    panel->SetColor(Color{0, 1, 0, 1});
    RunTo(go + 32);
    EXPECT_FLOAT_EQ(panel->GetColor().g, 0.5f) << "written every update";
    RunTo(go + 63);
    EXPECT_EQ(panel->GetZOrder(), 9);
    EXPECT_EQ(panel->GetTexture(), "UI_QuestTick.png");
    EXPECT_FLOAT_EQ(panel->GetScale().x, 2.0f);
    EXPECT_NEAR(panel->GetRotationDeg(), 90.0f, 1e-4f);
    EXPECT_FALSE(grow->IsActive());
    RunTo(go + 63 + kEventDelay);
    EXPECT_EQ(Trace(), TraceTable({{go, kEnd, "Go"}, {go + 1, kStart, "Grow"}, {go + 63 + kEventDelay, kEnd, "Grow"}}));
}

// Steps that do nothing: a Duration of (effectively) 0 fires and stops; a step on a root object
// or without the target finds nothing and stops at its update; neither ever ends.
TEST_F(GUIImageScenarioTest, StepsWithoutLengthOrTargetFireAndStopWithoutAnEnd)
{
    Load(R"(
object "Panel"
    component GUIImageComp
        Color = 1 1 1 1
    object "Instant"
        component GUIImageScenario
            TargetName = Panel
            Duration = 0.0000001
            EndScale = 3 3
            ScenarioTriggerId = Go
            ScenarioStringId = Instant
object "Root step"
    component GUIImageScenario
        TargetName = Panel
        EndScale = 3 3
        ScenarioTriggerId = Go
        ScenarioStringId = "Root step"
object "Global"
    component GUIImageScenario
        TargetName = Panel
        GlobalTarget = 1
        Duration = 0.5
        EndScale = 3 1
        ScenarioTriggerId = Go
        ScenarioStringId = Global
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay + 64);
    EXPECT_FALSE(Get<GUIImageScenario>("Instant")->IsActive());
    EXPECT_FALSE(Get<GUIImageScenario>("Root step")->IsActive());
    EXPECT_FLOAT_EQ(Get<GUIImageComp>("Panel")->GetScale().x, 3.0f) << "the global one found it";
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {kEventDelay, kEnd, "Go"},
                                    {kEventDelay + 1, kStart, "Instant"},
                                    {kEventDelay + 1, kStart, "Root step"},
                                    {kEventDelay + 1, kStart, "Global"},
                                    {kEventDelay + 31 + kEventDelay, kEnd, "Global"},
                                })));
}

}  // namespace
