// The shipped Effects scene does what its header says, driven by its keys: F flashes, R and B
// paint the ship, N and M change the fountain's colours and back, O and I fade the ghost, X sets
// off the three scale-outs, SPACE a shockwave and P a buoy; and with no key at all the wall
// glows where the ball strikes it, the beacon pulses and the music box sends up its notes. On the
// far stage E sets off the wreck's staged explosion, and the fountain, the blinking lamp, the
// sprite and the banner run by themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EffectTest.h"
#include "game/effects/Blinking.h"
#include "game/effects/Effect_AnimatedRenderer.h"
#include "game/effects/Effect_ManyExplosion.h"
#include "support/EventRecorder.h"
#include "game/behaviours/BehaviourScene.h"
#include "game/effects/Effect_RendererFade.h"
#include "game/effects/Effect_SparksOnCollide.h"

namespace {

constexpr int kKeyF = 0x21, kKeyR = 0x13, kKeyB = 0x30, kKeyN = 0x31, kKeyM = 0x32, kKeyI = 0x17, kKeyO = 0x18,
              kKeyX = 0x2D, kKeySpace = 0x39, kKeyP = 0x19, kKeyE = 0x12;

class EffectsSceneTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Effects.scn");
        ASSERT_NE(Find("Ship"), nullptr) << "the scene loaded";
    }
    // One update with the key down, then it is let go.
    void Press(int key)
    {
        harness.input().Key(key, true);
        Step();
        harness.input().Key(key, false);
    }
};

TEST_F(EffectsSceneTest, TheSpawningKeysSetOffEffectsThatClearThemselvesAway)
{
    // The scale-outs placed in the first update, and a set from X: all gone within 2.2 s.
    const char* scaleOuts[] = {"Shrink Crate", "Fade Ring", "Sink Marker"};
    Press(kKeyX);
    for (const char* name : scaleOuts)
        EXPECT_EQ(Count(name), 2) << name;
    Step(8);
    EXPECT_LT(Find("Shrink Crate")->GetTransform()->GetScale().x, 1.4f) << "shrinking";
    EXPECT_GT(Find("Fade Ring")->GetTransform()->GetScale().x, 1.0f) << "spreading";
    Step(28);  // 2.3 s in, before the next timed set at 4 s
    for (const char* name : scaleOuts)
        EXPECT_EQ(Count(name), 0) << name;
    EXPECT_EQ(Count("Marker Post"), 0) << "the marker's top took its post with it";

    EXPECT_EQ(Count("Flash Burst"), 0);
    Press(kKeyF);
    ASSERT_EQ(Count("Flash Burst"), 1);
    Step(4);  // a quarter of the 0.8 s run: the flare has reached its mid colour
    ExpectColour(RendererOf("Flash Burst")->GetColor(), {1.0f, 0.8f, 0.2f, 0.9f}, "mid colour");
    Step(12);
    EXPECT_EQ(Count("Flash Burst"), 0) << "gone when its run ends";

    Press(kKeySpace);
    ASSERT_EQ(Count("Shockwave"), 1);
    Step(18);  // its own 18th update sees 1.06 s: its fade is through
    EXPECT_NEAR(Find("Shockwave")->GetTransform()->GetScale().x, 0.5f + 18 * 0.1f, 1e-4f) << "0.1 an update";
    EXPECT_FALSE(RendererOf("Shockwave")->IsActive());
    Step(6);
    EXPECT_EQ(Count("Shockwave"), 0) << "cleared away at 1.5 s";

    Press(kKeyP);
    ASSERT_EQ(Count("Pop Buoy"), 1);
    GameObject* buoy = Find("Pop Buoy");
    EXPECT_FALSE(buoy->GetParticleSystem()->IsActive());
    Step(10);  // 0.625 s: grown and settled
    EXPECT_FLOAT_EQ(buoy->GetTransform()->GetScale().x, 1.1f);
    EXPECT_TRUE(buoy->GetParticleSystem()->IsActive()) << "its sparkle is switched on";
}

TEST_F(EffectsSceneTest, TheColourKeysPaintTheShipTurnTheFountainAndFadeTheGhost)
{
    Press(kKeyR);
    ExpectColour(RendererOf("Hull")->GetColor(), {0.85f, 0.15f, 0.1f, 1.0f}, "hull");
    ExpectColour(RendererOf("Sail")->GetColor(), {0.85f, 0.15f, 0.1f, 1.0f}, "sail");
    ExpectColour(RendererOf("Pennant")->GetColor(), {0.85f, 0.15f, 0.1f, 0.5f}, "the pennant stays translucent");
    Press(kKeyB);
    ExpectColour(RendererOf("Mast")->GetColor(), {0.15f, 0.3f, 0.85f, 1.0f}, "mast");

    ParticleSystem* rift = Find("Rift")->GetParticleSystem();
    const Color own = rift->m_startColor;
    Press(kKeyN);
    Step(16);
    ExpectColour(rift->m_startColor, {1.0f, 0.35f, 0.9f, 1.0f}, "new start colour");
    ExpectColour(rift->m_endColor, {0.4f, 0.1f, 0.9f, 0.0f}, "new end colour");
    Press(kKeyM);
    Step(16);
    ExpectColour(rift->m_startColor, own, "back to its own");

    const float shown = 230.0f / 255.0f;
    EXPECT_FLOAT_EQ(RendererOf("Ghost")->GetColor().a, 0.9f) << "as authored until a key is pressed";
    Press(kKeyO);
    Step(8);
    EXPECT_LT(RendererOf("Ghost")->GetColor().a, shown * 0.6f);
    Press(kKeyI);  // reversed half way
    Step(4);
    EXPECT_GT(RendererOf("Ghost")->GetColor().a, shown * 0.5f);
    Step(8);
    EXPECT_FLOAT_EQ(RendererOf("Ghost")->GetColor().a, shown);
    EXPECT_EQ(Get<Effect_RendererFade>("Ghost")->m_mode, Effect_RendererFade::kIdle);
}

TEST_F(EffectsSceneTest, WithoutKeysTheWallGlowsWhereTheBallStrikesTheBeaconPulsesAndNotesRise)
{
    auto* sparks = Get<Effect_SparksOnCollide>("Spark Wall");
    ASSERT_NE(sparks, nullptr);
    int runs = 0;
    bool wasPlaying = false;
    float hottest = 0.0f;
    float smallest = 10.0f, largest = 0.0f;
    int notes = 0;
    for (int i = 0; i < 5 * kStepsPerSecond; ++i) {  // five seconds: the ball strikes at 0.75 s and every 2.5 s after
        Step();
        if (sparks->IsPlaying() && !wasPlaying)
            ++runs;
        wasPlaying = sparks->IsPlaying();
        hottest = std::max(hottest, RendererOf("Spark Wall")->GetColor().g);
        const float s = Find("Pulsing Beacon")->GetTransform()->GetScale().x;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
        notes = std::max(notes, Count("Music Note"));
    }
    EXPECT_EQ(runs, 2) << "one glow per strike";
    EXPECT_GT(hottest, 0.9f) << "the wall glowed yellow-white";
    EXPECT_NEAR(smallest, 0.8f, 0.05f);
    EXPECT_NEAR(largest, 1.4f, 0.05f);
    EXPECT_GE(notes, 3) << "a note every half second, each living 1.5 s";
    GameObject* note = Find("Music Note");
    ASSERT_NE(note, nullptr);
    EXPECT_LT(note->GetRenderer()->GetColor().a, 0.9f) << "fading";
    EXPECT_GT(note->GetTransform()->GetScale().x, 0.3f) << "growing";
}

TEST_F(EffectsSceneTest, EBlowsUpTheWreckInStagesAndOnlyOnce)
{
    GameObject* wreck = Find("Wreck");
    ASSERT_NE(wreck, nullptr);
    EventRecorder trace(harness);
    trace.ListenObject(wreck);
    Step(16);
    EXPECT_EQ(Count("SmallExplosion"), 0) << "nothing before the key";
    Press(kKeyE);  // the key's update plays it; the sequence runs from the next update
    const int pressed = harness.frame();
    int smallBlasts = 0, mostDebris = 0;
    bool big = false;
    for (int i = 0; i < 64; ++i) {  // four seconds
        const int before = Count("SmallExplosion");
        Step();
        smallBlasts += std::max(0, Count("SmallExplosion") - before);
        big = big || Count("BigExplosion") > 0;
        mostDebris = std::max(mostDebris, Count("Debris"));
    }
    // At 1/16 s an update, the stages fall in updates 32 (2 s), 39 (2.4 s) and 52 (3.2 s).
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{std::to_string(pressed + 32) + " Wreck GenericEventType 3",
                                                       std::to_string(pressed + 39) + " Wreck GenericEventType 4",
                                                       std::to_string(pressed + 52) + " Wreck GenericEventType 5"}));
    EXPECT_GE(smallBlasts, 6) << "small blasts over the hull";
    EXPECT_TRUE(big);
    EXPECT_GE(mostDebris, 8) << "the big explosion's wreckage";
    EXPECT_EQ(Get<Effect_ManyExplosion>("Wreck")->m_stage, 3);
    trace.Clear();
    Press(kKeyE);
    Step(64);
    EXPECT_TRUE(trace.Entries().empty()) << "it plays once";
}

TEST_F(EffectsSceneTest, TheFarStageFountainLampSpriteAndBannerRunByThemselves)
{
    int mostSparks = 0;
    bool lampHidden = false, lampShown = false;
    uint32_t highestFrame = 0;
    for (int i = 0; i < 32; ++i) {
        Step();
        mostSparks = std::max(mostSparks, Count("FountainSpark"));
        (RendererOf("Blinking Lamp")->IsActive() ? lampShown : lampHidden) = true;
        highestFrame = std::max(highestFrame, Get<Effect_AnimatedRenderer>("Fireball Sprite")->Frame());
        if (i == 8) {  // half a unit a second: 0.5625 s in
            EXPECT_NEAR(RendererOf("Scrolling Banner")->GetUV1().x, 0.28125f, 1e-5f);
        }
    }
    EXPECT_GE(mostSparks, 12) << "twelve sparks a second, each living 1.6 s";
    EXPECT_TRUE(lampHidden && lampShown);
    EXPECT_EQ(highestFrame, 16u) << "the sprite runs to its last cell and back";
    EXPECT_NEAR(RendererOf("Scrolling Banner")->GetUV1().x, 0.0f, 1e-5f) << "two seconds: once round";
}

}  // namespace
