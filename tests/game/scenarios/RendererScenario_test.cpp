// The renderer step: instant and blended colour changes, colours as offsets, which texture
// changes and when, its target (named, or its own object), and the endings: at once, after the
// blend, at once without a renderer, and silently when the states say nothing changes.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioFixture.h"
#include "game/scenarios/RendererScenario.h"

namespace {

using RendererScenarioTest = ScenarioFixture;

void ExpectColor(const Color& c, const Color& e, const char* what)
{
    EXPECT_NEAR(c.r, e.r, 1e-5f) << what;
    EXPECT_NEAR(c.g, e.g, 1e-5f) << what;
    EXPECT_NEAR(c.b, e.b, 1e-5f) << what;
    EXPECT_NEAR(c.a, e.a, 1e-5f) << what;
}

Color ColorOf(const char* object) { return FindGameObject(object)->GetRenderer()->GetColor(); }

constexpr const char* kBuoys = R"(
object "Instant"
    component Renderer
        Color = 0.3 0.3 0.3 1
    component RendererScenario
        StartColor = 1 0 0 1
        EndColor = 0 0 1 1
        ScenarioTriggerId = Go
        ScenarioStringId = Instant
object "Blend"
    component Renderer
    component RendererScenario
        Duration = 2
        StartColor = 1 0 0 1
        EndColor = 0 0 1 1
        TargetName = "No such object"
        ScenarioTriggerId = Go
        ScenarioStringId = Blend
object "Offset target"
    component Renderer
        Color = 0.2 0.2 0.2 1
object "Offset"
    component RendererScenario
        Duration = 1
        IsOffset = 1
        StartColor = 0 0 0 0
        EndColor = 0.5 0 0 0
        TargetName = "Offset target"
        ScenarioTriggerId = Go
        ScenarioStringId = Offset
object "Bare"
    component RendererScenario
        StartColor = 1 1 1 1
        ScenarioTriggerId = Go
        ScenarioStringId = Bare
object "Settled"
    component Renderer
        Color = 0.5 0.5 0.5 1
    component RendererScenario
        Duration = 3
        StartColor = 1 1 1 1
        EndColor = 1 1 1 1
        InternalStates = 0
        ScenarioTriggerId = Go
        ScenarioStringId = Settled
)";

// Triggered in frame kEventDelay: the instant step is blue in that frame; the blend is halfway
// (purple) after a second of updates and blue after two; the offsets are added to the colour the
// renderer had at the trigger. A step on an object without a renderer ends at once; one whose
// states were saved as all unchanged switches off without an end event.
TEST_F(RendererScenarioTest, ColoursChangeAtOnceOrBlendAndTheStepsEndAsTheyShould)
{
    Load(kBuoys);
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    const int go = kEventDelay;
    RunTo(go);
    ExpectColor(ColorOf("Instant"), {0, 0, 1, 1}, "instant");
    RunTo(go + 63);
    ExpectColor(ColorOf("Blend"), {0.5f, 0, 0.5f, 1}, "halfway, on its own renderer");
    ExpectColor(ColorOf("Offset target"), {0.7f, 0.2f, 0.2f, 1}, "the offset's end");
    auto* offset = Get<RendererScenario>("Offset");
    ExpectColor(offset->m_startColor, {0.2f, 0.2f, 0.2f, 1}, "the offsets take the renderer's colour");
    RunTo(go + 31 + 64);
    ExpectColor(ColorOf("Blend"), {0.25f, 0, 0.75f, 1}, "three quarters");
    RunTo(go + 127 + kEventDelay);
    ExpectColor(ColorOf("Blend"), {0, 0, 1, 1}, "the blend's end");
    ExpectColor(ColorOf("Settled"), {0.5f, 0.5f, 0.5f, 1}, "nothing changed");
    auto* settled = Get<RendererScenario>("Settled");
    EXPECT_FALSE(settled->IsActive());
    EXPECT_FLOAT_EQ(settled->m_timer, 3.0f) << "its timer set to its duration";
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {go, kEnd, "Go"},
                                    {go + 1, kStart, "Instant"},
                                    {go + 1, kStart, "Blend"},
                                    {go + 1, kStart, "Offset"},
                                    {go + 1, kStart, "Bare"},
                                    {go + 1, kStart, "Settled"},
                                    {go + 1, kEnd, "Instant"},
                                    {go + 1, kEnd, "Bare"},
                                    {go + 63 + kEventDelay, kEnd, "Offset"},
                                    {go + 127 + kEventDelay, kEnd, "Blend"},
                                })));
}

// The state bytes as one number: IsOffset the low byte, then texture, third and colour.
TEST_F(RendererScenarioTest, TheStateBytesReadAndWriteAsOneNumber)
{
    Load("object \"A\"\n    component RendererScenario\n        IsOffset = 1\n");
    RunTo(0);
    auto* step = Get<RendererScenario>("A");
    EXPECT_EQ(WriteProperty(*step, "InternalStates"), std::to_string(0x02020201u));
    ReadProperty(*step, "InternalStates", std::to_string(0x01000200u));
    EXPECT_FALSE(step->IsOffset());
    EXPECT_EQ(step->TextureState(), RendererScenario::kUndecided);
    EXPECT_EQ(step->ThirdState(), RendererScenario::kUnchanged);
    EXPECT_EQ(step->ColourState(), RendererScenario::kChanges);
}

// Textures need the graphics device: a hidden window with its GL context.
class RendererScenarioTextureTest : public ScenarioFixture {
protected:
    RendererScenarioTextureTest() : ScenarioFixture(EngineHarness::Options{.window = true, .width = 64, .height = 64}) {}
};

std::string Texture(const char* object) { return FindGameObject(object)->GetRenderer()->GetTexture1Name(); }

// StartTexOne is set at the trigger when it differs from EndTexOne; an instant step then sets
// EndTexOne (an empty one clears the texture), a timed one sets it at its end unless it is empty;
// an EndTexOne without a StartTexOne changes nothing.
TEST_F(RendererScenarioTextureTest, TexturesChangeAtTheTriggerAndAtTheEnd)
{
    Load(R"(
object "Timed"
    component Renderer
    component RendererScenario
        Duration = 0.5
        StartTexOne = Buoy_Bands.png
        EndTexOne = Buoy_Home.png
        ScenarioTriggerId = Go
object "Timed, no end"
    component Renderer
    component RendererScenario
        Duration = 0.5
        StartTexOne = Buoy_Bands.png
        ScenarioTriggerId = Go
object "Instant, no end"
    component Renderer
        Texture1 = Buoy_Home.png
    component RendererScenario
        StartTexOne = Buoy_Bands.png
        ScenarioTriggerId = Go
object "Plain"
    component Renderer
object "End only"
    component Renderer
        Texture1 = Buoy_Home.png
    component RendererScenario
        Duration = 0.5
        EndTexOne = Buoy_Bands.png
        ScenarioTriggerId = Go
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay);
    EXPECT_EQ(Texture("Timed"), "Buoy_Bands.png");
    EXPECT_EQ(Texture("Timed, no end"), "Buoy_Bands.png");
    EXPECT_EQ(Texture("Instant, no end"), Texture("Plain")) << "cleared";
    EXPECT_EQ(Texture("End only"), "Buoy_Home.png");
    RunTo(kEventDelay + 40);
    EXPECT_EQ(Texture("Timed"), "Buoy_Home.png");
    EXPECT_EQ(Texture("Timed, no end"), "Buoy_Bands.png") << "kept";
    EXPECT_EQ(Texture("End only"), "Buoy_Home.png") << "no change at all";
    EXPECT_EQ(Get<RendererScenario>("End only")->TextureState(), RendererScenario::kUnchanged);
}

}  // namespace
