// The arena's placer: the cursor's glide, the hover boxes, picking a tile up (its floating tinted
// copy), turning it and swapping it with another; the riders moved onto the tile they stand on;
// and the older trap hand that lights the traps of one type.
#include "game/levels/DMController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/GameTest.h"
#include "game/levels/DMControllerOld.h"
#include "game/levels/Swappable.h"
#include "game/levels/TileLayout.h"
#include "game/levels/TrapPlacement.h"

namespace {

// Drives small text scenes frame by frame, 64 to the second, and reads the resulting objects back
// by name. A scene is loaded and stepped before anything is read, because the tiles, hover and
// trap list are checked only after the first frames have run. Input goes through the harness as
// held or pressed keys, and its effect is read after further steps. The placer and each tile share
// the state of a pick: the placer knows the mode and held tile, while the tile carries its own
// flags and pending turn. The cell arithmetic beneath hovering is also checked alone, without a
// scene.
constexpr int kKeyD = 0x20;
constexpr int kKeyS = 0x1F;
constexpr int kKeyR = 0x13;
constexpr int kKeyT = 0x14;
constexpr int kKeyY = 0x15;
constexpr int kKeyQ = 0x10;
constexpr int kKeyE = 0x12;

// The placer with the level manager's keyboard bindings, two tiles 10 apart and a camera rig.
const char* kScene = R"(
object "GameCamera"
    position 0 10 -10
    object "Eye"
        component Camera
object "DM"
    position 0 3 0
    component TileLayout
    component DMController
        MoveInput = KEYBOARD_WASD
        SelectInput = T
        RotateInput = R
        CancelInput = Y
object "Tile A"
    component Swappable
    object "Visual"
        object "Deck"
            scale 4 1 4
            component Renderer
                MeshPath = Primitives.obj
                MeshName = Box
                Color = 0.4 0.4 0.4 1
object "Tile B"
    position 10 0 0
    component Swappable
    object "Visual"
        object "Deck"
            component Renderer
                MeshPath = Primitives.obj
                MeshName = Box
)";

class DMControllerTest : public GameTest {
protected:
    DMController* Placer() { return Get<DMController>("DM"); }
    // D and S held: 22.6 units a second along +x.
    void CursorAlongX(int frames)
    {
        // Each key alone moves diagonally; together their z parts cancel and their x parts add, 2
        // * 11.31 = 22.6.
        harness.input().Key(kKeyD, true);
        harness.input().Key(kKeyS, true);
        Step(frames);
        harness.input().Key(kKeyD, false);
        harness.input().Key(kKeyS, false);
        // The hover is settled a frame after the cursor stops, so callers can read HoveredTile at
        // once.
        Step(2);
    }
    // False also for a handle that resolves to nothing or a box without a Renderer, so a false
    // result does not prove that the box exists.
    static bool Shown(ObjectHandle box)
    {
        const GameObject* object = box.Resolve();
        const Renderer* renderer = object ? object->GetComponent<Renderer>() : nullptr;
        return renderer && renderer->IsActive();
    }
};

TEST_F(DMControllerTest, TheCursorGlidesCornerOnAndHoversTheTileBelowIt)
{
    ExpectQuietStderr();
    Load(kScene);
    Step(2);
    Swappable* a = Get<Swappable>("Tile A");
    Swappable* b = Get<Swappable>("Tile B");
    ASSERT_EQ(Placer()->Tiles().size(), 2u) << "the tiles register themselves";
    // The cursor starts at (0, 3, 0) and the tile lies at the origin: the same cell, since height
    // is ignored.
    EXPECT_EQ(Placer()->HoveredTile(), a);
    EXPECT_TRUE(a->m_hovered);
    EXPECT_TRUE(Shown(a->HoverBox()));
    EXPECT_EQ(a->HoverBox().Resolve()->GetTransform()->GetParentObject(), Find("Tile A"));
    EXPECT_FALSE(b->m_hovered);

    // D held for one second at 16 units a second: 11.31 along +x and along +z.
    harness.input().Key(kKeyD, true);
    Step(64);
    harness.input().Key(kKeyD, false);
    Step();
    const Vector3 at = Find("DM")->GetTransform()->GetPosition();
    // 16 / sqrt(2) = 11.3137. One frame covers 11.31 / 64 = 0.177 on each axis, so the 0.05
    // tolerance catches a single frame too many or too few.
    EXPECT_NEAR(at.x, 11.3137f, 0.05f);
    EXPECT_NEAR(at.z, 11.3137f, 0.05f);
    EXPECT_EQ(at.y, 3.0f);
    Step();
    // With cells of 5, 11.31 / 5 = 2.26 rounds to 2 on both axes, while Tile B at x 10 is in cell
    // (2, 0).
    EXPECT_EQ(Placer()->HoveredTile(), nullptr) << "cell (2, 2) holds no tile";
    EXPECT_FALSE(Shown(a->HoverBox()));
}

TEST_F(DMControllerTest, APickedTileTurnsThreeTimesAndTakesItsTurnToTheOtherTilesPlace)
{
    ExpectQuietStderr();
    Load(kScene);
    Step(2);
    Swappable* a = Get<Swappable>("Tile A");
    Press(kKeyT);
    EXPECT_EQ(Placer()->Mode(), DMController::kTileHeld);
    EXPECT_EQ(Placer()->HeldTile(), a);
    EXPECT_TRUE(a->m_held);
    EXPECT_TRUE(Shown(a->SelectedBox()));
    EXPECT_FALSE(Shown(a->HoverBox())) << "a held tile shows its selected box only";
    // The copy: the tile's visible part, tinted and blended, below the camera rig.
    Transform* preview = Placer()->Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetGameObject()->GetName(), "Visual");
    EXPECT_EQ(preview->GetParentObject(), Find("GameCamera"));
    const Renderer* deck = GameplayComponent::FindBelow(preview->GetGameObject(), "Deck")->GetComponent<Renderer>();
    EXPECT_EQ(deck->GetBlendState(), 1);
    EXPECT_FALSE(deck->GetReceiveShadows());
    // The scene gives this deck an opaque grey, so white at half alpha shows that the copy's
    // colour is replaced, not multiplied.
    EXPECT_EQ(deck->GetColor(), (Color{1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_LT(preview->GetScale().x, 0.2f) << "shrunk to the tile's size on screen, near the eye";

    for (int i = 0; i < 3; ++i)
        Press(kKeyR);
    // Each press adds 90 degrees to the pending turn, which is applied to the tile's transform
    // when it is put down.
    EXPECT_EQ(a->m_rotation, 270.0f);

    // 28 frames are 0.4375 s, about 9.9 units; 9.9 / 5 = 1.98 rounds to cell 2, where Tile B lies.
    CursorAlongX(28);
    EXPECT_EQ(Placer()->HoveredTile(), Get<Swappable>("Tile B"));
    Press(kKeyT);
    EXPECT_EQ(Placer()->Mode(), DMController::kNothingHeld);
    EXPECT_EQ(Placer()->HeldTile(), nullptr);
    EXPECT_EQ(Placer()->Preview(), nullptr);
    // Compared exactly: the tiles trade their own positions, and the cursor's 9.9 does not leak
    // into them.
    EXPECT_EQ(Find("Tile A")->GetTransform()->GetPosition(), (Vector3{10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Find("Tile B")->GetTransform()->GetPosition(), (Vector3{0.0f, 0.0f, 0.0f}));
    // 270 and -90 degrees are the same heading; the angle is read back in the negative form.
    EXPECT_NEAR(Find("Tile A")->GetTransform()->GetEulerAnglesDeg().y, -90.0f, 0.01f) << "270 degrees in one turn";
    // The pending turn must return to zero once applied, or the next pick would start with it.
    EXPECT_EQ(a->m_rotation, 0.0f);
    EXPECT_FALSE(a->m_held);
    EXPECT_FALSE(Shown(a->SelectedBox()));
}

TEST_F(DMControllerTest, CancelDropsTheTileUnturnedAndSelectingTheHeldTileOnlyTurnsIt)
{
    Load(kScene);
    Step(2);
    Swappable* a = Get<Swappable>("Tile A");
    Press(kKeyT);
    Press(kKeyR);
    Press(kKeyY);
    EXPECT_EQ(Placer()->Mode(), DMController::kNothingHeld);
    EXPECT_EQ(a->m_rotation, 0.0f);
    EXPECT_FALSE(a->m_held);
    EXPECT_FALSE(Shown(a->SelectedBox()));
    EXPECT_EQ(Placer()->Preview(), nullptr);

    // The second pick follows a cancelled turn of 90 degrees. Had that turn survived, the final
    // heading would be 180 instead of 90.
    Press(kKeyT);
    Press(kKeyR);
    // The cursor has not moved, so the hovered tile is the held one: its place stays and only the
    // turn is applied.
    Press(kKeyT);
    EXPECT_EQ(Placer()->Mode(), DMController::kNothingHeld);
    EXPECT_EQ(Find("Tile A")->GetTransform()->GetPosition(), (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(Find("Tile A")->GetTransform()->GetEulerAnglesDeg().y, 90.0f, 0.01f);
}

TEST_F(DMControllerTest, RidersMoveOntoTheTileTheyStandOnOnlyBeyondTheMiddleOfTheirOwn)
{
    Load(R"(
object "DM"
    position 0 3 0
    component TileLayout
    component DMController
object "Tile A"
    component Swappable
    object "Stays"
        position 2.6 1 0
    object "Leaves"
        position 2.7 1 0
object "Tile B"
    position 5 0 0
    component Swappable
)");
    Step(2);
    for (const char* rider : {"Stays", "Leaves"})
        Placer()->AddPlayer(CompHandle(Find(rider)->GetTransform()));
    Step(2);
    // 2.6 / 5 = 0.52 already rounds to Tile B's cell, so rounding alone does not move a rider. The
    // limit lies between this and the other rider's 2.7 / 5 = 0.54.
    EXPECT_EQ(Find("Stays")->GetTransform()->GetParentObject(), Find("Tile A")) << "0.52 of a cell stays";
    Transform* leaver = Find("Leaves")->GetTransform();
    EXPECT_EQ(leaver->GetParentObject(), Find("Tile B"));
    // The position is relative to the new parent: 2.7 - 5 = -2.3.
    EXPECT_NEAR(leaver->GetPosition().x, -2.3f, 1e-5f) << "where it was in the world";
    EXPECT_NEAR(leaver->GetPosition().y, 1.0f, 1e-5f);
    // A rider that is gone leaves the list at the next purge, five seconds on.
    Find("Stays")->Destroy();
    Step(64 * 5);
    ASSERT_EQ(Placer()->Players().size(), 1u);
    // Checks which rider is left, since the right count alone would also pass if the wrong entry
    // were dropped.
    EXPECT_EQ(Placer()->Players()[0].Get(), leaver);
}

TEST(TileLayoutCells, HalvesRoundAwayFromZero)
{
    TileLayout layout;
    struct Case {
        Vector3 a;
        Vector3 b;
        bool same;
    };
    // Cells are 5 wide. At 12.5 / 5 = 2.5 the result is 3, shared with 17.4 / 5 = 3.48; rounding
    // halves to even would give 2 and join it to 12.4. The negative row rules out rounding halves
    // upward, which would put -0.5 in cell 0 and -1.48 in cell -1.
    const Case cases[] = {
        {{2.5f, 0, 0}, {7.4f, 0, 0}, true},     // 0.5 rounds to 1
        {{-2.5f, 0, 0}, {-7.4f, 0, 0}, true},   // -0.5 rounds to -1
        {{2.4f, 0, 0}, {-2.4f, 9, 0}, true},    // height does not count
        {{2.5f, 0, 0}, {2.4f, 0, 0}, false},
        {{0, 0, 12.5f}, {0, 0, 17.4f}, true},
        {{0, 0, 12.5f}, {0, 0, 12.4f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.SameCell(c.a, c.b), c.same) << c.a.x << " " << c.a.z << " / " << c.b.x << " " << c.b.z;
    // One zero side is enough to refuse a match, although z keeps its size and both points would
    // share a cell at width 5.
    layout.m_dimension = {0.0f, 5.0f};
    EXPECT_FALSE(layout.SameCell({1, 0, 0}, {2, 0, 0})) << "no cells without a size";
}

// ---- The trap hand ----

class TrapHandTest : public GameTest {};

TEST_F(TrapHandTest, QAndELightTheTrapsOfOneTypeAndPutOutTheRest)
{
    ExpectQuietStderr();
    Load(R"(
object "TrapGroup"
    object "Loose"
        component Renderer
        component TrapPlacement
    object "Row"
        object "Zero"
            component Renderer
            component TrapPlacement
        object "One"
            component Renderer
            component TrapPlacement
                TrapType = 1
        object "Two"
            component Renderer
            component TrapPlacement
                TrapType = 2
        object "Far"
            position 100000 0 0
            component Renderer
            component TrapPlacement
object "DM"
    component DMControllerOld
)");
    Step(2);
    // Five traps are in the scene, but Loose is a direct child of TrapGroup and is left out.
    ASSERT_EQ(Get<DMControllerOld>("DM")->Traps().size(), 4u) << "the grandchildren only";
    const auto lit = [this](const char* name) { return Get<TrapPlacement>(name)->IsHighlighted(); };
    const auto blend = [this](const char* name) { return Get<Renderer>(name)->GetBlendState(); };

    harness.input().Key(kKeyQ, true);
    Step();
    EXPECT_TRUE(lit("Zero"));
    EXPECT_EQ(blend("Zero"), 2);
    EXPECT_FALSE(lit("Far")) << "beyond 99999 of the origin";
    EXPECT_FALSE(lit("One"));
    // Loose has no TrapType, just like Zero, so it stays dark for not being in the list and not
    // for its type.
    EXPECT_FALSE(lit("Loose"));
    harness.input().Key(kKeyQ, false);
    Step();
    EXPECT_TRUE(lit("Zero")) << "releasing the key leaves the lights";

    harness.input().Key(kKeyQ, true);
    harness.input().Key(kKeyE, true);
    Step();
    EXPECT_TRUE(lit("One"));
    EXPECT_FALSE(lit("Zero")) << "with both keys type 1 ends up lit";
    // Putting a trap out also returns its blend state from 2 to 0, so both the flag and the
    // renderer must change together.
    EXPECT_EQ(blend("Zero"), 0);
    EXPECT_FALSE(lit("Two"));
    harness.input().Key(kKeyQ, false);
    harness.input().Key(kKeyE, false);
    Step();
}

}  // namespace
