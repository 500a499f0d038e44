// The ship HUD: a badge's station icons spread out and gather back onto the chosen one, the
// root dims the badges of empty crew slots, and both hide their images while a cinematic plays.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/GUIImageComp.h"
#include "game/GameFixture.h"
#include "game/menus/ShipUI.h"
#include "game/menus/ShipUI_SwitchComp.h"
#include "game/ship/ShipCore.h"
#include "game/common/ShipEventType.h"
#include "support/ScriptedDevices.h"

namespace {

constexpr float kTol = 1e-4f;
const char* const kStations[] = {"Capt", "Cannon", "Shield", "Camera"};
const Vector2 kCentre{0.5f, 0.8f};
const Vector2 kHomes[] = {{0.4f, 0.8f}, {0.5f, 0.9f}, {0.6f, 0.8f}, {0.5f, 0.7f}};
const Vector2 kIconSize{0.04f, 0.06f};

struct Badge {
    ShipUI_SwitchComp* switcher = nullptr;
    GUIImageComp* badge = nullptr;
    GUIImageComp* icons[4] = {};
    GUIImageComp* overlay = nullptr;
    GUIImageComp* glow = nullptr;
    GUIImageComp* pressGlow = nullptr;
};

void ExpectNear(Vector2 got, Vector2 want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
}

class ShipUITest : public GameFixture {
protected:
    // A badge on the object name with all its images; FadeSpeed 2 and MoveSpeed 2: the icons
    // appear over 32 frames and gather over the next 32.
    Badge MakeBadge(const char* name, int player = 0)
    {
        Badge b;
        b.badge = Add<GUIImageComp>(name);
        b.badge->SetPosition(kCentre);
        b.badge->SetColor(Color{1, 1, 1, 1});
        GameObject* object = b.badge->GetGameObject();
        for (int i = 0; i < 4; ++i) {
            b.icons[i] = AddUnder<GUIImageComp>(object, kStations[i]);
            b.icons[i]->SetPosition(kHomes[i]);
            b.icons[i]->SetScale(kIconSize);
        }
        b.overlay = AddUnder<GUIImageComp>(object, "Overlay");
        b.glow = AddUnder<GUIImageComp>(object, "Glow");
        b.pressGlow = AddUnder<GUIImageComp>(object, "PressGlow");
        b.switcher = object->AddComponent<ShipUI_SwitchComp>();
        b.switcher->m_fadeSpeed = 2.0f;
        b.switcher->m_moveSpeed = 2.0f;
        b.switcher->m_playerId = player;
        return b;
    }
    static void QueueLevelStart(const char* name)
    {
        GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_START, new LevelEventData(name)));
    }
    static void QueueSlot(int id, int player)
    {
        GameplayComponent::QueueEvent(new ShipEventType(id, new ShipEventData(0, 0, 0.0f, player)));
    }
};

TEST_F(ShipUITest, IconsSpreadWithTheChosenOneEnlargedThenGatherLeavingOnlyIt)
{
    Badge b = MakeBadge("UIPlayer0");
    Step();  // started: the show of station 0 begins
    struct Case {
        const char* what;
        int first;   // selected first; -1: none
        int frames;  // frames run after it
        int station; // then selected
    };
    // A second choice, also in the middle of a gathering and of the station already shown,
    // restarts the whole show from the home positions.
    const Case cases[] = {
        {"just started", -1, 0, 2},
        {"in mid gathering", 0, 40, 3},
        {"the same station again", 1, 70, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.first >= 0) {
            b.switcher->SelectStation(c.first);
            Step(c.frames);
        }
        b.switcher->SelectStation(c.station);
        const int s = c.station;
        const Vector2 big = kIconSize * 1.2f;
        for (int i = 0; i < 4; ++i) {
            ExpectNear(b.icons[i]->GetPosition(), kHomes[i], "spread at home");
            ExpectNear(b.icons[i]->GetScale(), i == s ? big : kIconSize, "chosen enlarged");
            EXPECT_FLOAT_EQ(b.icons[i]->GetColor().a, 0.0f);
        }
        ExpectNear(b.glow->GetPosition(), kHomes[s], "glow on the chosen icon");
        ExpectNear(b.glow->GetScale(), big, "glow enlarged");

        Step(16);  // half faded in
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(b.icons[i]->GetColor().a, i == s ? 0.5f : 0.25f, kTol) << kStations[i];
        EXPECT_NEAR(b.glow->GetColor().a, 0.5f, kTol);
        EXPECT_NEAR(b.overlay->GetColor().a, 0.5f, kTol);

        Step(16 + 8);  // faded in, then a quarter of the gathering (0.125 s at MoveSpeed 2)
        EXPECT_EQ(b.switcher->ShowState(), ShipUI_SwitchComp::kGathering);
        for (int i = 0; i < 4; ++i) {
            ExpectNear(b.icons[i]->GetPosition(), kHomes[i] + (kCentre - kHomes[i]) * 0.25f, "moving in");
            if (i != s) {
                EXPECT_NEAR(b.icons[i]->GetColor().a, 0.375f, kTol) << kStations[i];
            }
        }
        ExpectNear(b.icons[s]->GetScale(), kIconSize + (big - kIconSize) * 0.75f, "shrinking back");
        ExpectNear(b.glow->GetPosition(), b.icons[s]->GetPosition(), "glow follows");
        EXPECT_NEAR(b.overlay->GetColor().a, 0.75f, kTol);

        Step(24);  // the gathering is over
        EXPECT_EQ(b.switcher->ShowState(), ShipUI_SwitchComp::kAtRest);
        EXPECT_EQ(b.switcher->ChosenStation(), s);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(b.icons[i]->GetColor().a, i == s ? 1.0f : 0.0f) << kStations[i];
        ExpectNear(b.icons[s]->GetPosition(), kCentre, "only the chosen icon, in the badge");
        ExpectNear(b.icons[s]->GetScale(), kIconSize, "at its own size");
        EXPECT_FLOAT_EQ(b.overlay->GetColor().a, 0.0f);
        EXPECT_NEAR(b.glow->GetColor().a, 0.0f, kTol);
    }
}

TEST_F(ShipUITest, ASwitcherThatCannotMoveSettlesOnceTheIconsHaveAppeared)
{
    // A MoveSpeed of 0 would take forever to gather: the chosen icon goes straight into the badge.
    Badge b = MakeBadge("UIPlayer0");
    b.switcher->m_moveSpeed = 0.0f;
    Step();
    b.switcher->SelectStation(3);
    Step(32 + 1);
    EXPECT_EQ(b.switcher->ShowState(), ShipUI_SwitchComp::kAtRest);
    ExpectNear(b.icons[3]->GetPosition(), kCentre, "in the badge");
    ExpectNear(b.icons[3]->GetScale(), kIconSize, "at its own size");
    EXPECT_FLOAT_EQ(b.icons[0]->GetColor().a, 0.0f);
}

TEST_F(ShipUITest, EmptySlotsAreDimmedAndAMissingSwitcherIsSkipped)
{
    Badge badges[4] = {MakeBadge("UIPlayer0"), MakeBadge("UIPlayer1"), {}, MakeBadge("UIPlayer3")};
    ShipUI* hud = Add<ShipUI>("ShipUI");
    Step();
    EXPECT_EQ(hud->Switcher(2), nullptr);
    EXPECT_EQ(hud->Switcher(1), badges[1].switcher);
    struct Case {
        int id, player;
        float shade[4];  // expected badge red channel per slot afterwards (slot 2 has none)
    };
    const Case cases[] = {
        {kShipSlotEmptiedEvent, 1, {1.0f, 0.2f, 0, 1.0f}},
        {kShipSlotEmptiedEvent, 2, {1.0f, 0.2f, 0, 1.0f}},
        {kShipSlotEmptiedEvent, 3, {1.0f, 0.2f, 0, 0.2f}},
        {kShipSlotFilledEvent, 1, {1.0f, 1.0f, 0, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.id << " slot " << c.player);
        QueueSlot(c.id, c.player);
        Step(2);  // queued between frames: heard in the second
        for (int p : {0, 1, 3}) {
            const Color color = badges[p].badge->GetColor();
            EXPECT_FLOAT_EQ(color.r, c.shade[p]) << p;
            EXPECT_FLOAT_EQ(color.a, 1.0f) << p;
        }
    }
    // The icons of a dimmed badge are left alone.
    EXPECT_FLOAT_EQ(badges[3].icons[0]->GetColor().r, 1.0f);
}

TEST_F(ShipUITest, ACinematicHidesTheImagesWhileTheShowGoesOn)
{
    Badge b = MakeBadge("UIPlayer0");
    ShipUI* hud = Add<ShipUI>("ShipUI");
    (void)hud;
    harness.input().connected[0] = true;
    harness.input().pads[0].buttons = 0x1000;  // A held
    harness.input().pads[0].packet = 1;
    Step(2);
    EXPECT_TRUE(b.pressGlow->IsActive());

    b.switcher->SelectStation(1);
    Step(40);  // gathering
    QueueLevelStart("CineMgrPlay");
    Step(2);
    EXPECT_FALSE(b.badge->IsActive());
    for (GUIImageComp* image : {b.icons[0], b.icons[1], b.icons[2], b.icons[3], b.overlay, b.glow})
        EXPECT_FALSE(image->IsActive());
    EXPECT_FALSE(b.pressGlow->IsActive()) << "no press glow while hidden";

    QueueLevelStart("SomethingElse");
    Step(30);
    EXPECT_FALSE(b.badge->IsActive());
    EXPECT_EQ(b.switcher->ShowState(), ShipUI_SwitchComp::kAtRest) << "the gathering went on";

    QueueLevelStart("CineMgrIdle");
    Step(2);
    EXPECT_TRUE(b.badge->IsActive());
    for (GUIImageComp* image : {b.icons[0], b.icons[1], b.icons[2], b.icons[3], b.overlay, b.glow})
        EXPECT_TRUE(image->IsActive());
    ExpectNear(b.icons[1]->GetPosition(), kCentre, "back at rest");
    EXPECT_TRUE(b.pressGlow->IsActive());
    harness.input().pads[0].buttons = 0;
    harness.input().pads[0].packet = 2;
    Step();
    EXPECT_FALSE(b.pressGlow->IsActive());
}

}  // namespace
