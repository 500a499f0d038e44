// The GUI element store and page table: placement of quads on the back buffer, the cursor, Z
// order, removal, sprite-sheet animation, button hover from a scripted cursor, the page stack
// with its callbacks, flags and Escape listeners, and pages and cursors never reaching an element
// after it is deleted (run under ASan).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/InputMgr.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIMgr.h"
#include "engine/gui/GUISysImage.h"
#include "engine/gui/GUIText.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "support/EngineHarness.h"
#include "support/ScriptedDevices.h"
#include "tests/gui/GUIFixtures.h"

namespace {

// An image that counts its updates and removals and can queue itself for removal.
class ProbeImage : public GUIImage {
public:
    // Counts the call before anything else, so a test can tell an element that was skipped from
    // one that was updated but not drawn.
    void Update(float dt) override
    {
        ++updates;
        // The request only puts the element in the store's queue. It is still alive here, so the
        // base update below may go on using it.
        if (removeSelf && store)
            store->RequestRemoval(this);
        GUIImage::Update(dt);
    }
    // Reports the removal through a counter owned by the test. The counter must still exist
    // whenever the store removes the element; with no counter the call does nothing.
    void OnRemove() override
    {
        if (removed)
            ++*removed;
    }
    int updates = 0;
    bool removeSelf = false;
    GUIMgr* store = nullptr;
    int* removed = nullptr;
};

// Creates the probe and hands it to the store, which owns it from then on. The returned pointer is
// good only until the store removes the element, so a test reads what it needs from it before
// that.
ProbeImage* AddProbe(GUIMgr& gui, int32_t z, int* removed = nullptr)
{
    auto* e = new ProbeImage();
    e->zOrder = z;
    e->store = &gui;
    e->removed = removed;
    gui.AddElement(e);
    return e;
}

// The input manager over scripted devices, for the cursor and the keys.
class ScriptedInput {
public:
    // Installs scripted devices in the process-wide input manager. Ownership moves to the manager,
    // so the plain pointer is taken first: after the move d is null.
    ScriptedInput()
    {
        auto d = std::make_unique<ScriptedDevices>();
        devices = d.get();
        InputMgr::Instance().Init(std::move(d));
    }
    // The manager is shared by all tests in the process, so a back-buffer size set by one test is
    // put back to 0 x 0 before the shutdown and cannot scale the mouse of the next.
    ~ScriptedInput()
    {
        InputMgr::Instance().SetBackBufferSize(0, 0);
        InputMgr::Instance().Shutdown();
    }
    // The mouse at back-buffer pixel (x, y) of a client the back buffer's size, after a poll.
    void MouseAt(int x, int y, int width = 1280, int height = 720)
    {
        // The default client size equals the back buffer the tests assume, so mouse and
        // back-buffer pixels agree one to one. A different client size makes the manager scale the
        // position.
        devices->cursor = CursorPosition{x, y, width, height};
        InputMgr::Instance().Update();
    }
    // Polls once for each key change, so that a release and a new press reach the manager as two
    // separate changes.
    void Key(int code, bool down)
    {
        devices->Key(code, down);
        InputMgr::Instance().Update();
    }
    ScriptedDevices* devices = nullptr;
};

// Pixel coordinates (from the top-left) of the quad corner with texture coordinate (0, 0), and
// the quad's size in pixels, for an unrotated element matrix on an H-pixel-high buffer.
struct PixelRect {
    float left, top, width, height;
};
// The matrix acts on a quad running from -1 to 1 and its result is in half pixels, with y up from
// the bottom. Hence the halving of the corner, while m[0] and m[5] are already whole sizes in
// pixels. A 34 pixel wide quad centred at x 117 has m[0] = 34 and m[3] = 234, so its left is (-34
// + 234) / 2 = 100.
PixelRect RectOf(const Matrix4x4& m, float bufferHeight)
{
    const float x = (-m.m[0] - m.m[1] + m.m[3]) / 2.0f;
    const float y = (-m.m[4] - m.m[5] + m.m[7]) / 2.0f;
    // m[5] is negative for an upright image, which puts texture row 0 at the top. At the top of a
    // 720 pixel buffer a 34 pixel high quad has m[5] = -34 and m[7] = 1406, so y = (34 + 1406) / 2
    // = 720 and top = 0. The size therefore needs the absolute value.
    return PixelRect{x, bufferHeight - y, std::fabs(m.m[0]), std::fabs(m.m[5])};
}

// ---- placement -----------------------------------------------------------------------------------

TEST(GUIPlacement, QuadsCoverTheirScreenRatiosAndPixels)
{
    struct Case {
        uint32_t w, h;
        Vector2 position, offset, scale, pixelScale;
        PixelRect expected;
    };
    // Position and offset place the centre, so the expected corner is the centre less half the
    // size. At 1280 x 720 the half-wide image is 640 x 72 about (640, 360), giving left 320 and
    // top 324. In the last row the centre is 10 pixels below the middle, at 370, and half of 20
    // brings the top back to 360.
    const Case cases[] = {
        // 34 x 34 pixels at every resolution, the top-left corner at the point the offset names
        {1280, 720, {0, 0}, {117, 17}, {0, 0}, {34, 34}, {100, 0, 34, 34}},
        {640, 480, {0, 0}, {117, 17}, {0, 0}, {34, 34}, {100, 0, 34, 34}},
        // half the screen wide, a tenth high, centred
        {1280, 720, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.1f}, {0, 0}, {320, 324, 640, 72}},
        {640, 480, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.1f}, {0, 0}, {160, 216, 320, 48}},
        // a positive y offset moves an image down
        {1280, 720, {0.5f, 0.5f}, {0, 10}, {0, 0}, {20, 20}, {630, 360, 20, 20}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since the back-buffer size is fixed when the graphics manager
        // starts. Its destructor shuts the manager down before the next size is tried.
        guitest::RecordedGraphics graphics(c.w, c.h);
        ASSERT_TRUE(graphics.ok);
        GUIImage image;
        image.SetPosition(c.position);
        image.SetPixelOffset(c.offset);
        image.SetScale(c.scale);
        image.SetPixelScale(c.pixelScale);
        // The setters only mark the matrix as out of date; it is this update that builds it. Zero
        // time keeps animation out of the result.
        image.Update(0.0f);
        const PixelRect r = RectOf(image.matrix, static_cast<float>(c.h));
        EXPECT_FLOAT_EQ(r.left, c.expected.left) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.top, c.expected.top) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(GUIPlacement, RotationTurnsCounterClockwiseAndSettersMarkTheMatrixDirty)
{
    GUIImage image;  // no device: a 1280 x 720 back buffer
    image.SetScale(Vector2{0.0f, 0.0f});
    image.SetPixelScale(Vector2{40.0f, 20.0f});
    // A quarter turn, pi / 2 radians, so the sine is 1 and the cosine is 0 within the tolerance
    // used below.
    image.SetRotation(1.5707964f);
    EXPECT_EQ(image.transformDirty, 1);
    image.Update(0.0f);
    EXPECT_EQ(image.transformDirty, 0);
    // The quad's +x edge (its right side) now points up the screen (+y in GUI units).
    EXPECT_NEAR(image.matrix.m[0], 0.0f, 1e-4f);
    EXPECT_NEAR(image.matrix.m[4], 40.0f, 1e-4f);
    // Positive because the unturned y scale is -20: the turn multiplies it by minus the sine, and
    // -1 x -20 = 20.
    EXPECT_NEAR(image.matrix.m[1], 20.0f, 1e-4f);

    const Matrix4x4 before = image.matrix;
    image.Move(Vector2{0.5f, 0.0f});
    EXPECT_EQ(image.matrix.m[3], before.m[3]) << "the matrix waits for the next update";
    image.Update(0.0f);
    // Half of 1280 is 640 pixels, and the matrix holds translation in half pixels, so m[3] grows
    // by 1280.
    EXPECT_FLOAT_EQ(image.matrix.m[3], before.m[3] + 1280.0f);
}

TEST(GUIPlacement, HitTests)
{
    GUIImage image;
    image.SetPosition(Vector2{0.5f, 0.5f});
    image.SetScale(Vector2{0.25f, 0.5f});
    // The half extents are 0.125 and 0.25, so this is exactly the corner (0.5 + 0.125, 0.5 -
    // 0.25). All these values are exact in binary floating point, which makes an equality test on
    // the edge dependable.
    EXPECT_TRUE(image.ContainsPoint(Vector2{0.625f, 0.25f})) << "the edge counts";
    EXPECT_FALSE(image.ContainsPoint(Vector2{0.63f, 0.5f}));
    // If the offset counted, the box would move right by 100 / 1280, about 0.078, and its left
    // edge would be near 0.453. The point tested next lies on the right edge of the box where it
    // stood before.
    image.SetPixelOffset(Vector2{100.0f, 0.0f});
    EXPECT_TRUE(image.ContainsPoint(Vector2{0.625f, 0.5f})) << "in screen ratios only";
    GUIText text;
    text.SetPosition(Vector2{0.5f, 0.5f});
    // The 50 is added straight to the position, not scaled by the screen: 0.5 + 50 = 50.5 and 0.5
    // - 50 = -49.5, both on the edge.
    EXPECT_TRUE(text.ContainsPoint(Vector2{50.5f, -49.5f})) << "a box of 50 around the position";
    EXPECT_FALSE(text.ContainsPoint(Vector2{50.6f, 0.0f}));
}

// ---- the store ---------------------------------------------------------------------------------

TEST(GUIStore, CursorFollowsTheMouseAndHidesTheSystemCursor)
{
    ScriptedInput input;
    InputMgr::Instance().SetCursorShown(true);
    // Forgets what the call above may have recorded, so that the list compared later holds only
    // what Init asked of the devices.
    input.devices->cursorShown.clear();
    GUIMgr gui;
    EXPECT_EQ(gui.GetCursorImage(), nullptr) << "no cursor before the first level start";
    gui.UpdateAndDraw(0.016f);  // nothing to move yet

    gui.Init();
    GUIImage* cursor = gui.GetCursorImage();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor, gui.Cursor());
    EXPECT_EQ(cursor->index, 0);
    EXPECT_EQ(cursor->name, "GUIElement_0");
    EXPECT_EQ(cursor->zOrder, 128);
    EXPECT_EQ(cursor->textureName, "UI_Default_Cursor.png");
    EXPECT_EQ(gui.cursorHotSpot, (Vector2{17.0f, 17.0f}));
    EXPECT_FALSE(InputMgr::Instance().CursorShown());
    EXPECT_EQ(input.devices->cursorShown, (std::vector<bool>{false}));

    input.MouseAt(300, 200);
    gui.UpdateAndDraw(0.016f);
    // The image is placed by its centre, so the hot spot of 17, half of the 34 pixel image, is
    // added to the mouse position: 300 + 17 = 317. Taking off half the size again leaves the
    // corner at 300.
    EXPECT_FLOAT_EQ(cursor->pixelOffset.x, 317.0f);
    EXPECT_FLOAT_EQ(cursor->pixelOffset.y, 217.0f);
    const PixelRect r = RectOf(cursor->matrix, 720.0f);
    EXPECT_FLOAT_EQ(r.left, 300.0f) << "the image's top-left corner sits on the mouse point";
    EXPECT_FLOAT_EQ(r.top, 200.0f);
    EXPECT_FLOAT_EQ(r.width, 34.0f);

    // A level later the new cursor is on top; the old entry, which no longer resolves, is gone.
    gui.ClearElements();
    EXPECT_EQ(gui.GetCursorImage(), nullptr);
    EXPECT_EQ(gui.Cursor(), nullptr);
    gui.UpdateAndDraw(0.016f);  // the stale entry is skipped
    gui.Init();
    // One entry, not two: the stale entry was dropped instead of staying under the new cursor.
    EXPECT_EQ(gui.CursorStack().size(), 1u);
    ASSERT_NE(gui.GetCursorImage(), nullptr);
    // Clearing the elements also resets the slots, so numbering starts again at 0.
    EXPECT_EQ(gui.GetCursorImage()->index, 0);
}

TEST(GUIStore, DrawsActiveVisibleElementsInZOrderWithTiesInIndexOrder)
{
    for (int extra : {0, 40}) {  // a short list and one past 32 slots
        GUIMgr gui;
        gui.Init();  // the cursor: index 0, Z 128
        std::vector<GUIBase*> filler;
        for (int i = 0; i < extra; ++i)
            AddProbe(gui, 7);
        // Shares the cursor's Z order of 128 but was added later, so only the index can decide
        // between the two.
        ProbeImage* over = AddProbe(gui, 128);
        ProbeImage* low = AddProbe(gui, -5);
        ProbeImage* top = AddProbe(gui, 300);
        ProbeImage* hidden = AddProbe(gui, 1);
        hidden->visible = 0;
        ProbeImage* off = AddProbe(gui, 1);
        off->active = 0;
        gui.UpdateAndDraw(0.016f);

        std::vector<int32_t> order = gui.LastDrawOrder();
        // The four are the cursor, over, low and top. The hidden and the inactive probe are left
        // out of the draw order.
        ASSERT_EQ(order.size(), static_cast<size_t>(4 + extra));
        EXPECT_EQ(order.front(), low->index);
        // From the back the order is top (300), over (128), then the cursor (128). Everything else
        // has a lower Z order, so these positions hold for both list lengths.
        EXPECT_EQ(order[order.size() - 3], 0) << "the cursor";
        EXPECT_EQ(order[order.size() - 2], over->index) << "equal Z order, higher index: over the cursor";
        EXPECT_EQ(order.back(), top->index);
        // Entry 0 is the low probe, so the fillers of Z 7 take entries 1 to extra. Each pass
        // compares two neighbours, the last pair being extra - 1 and extra; with no fillers the
        // loop does not run.
        for (int i = 1; i < extra; ++i)
            EXPECT_LT(order[static_cast<size_t>(i)], order[static_cast<size_t>(i) + 1]) << "equal Z: index order";
        EXPECT_EQ(hidden->updates, 1) << "an invisible element still updates";
        EXPECT_EQ(off->updates, 0) << "an inactive one does not";
    }
}

TEST(GUIStore, RemovalDuringUpdateTakesEffectBeforeTheDrawAndFreesTheIndex)
{
    GUIMgr gui;
    int removed = 0;
    ProbeImage* a = AddProbe(gui, 0, &removed);
    ProbeImage* b = AddProbe(gui, 0, &removed);
    AddProbe(gui, 0, &removed);
    // The probe queues itself while the store is in the middle of updating its elements, so the
    // store must put off the deletion until that pass is over.
    b->removeSelf = true;
    const int32_t freed = b->index;
    gui.UpdateAndDraw(0.016f);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(gui.GetElement(freed), nullptr);
    // Indices are not packed together after a removal: the third probe keeps 2 and slot 1 stays
    // empty until it is reused.
    EXPECT_EQ(gui.LastDrawOrder(), (std::vector<int32_t>{0, 2})) << "not drawn in the frame it removed itself";
    EXPECT_TRUE(gui.RemovalQueue().empty());

    GUIText* next = gui.CreateText();
    EXPECT_EQ(next->index, freed) << "the next element takes the freed index";
    EXPECT_EQ(next->name, "GUIElement_1");

    // Twice queued, deleted once; the freed slot is reused last in, first out.
    gui.RequestRemoval(a);
    gui.RequestRemoval(a);
    gui.RequestRemoval(a->index);
    // A request by pointer and one by index lead to the same element, and an element already
    // queued is not added again. A second entry would have the store delete it twice.
    EXPECT_EQ(gui.RemovalQueue().size(), 1u);
    gui.RequestRemoval(99);  // no element there
    gui.UpdateAndDraw(0.016f);
    EXPECT_EQ(removed, 2);

    // Level unload: OnRemove for everything left.
    gui.ClearElements();
    // Only the third probe still carries the counter. The text element that is also removed here
    // does not report to it.
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(gui.ElementSlotCount(), 0);
    // The free list is emptied along with the slots; an index left in it would point past the end
    // of the empty store.
    EXPECT_TRUE(gui.FreeIndices().empty());
}

TEST(GUIStore, AnElementIsStoredOnce)
{
    GUIMgr gui;
    auto* image = new GUIImage();
    EXPECT_EQ(gui.AddElement(image), 0);
    // The second call returns the index the element already has. Two slots for one pointer would
    // mean two deletions.
    EXPECT_EQ(gui.AddElement(image), 0) << "adding it again changes nothing";
    EXPECT_EQ(gui.ElementSlotCount(), 1);
    EXPECT_EQ(gui.AddElement(nullptr), -1);
}

TEST(GUIStore, DrawsImagesAndSystemImagesThroughTheGUIPrograms)
{
    guitest::RecordedGraphics graphics(1280, 720);
    ASSERT_TRUE(graphics.ok);
    GraphicsMgr& mgr = GraphicsMgr::Instance();
    // Just a number to recognise in the recorded draws. The recording backend stores the id it is
    // given and needs no real texture behind it.
    const GpuId view = 4242;
    TextureEntry entry;
    entry.name = "sheet.png";
    entry.viewSlot = mgr.device->AddTextureView(view);
    entry.count = 1;
    mgr.resources->textures.push_back(entry);

    GUIMgr gui;
    auto* image = new GUIImage();
    gui.AddElement(image);
    // The entry was pushed last, so its id is the table size less one. Counting back from the end
    // avoids relying on how many textures the manager loaded itself.
    image->textureId = static_cast<int32_t>(mgr.resources->textures.size() - 1);
    image->SetAnimation(6, 4, 2);
    image->NextFrame();  // cell (1, 1)
    image->color = Color{0.5f, 1.0f, 1.0f, 0.5f};
    auto* sys = new GUISysImage();
    sys->textureId = 1;
    // A higher Z order than the sheet image, so the system image is the second recorded draw.
    sys->zOrder = 1;
    gui.AddElement(sys);
    auto* none = new GUISysImage();
    none->textureId = -1;
    gui.AddElement(none);

    graphics.draws.clear();
    gui.UpdateAndDraw(0.0f);
    ASSERT_EQ(graphics.draws.size(), 2u) << "a system image with selector -1 draws nothing";
    const guitest::QuadDraw& d = graphics.draws[0];
    EXPECT_EQ(d.texture, view);
    EXPECT_EQ(d.pixelShader, graphics.PixelProgramOfSet(11)) << "GUIQuad";
    // On a 4 x 2 sheet a cell is 0.25 wide and 0.5 high, so cell (1, 1) covers u from 0.25 to 0.5
    // and v from 0.5 to 1.
    EXPECT_FLOAT_EQ(d.uvMin.x, 0.25f);
    EXPECT_FLOAT_EQ(d.uvMin.y, 0.5f);
    EXPECT_FLOAT_EQ(d.uvMax.x, 0.5f);
    EXPECT_FLOAT_EQ(d.uvMax.y, 1.0f);
    EXPECT_EQ(d.colour, image->color);
    // Selector 1 stands for the reflection target, whose colour texture is looked up on the device
    // and not in the texture table.
    EXPECT_EQ(graphics.draws[1].texture, mgr.device->Backend()->TargetColourTexture(mgr.device->ReflectionTarget()));

    image->textureId = 77;  // outside the table: nothing bound
    sys->textureId = 5;     // no such target: nothing bound
    graphics.draws.clear();
    gui.UpdateAndDraw(0.0f);
    ASSERT_EQ(graphics.draws.size(), 2u);
    // The quads are still drawn, but with no texture. The recording backend keeps the last id
    // bound at slot 0, so a 0 here means that 0 was really bound and the texture of an earlier
    // draw did not leak into this one.
    EXPECT_EQ(graphics.draws[0].texture, 0u);
    EXPECT_EQ(graphics.draws[1].texture, 0u);
}

TEST(GUIStore, PrintDescribesTheElement)
{
    GUIMgr gui;
    GUIButton* button = gui.CreateButton();
    // Fields are set directly because Print only reads them; no update or matrix is needed.
    button->position = Vector2{0.25f, 0.5f};
    button->zOrder = 3;
    std::ostringstream out;
    button->Print(out);
    EXPECT_EQ(out.str(),
              "\nGUI Type: \n1\nName: \nGUIElement_0\nPosition : \n0.25\n0.5\nZ Order : \n3\n"
              "Button Collider Dimensions: \n1\n1\n");
    GUIText* text = gui.CreateText();
    text->text = "Hello";
    std::ostringstream textOut;
    text->Print(textOut);
    EXPECT_NE(textOut.str().find("GUI Type: \n2\n"), std::string::npos);
    EXPECT_NE(textOut.str().find("Text: \nHello\nFont Library ID: \n0\n"), std::string::npos);
}

// ---- sprite sheets -----------------------------------------------------------------------------

TEST(GUISprite, SheetFramesRunLeftToRightFromTheBottomRow)
{
    for (int32_t mode : {kGUILoop, kGUIPlayOnce}) {
        GUIImage image;
        // Six frames on four columns and two rows: the bottom row, number 1, is used in full and
        // the top row, number 0, only for its first two cells.
        image.SetAnimation(6, 4, 2);
        image.loopMode = mode;
        std::vector<std::pair<int, int>> cells{{image.column, image.row}};
        for (int i = 0; i < 6; ++i) {
            image.NextFrame();
            cells.emplace_back(image.column, image.row);
        }
        // Five steps reach the sixth and last frame, cell (1, 0). The sixth step tells the modes
        // apart: looping returns to the first cell, while playing once stays on the last and
        // changes the loop mode to finished.
        const std::pair<int, int> last = mode == kGUILoop ? std::pair{0, 1} : std::pair{1, 0};
        EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 0}, {1, 0}, last}))
            << "mode " << mode;
        EXPECT_EQ(image.loopMode, mode == kGUILoop ? kGUILoop : kGUIFinished);
    }

    GUIImage clamp;
    // Three columns by two rows hold 6 cells, so the 20 frames asked for are cut to 6.
    clamp.SetAnimation(20, 3, 2);
    EXPECT_EQ(clamp.frameCount, 6) << "at most one frame per cell";
    EXPECT_FLOAT_EQ(clamp.cellWidth, 1.0f / 3.0f);
    EXPECT_EQ(clamp.loopMode, kGUINotStarted) << "the loop mode is kept";
    // With no columns there is nothing to divide by: the cell width becomes the whole sheet, 1,
    // and the frame count 0.
    clamp.SetAnimation(2, 0, 0);
    EXPECT_EQ(clamp.frameCount, 0);
    EXPECT_FLOAT_EQ(clamp.cellWidth, 1.0f);
    EXPECT_EQ(clamp.row, 0);
    clamp.NextFrame();  // nothing to show; no crash
    // Sheet sizes from a file at the ends of the range: no overflow (UBSan), frames stay bounded.
    clamp.SetAnimation(INT32_MAX, INT32_MIN, INT32_MIN);
    clamp.NextFrame();
    EXPECT_EQ(clamp.column, 0);
    // 2147483647 columns by one row is the largest cell count that still fits in 32 bits, so the
    // frame count is kept and stepping works as usual.
    clamp.SetAnimation(INT32_MAX, INT32_MAX, 1);
    clamp.NextFrame();
    EXPECT_EQ(clamp.column, 1);
    EXPECT_EQ(clamp.frameCount, INT32_MAX);
}

TEST(GUISprite, TimeAdvancesAtMostOneFrameAnUpdateOnlyWhilePlaying)
{
    GUIImage image;
    image.SetAnimation(4, 4, 1);
    image.Update(1.2f);
    EXPECT_EQ(image.column, 0) << "not started";
    image.loopMode = kGUILoop;
    image.Update(1.2f);
    EXPECT_EQ(image.column, 1);
    // One step uses 0.5 of the 1.2 seconds and the remaining 0.7 is kept. That is enough for
    // another frame, but an update takes one step at most.
    EXPECT_FLOAT_EQ(image.frameTimer, 0.7f);
    image.loopMode = kGUIPaused;
    // The timer already holds more than a frame's time, so only the paused mode keeps the column
    // where it is.
    image.Update(1.0f);
    EXPECT_EQ(image.column, 1);
    image.loopMode = kGUILoop;
    // One more second makes 9000.5, just over the limit, and the run time starts again from 0
    // instead of keeping the remainder.
    image.runTime = 8999.5f;
    image.Update(1.0f);
    EXPECT_EQ(image.runTime, 0.0f) << "back to 0 above 9000";
    image.Rewind();
    EXPECT_EQ(image.column, 0);
}

// ---- buttons -------------------------------------------------------------------------------------

TEST(GUIButtons, HoverStatesFollowTheMouseAcrossTheCollider)
{
    GUIButton button;
    button.SetPosition(Vector2{0.5f, 0.5f});  // pixel (640, 360) on the default back buffer
    button.colliderWidth = 100.0f;
    button.colliderHeight = 40.0f;
    // Half the collider is 50 x 20, so the corner is (640 + 50, 360 + 20). The point after it is
    // one pixel beyond the right edge.
    const Vector2 in{690.0f, 380.0f};  // on the corner: inside
    const Vector2 out{691.0f, 360.0f};
    struct Case {
        std::vector<Vector2> path;
        std::vector<int32_t> states;
    };
    // The states are 0 on entering, 1 while staying, 2 on leaving and 3 outside. The short paths
    // matter most: leaving straight after entering goes from 0 to 3 without a 2, and coming back
    // straight after leaving goes from 2 to 1 without a new 0.
    for (const Case& c : {Case{{in, out}, {0, 3}},
                          Case{{in, in, in, out, out}, {0, 1, 1, 2, 3}},
                          Case{{in, in, out, in}, {0, 1, 2, 1}}}) {
        // The next state depends on the last one and the button is shared by all paths, so each
        // path has to start from outside.
        button.hoverState = kGUIHoverOutside;
        std::vector<int32_t> states;
        for (const Vector2& p : c.path) {
            button.UpdateHover(p);
            states.push_back(button.hoverState);
        }
        EXPECT_EQ(states, c.states);
    }
    // If the offset counted, the collider would be centred at x 1140 and the point at 690 would be
    // far outside it.
    button.SetPixelOffset(Vector2{500.0f, 0.0f});
    button.hoverState = kGUIHoverOutside;
    button.UpdateHover(in);
    EXPECT_EQ(button.hoverState, kGUIHoverEntered) << "the pixel offset does not move the collider";
}

TEST(GUIButtons, HoverFromTheScriptedCursorInTheFrameLoop)
{
    ScriptedInput input;
    GUIMgr gui;
    GUIButton* button = gui.CreateButton();
    button->SetPosition(Vector2{0.25f, 0.25f});  // (320, 180)
    button->colliderWidth = 64.0f;
    button->colliderHeight = 64.0f;
    // Gives the manager the size to scale to. Without a device there is no other source for it in
    // this test.
    InputMgr::Instance().SetBackBufferSize(1280, 720);
    std::vector<int32_t> states;
    // The collider reaches 32 pixels each way, from (288, 148) to (352, 212). The five points are
    // therefore outside, inside, inside, outside and outside, one frame each.
    for (auto [x, y] : {std::pair{0, 0}, {320, 180}, {340, 200}, {400, 180}, {400, 180}}) {
        input.MouseAt(x * 2, y * 2, 2560, 1440);  // a client twice the back buffer's size
        gui.UpdateAndDraw(0.016f);
        states.push_back(button->hoverState);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{3, 0, 1, 2, 3}));
}

TEST(GUIButtons, ScalingRescalesTheCollider)
{
    GUIButton button;
    EXPECT_EQ(button.colliderWidth, 1.0f) << "the collider starts at the scale";
    button.colliderWidth = 200.0f;
    button.colliderHeight = 50.0f;
    // The collider changes by the ratio of new to old scale on each axis: 200 x 0.5 / 1 = 100 and
    // 50 x 2 / 1 = 100.
    button.SetScale(Vector2{0.5f, 2.0f});
    EXPECT_FLOAT_EQ(button.colliderWidth, 100.0f);
    EXPECT_FLOAT_EQ(button.colliderHeight, 100.0f);
    EXPECT_EQ(button.transformDirty, 1);
    button.SetScale(Vector2{0.0f, 2.0f});
    EXPECT_EQ(button.colliderWidth, 0.0f);
    // The old scale is now 0, so the ratio 0.25 / 0 has no finite value. The collider is set to
    // the new scale instead, and its earlier 200 pixels are not recovered.
    button.SetScale(Vector2{0.25f, 2.0f});
    EXPECT_FLOAT_EQ(button.colliderWidth, 0.25f) << "from a zero scale the collider takes the new scale";
    EXPECT_TRUE(std::isfinite(button.colliderWidth));
}

// ---- pages ---------------------------------------------------------------------------------------

class GUIPages : public ::testing::Test {
protected:
    GUIImage* Image(const std::string& name = "")
    {
        auto* e = new GUIImage();
        gui.AddElement(e);
        // Renamed only after the element has been added, since the store gives its elements names
        // of the form GUIElement_n. Without a name the store's own is kept.
        if (!name.empty())
            e->name = name;
        return e;
    }
    GUIMgr gui;
    std::vector<std::string> calls;
    // Makes a callback that notes its tag, so the order of calls can be compared as a list. It
    // holds a pointer to the fixture, which is valid because the store that keeps the callback is
    // a member of the same fixture.
    GUIPageCallback Record(const std::string& tag)
    {
        return [this, tag](GUIBase*) { calls.push_back(tag); };
    }
};

TEST_F(GUIPages, ResultCodesAndSlotReuse)
{
    EXPECT_EQ(gui.AddPage("a"), 0);
    EXPECT_EQ(gui.AddPage("b"), 1);
    EXPECT_EQ(gui.AddPage("c"), 2);
    GUIImage* e = Image();
    EXPECT_EQ(gui.AddPageElement(1, e, Record("e")), 1);
    EXPECT_EQ(e->active, 0) << "page elements start inactive";
    // Page indices run from 0 to 2 here, so 3 is the first one past the end.
    EXPECT_EQ(gui.AddPageElement(3, Image(), nullptr), GUIMgr::kBadPageIndex);
    EXPECT_EQ(gui.AddPageElement(-1, Image(), nullptr), GUIMgr::kBadPageIndex);
    EXPECT_EQ(gui.AddPageElement(0, nullptr, nullptr), GUIMgr::kRefused);
    GUIImage loose;
    // The element lives on the stack. Had the page accepted it, removing the page would queue for
    // deletion something the store does not own.
    EXPECT_EQ(gui.AddPageElement(0, &loose, nullptr), GUIMgr::kRefused) << "not an element of the store";

    EXPECT_EQ(gui.RemovePage(1), 1);
    EXPECT_EQ(e->removalQueued, 1) << "its elements are queued for removal";
    EXPECT_EQ(gui.RemovePage(1), GUIMgr::kRefused) << "already removed";
    EXPECT_EQ(gui.RemovePage(3), GUIMgr::kBadPageIndex);
    EXPECT_EQ(gui.RemovePage(-2), GUIMgr::kBadPageIndex);
    EXPECT_EQ(gui.AddPage("d"), 1) << "the freed slot";
    // The reused slot must not inherit the old page's elements, which are already queued for
    // removal.
    EXPECT_TRUE(gui.GetPage(1)->elements.empty());
    EXPECT_EQ(gui.GetPage(1)->name, "d");

    // While the page table is on, pages can be neither added nor removed, whatever the index.
    gui.SetPagesActive(true);
    EXPECT_EQ(gui.AddPage("x"), GUIMgr::kRefused);
    EXPECT_EQ(gui.RemovePage(0), GUIMgr::kRefused);
    EXPECT_EQ(gui.PageCount(), 3);
}

TEST_F(GUIPages, FindAndReplaceCallbacksByExactName)
{
    const int32_t p = gui.AddPage("menu");
    GUIImage* first = Image("Start");
    GUIImage* second = Image("Start");
    // Added ahead of the two real matches, so a search by prefix would find this one first and
    // fail the test.
    gui.AddPageElement(p, Image("Start2"), Record("start2"));
    gui.AddPageElement(p, first, Record("first"));
    gui.AddPageElement(p, second, Record("second"));
    EXPECT_EQ(gui.FindPageElement(p, "Start"), first);
    EXPECT_EQ(gui.FindPageElement(p, "Star"), nullptr);
    EXPECT_EQ(gui.FindPageElement(7, "Start"), nullptr);
    EXPECT_EQ(gui.SetPageElementCallback(p, "Start", Record("replaced")), p);
    EXPECT_EQ(gui.SetPageElementCallback(p, "Nope", Record("x")), GUIMgr::kRefused);
    EXPECT_EQ(gui.SetPageElementCallback(9, "Start", Record("x")), GUIMgr::kBadPageIndex);
    const int32_t empty = gui.AddPage("empty");
    // A valid page without a matching element gives the refusal code; the bad index code is only
    // for pages that do not exist.
    EXPECT_EQ(gui.SetPageElementCallback(empty, "Start", Record("x")), GUIMgr::kRefused);

    gui.SetPagesActive(true);
    gui.ShowPage(p);
    gui.UpdatePages();
    EXPECT_EQ(calls, (std::vector<std::string>{"start2", "replaced", "second"})) << "only the first match changed";
}

TEST_F(GUIPages, OnlyTheTopPageIsDispatchedAndHidingSetsTheFlagForTheFrame)
{
    const int32_t a = gui.AddPage("A");
    const int32_t b = gui.AddPage("B");
    GUIImage* ea = Image();
    GUIImage* eb = Image();
    gui.AddPageElement(a, ea, Record("a"));
    gui.AddPageElement(b, eb, Record("b"));
    gui.AddPageElement(b, Image(), nullptr);  // an element without a callback

    gui.ShowPage(a);
    EXPECT_TRUE(gui.ShownPages().empty()) << "nothing shows while the table is off";
    gui.SetPagesActive(true);
    gui.ShowPage(a);
    EXPECT_TRUE(gui.PageShownThisFrame());
    gui.ShowPage(a);
    gui.ShowPage(b);
    // Showing page A twice leaves a single entry, so hiding it once is enough to take it off the
    // stack.
    EXPECT_EQ(gui.ShownPages(), (std::vector<int32_t>{a, b})) << "a page is pushed once";
    EXPECT_EQ(ea->active, 1);
    EXPECT_EQ(eb->active, 1);
    gui.UpdatePages();
    // Page A is shown and its elements are active, but only the page on top gets its callbacks.
    // The element with no callback is passed over.
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(gui.PageShownThisFrame());

    gui.HideTopPage();
    EXPECT_TRUE(gui.PageHiddenThisFrame());
    EXPECT_EQ(eb->active, 0);
    gui.UpdatePages();
    EXPECT_FALSE(gui.PageHiddenThisFrame()) << "cleared at the end of the update";
    // With B off the stack, A is on top again and is dispatched without being shown anew.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));

    gui.SetPagesActive(false);
    EXPECT_TRUE(gui.ShownPages().empty());
    EXPECT_EQ(ea->active, 0);
    gui.UpdatePages();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(GUIPages, HidingAPageRewindsItsSprites)
{
    const int32_t p = gui.AddPage("p");
    GUIButton* button = gui.CreateButton();
    button->SetAnimation(2, 2, 1);
    gui.AddPageElement(p, button, nullptr);
    gui.SetPagesActive(true);
    gui.ShowPage(p);
    button->NextFrame();
    EXPECT_EQ(button->column, 1);
    gui.HideTopPage();
    EXPECT_EQ(button->column, 0);
}

TEST_F(GUIPages, CallbacksMayChangePagesAndTheirOwnEntries)
{
    const int32_t a = gui.AddPage("A");
    const int32_t b = gui.AddPage("B");
    GUIImage* e1 = Image("one");
    GUIImage* e2 = Image("two");
    gui.AddPageElement(b, Image(), Record("b"));
    // At 256 bytes the closure is kept on the heap. When the callback replaces itself below, a
    // dispatcher running the stored copy would have it freed while it is still executing and
    // reading its captures.
    int big[64] = {};  // a closure too large for the function's own buffer
    gui.AddPageElement(a, e1, [this, a, b, big](GUIBase* self) {
        calls.push_back("one:" + self->name + std::to_string(big[0]));
        // Replaces itself, adds to its own page and shows another page mid-dispatch.
        gui.SetPageElementCallback(a, "one", Record("one-replaced"));
        // Makes the page's element list grow while it is being walked. The new entry still gets
        // its turn in the same dispatch.
        gui.AddPageElement(a, Image("three"), Record("three"));
        // B becomes the top page at once, but the dispatch that is under way stays with A, so B's
        // callback does not appear in the calls.
        gui.ShowPage(b);
    });
    gui.AddPageElement(a, e2, [this, a](GUIBase*) {
        calls.push_back("two");
        gui.SetPageElementCallback(a, "two", nullptr);  // drops itself
        // Switching the table off empties the stack and would normally allow pages to be removed.
        // The page being dispatched is refused all the same, because its list is still being
        // walked.
        gui.SetPagesActive(false);
        EXPECT_EQ(gui.RemovePage(a), GUIMgr::kRefused) << "the page being dispatched stays";
    });
    gui.SetPagesActive(true);
    gui.ShowPage(a);
    gui.UpdatePages();
    EXPECT_EQ(calls, (std::vector<std::string>{"one:one0", "two", "three"}))
        << "the dispatch finishes over the same page";
    EXPECT_TRUE(gui.ShownPages().empty());
    calls.clear();
    gui.SetPagesActive(true);
    gui.ShowPage(a);
    gui.UpdatePages();
    // The replacement made during the first dispatch now takes effect, and the entry that dropped
    // its own callback is silent.
    EXPECT_EQ(calls, (std::vector<std::string>{"one-replaced", "three"}));

    // Escape listeners get the pages-active state when Escape goes down and they are enabled.
    ScriptedInput input;
    std::vector<bool> escapes;
    // The listener refers to a local list, while the store belongs to the fixture and outlives it.
    // Clearing the listeners from inside also requires the store to cope with the running one
    // being dropped.
    gui.AddEscapeListener([&](bool pagesOn) {
        escapes.push_back(pagesOn);
        gui.ClearEscapeListeners();  // drops itself while running
    });
    input.Key(GUIMgr::kEscapeKey, true);
    gui.UpdatePages();
    EXPECT_TRUE(escapes.empty()) << "listeners are off until enabled";
    gui.SetEscapeListenersEnabled(true);
    // Escape has been held since before the listeners were enabled. It has to go up and down
    // again, as only the moment of pressing counts.
    input.Key(GUIMgr::kEscapeKey, false);
    input.Key(GUIMgr::kEscapeKey, true);
    gui.UpdatePages();
    gui.UpdatePages();
    // True because the pages are still on from the second dispatch above. There is one entry only,
    // since the listener had removed itself before the second update.
    EXPECT_EQ(escapes, (std::vector<bool>{true}));
}

TEST_F(GUIPages, PagesNeverReachAnElementAfterItIsDeleted)
{
    const int32_t a = gui.AddPage("A");
    const int32_t b = gui.AddPage("B");
    GUIImage* shared = Image("shared");
    gui.AddPageElement(a, shared, Record("a"));
    gui.AddPageElement(b, shared, Record("b"));
    GUIImage* other = Image("other");
    gui.AddPageElement(b, other, Record("other"));

    // Removing page A deletes the shared element, which page B also lists.
    EXPECT_EQ(gui.RemovePage(a), a);
    // Removing the page only queued the shared element; this frame deletes it and frees its index.
    gui.UpdateAndDraw(0.0f);
    EXPECT_EQ(gui.FindPageElement(b, "shared"), nullptr);
    // Its slot is taken by a new element with the same name: still not page B's.
    GUIImage* newcomer = Image();
    // The shared element was the first in the store, so its index 0 is handed out again. Neither
    // index nor name can now tell the two elements apart, and page B must have another way to know
    // that its entry is dead.
    EXPECT_EQ(newcomer->name, "GUIElement_0");
    newcomer->name = "shared";
    EXPECT_EQ(gui.FindPageElement(b, "shared"), nullptr);

    // An element removed by other means.
    gui.RequestRemoval(other);
    gui.UpdateAndDraw(0.0f);
    // Cleared first, so that a page wrongly switching the new element on would show up in the
    // check below.
    newcomer->active = 0;
    gui.SetPagesActive(true);
    gui.ShowPage(b);
    gui.UpdatePages();
    EXPECT_TRUE(calls.empty()) << "no callback for deleted elements";
    EXPECT_EQ(newcomer->active, 0) << "showing the page did not touch the new element";
    gui.HideTopPage();
    gui.SetPagesActive(false);
    // The entry's element is gone, so the name no longer matches anything on the page.
    EXPECT_EQ(gui.SetPageElementCallback(b, "other", nullptr), GUIMgr::kRefused);

    // Level unload: pages first, then the elements.
    gui.ClearPages();
    EXPECT_EQ(gui.PageCount(), 0);
    gui.ClearElements();
}

}  // namespace
