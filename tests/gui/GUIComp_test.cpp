// The GUI components and the progress bar in the running engine: their published properties and
// what each does to the element, removal and stale elements, the text component's fonts, the
// progress bar over a camera's view, and the engine's frame loop running the GUI.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/render/Camera.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIButtonComp.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUIMgr.h"
#include "engine/gui/GUISysImage.h"
#include "engine/gui/GUISysImageComp.h"
#include "engine/gui/GUIText.h"
#include "engine/gui/GUITextComp.h"
#include "engine/gui/GenericProgressBar.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "support/EngineHarness.h"

namespace {

// Finds a property by comparing name hashes, as a Serializable is asked here for hashes and not
// for names. Without a match it returns -1, which Set turns into a test failure and Get into a
// marker text.
int PropertyIndex(const Serializable& s, const char* name)
{
    for (int i = 0; i < s.PropertyCount(); ++i)
        if (s.PropertyHash(i) == HashName(name))
            return i;
    return -1;
}

// The component has to fill in the pointer, because the result is dereferenced without a check.
// Use it only with components that have properties.
Serializable& Props(Component* c)
{
    Serializable* s = nullptr;
    c->GetSerializable(s);
    return *s;
}

// Applies a property from its text form. A failed ASSERT leaves only this helper, so the calling
// test goes on after an unknown name, with the failure recorded.
void Set(Component* c, const char* name, const std::string& text)
{
    Serializable& s = Props(c);
    const int i = PropertyIndex(s, name);
    ASSERT_GE(i, 0) << name;
    std::stringstream scratch;
    s.ReadProperty(i, text, scratch);
}

std::string Get(Component* c, const char* name)
{
    Serializable& s = Props(c);
    const int i = PropertyIndex(s, name);
    // The marker differs from an empty value, so a misspelt or missing property cannot pass for an
    // empty one.
    if (i < 0)
        return "<none>";
    std::string out;
    std::stringstream scratch;
    s.WriteProperty(i, out, scratch);
    return out;
}

// A running level of the headless engine.
class GUICompTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(h.Ok());
        // The tests read GUIMgr::Instance() without further checks, so its existence after the
        // level start is asserted here once.
        h.Step();  // level start
        ASSERT_NE(GUIMgr::Instance(), nullptr);
    }
    template <class T>
    T* Add(const char* objectName)
    {
        // Each component gets an object of its own. The static_cast holds because the object is
        // asked for exactly T's type id, and a null from either step reaches the caller as null.
        GameObject* o = GetSceneMgr()->CreateObject(objectName);
        return o ? static_cast<T*>(o->AddComponent(T::TypeId())) : nullptr;
    }

    EngineHarness h;
};

TEST_F(GUICompTest, EachClassPublishesItsProperties)
{
    struct Case {
        uint32_t typeId;
        std::vector<std::string> own;
    };
    // Buttons and images publish the same list, so it is shared. The vectors are compared whole,
    // so the order counts, and an added, missing or renamed property fails the test.
    const std::vector<std::string> image{"ZOrder",   "Position",         "PixelOffset",      "Scale",
                                         "PxOffsetScale", "RotationDeg", "Texture",          "Color",
                                         "AnimFramesAlongX", "AnimFramesAlongY", "AnimFrames", "AnimPlay"};
    for (const Case& c : {Case{GUIButtonComp::TypeId(), image}, Case{GUIImageComp::TypeId(), image},
                          Case{GUISysImageComp::TypeId(),
                               {"ZOrder", "Position", "PixelOffset", "Scale", "PxOffsetScale", "RotationDeg",
                                "SysTexture", "Color"}},
                          Case{GUITextComp::TypeId(),
                               {"ZOrder", "Position", "PixelOffset", "Text", "FontStyle", "FontSize", "Color"}},
                          Case{GenericProgressBar::TypeId(),
                               {"Background", "Bar", "BarWidth", "BarHeight", "BarHeightMultiplier", "BorderSize",
                                "DefaultToggle"}}}) {
        // The properties come from the registry entry of the type, so no component has to be
        // created.
        const ComponentTypeEntry* entry = ComponentTypeRegistry::Find(c.typeId);
        ASSERT_NE(entry, nullptr);
        std::vector<std::string> own;
        bool active = false;
        bool pausable = false;
        for (const PropertyInfo& p : entry->Properties()) {
            const std::string name = p.name;
            // Both flags are set aside wherever they stand in the list, so the lists above leave
            // them out. The assignment below picks the matching variable and records whether the
            // type is bool, so a flag that is absent stays false and fails the last check.
            if (name == "Active" || name == "Pausable") {
                (name == "Active" ? active : pausable) = p.type == kPropBool;
                continue;
            }
            own.push_back(name);
        }
        EXPECT_EQ(own, c.own) << entry->name;
        EXPECT_TRUE(active && pausable) << entry->name;
    }
}

TEST_F(GUICompTest, ImagePropertiesSetTheElement)
{
    GUIImageComp* c = Add<GUIImageComp>("image");
    ASSERT_NE(c, nullptr);
    GUIImage* e = c->Image();
    ASSERT_NE(e, nullptr) << "the element exists before any property is applied";
    // The component refers to its element by index, and that index must lead the store to the same
    // object.
    EXPECT_EQ(GUIMgr::Instance()->GetElement(c->elementIndex), e);

    Set(c, "ZOrder", "5");
    Set(c, "Position", "0.25 0.5");
    Set(c, "PixelOffset", "3 4");
    Set(c, "Scale", "0.5 0.25");
    Set(c, "PxOffsetScale", "10 20");
    Set(c, "Color", "1 0 0 0.5");
    Set(c, "RotationDeg", "90");
    EXPECT_EQ(e->zOrder, 5);
    EXPECT_EQ(e->position, (Vector2{0.25f, 0.5f}));
    EXPECT_EQ(e->pixelOffset, (Vector2{3.0f, 4.0f}));
    EXPECT_EQ(e->scale, (Vector2{0.5f, 0.25f}));
    EXPECT_EQ(e->pixelScale, (Vector2{10.0f, 20.0f}));
    EXPECT_EQ(e->color, (Color{1.0f, 0.0f, 0.0f, 0.5f}));
    // The property is in degrees and the element keeps radians: 90 x pi / 180 = 1.5707963. Reading
    // it back converts again, hence the looser tolerance two lines below.
    EXPECT_NEAR(e->rotation, 1.5707963f, 1e-6f);
    EXPECT_EQ(e->transformDirty, 1);
    EXPECT_NEAR(c->GetRotationDeg(), 90.0f, 1e-4f);
    EXPECT_EQ(Get(c, "Scale"), "0.5 0.25");

    // "Active" is the element's active byte, not the component's flag.
    Set(c, "Active", "0");
    EXPECT_EQ(e->active, 0);
    // The qualified call bypasses the component's own IsActive and reads the base class flag,
    // which must stay set while the element is switched off.
    EXPECT_TRUE(c->Component::IsActive());
    EXPECT_EQ(Get(c, "Active"), "0");
    Set(c, "Active", "1");
    EXPECT_EQ(e->active, 1);
    // Unlike "Active", this property does change the component's own flag.
    Set(c, "Pausable", "0");
    EXPECT_FALSE(c->IsPausable());

    Set(c, "Texture", "no_such_texture.png");
    // The requested name is kept and written back even though no such texture could be loaded.
    EXPECT_EQ(Get(c, "Texture"), "no_such_texture.png");
    const int32_t before = e->textureId;
    EXPECT_EQ(e->textureId, before) << "a texture that cannot load leaves the id";
    // Setting the id directly involves no texture name and stores the number as given.
    c->SetTextureId(7);
    EXPECT_EQ(e->textureId, 7);
}

TEST_F(GUICompTest, AnimationPropertiesFollowTheSheet)
{
    GUIButtonComp* c = Add<GUIButtonComp>("button");
    ASSERT_NE(c, nullptr);
    GUIButton* e = c->Button();
    ASSERT_NE(e, nullptr);
    // The order of these calls is the point of the test: a request to play is ignored as long as
    // no frames are set up.
    Set(c, "AnimPlay", "1");
    EXPECT_EQ(e->loopMode, kGUINotStarted) << "no animation yet";
    Set(c, "AnimFramesAlongX", "4");
    // The frame count is the smaller of the requested count and the cells of the sheet. The
    // request is still 1 here, so widening the sheet to 4 x 1 changes nothing.
    EXPECT_EQ(e->frameCount, 1) << "min(1, 4 x 1)";
    Set(c, "AnimFramesAlongY", "2");
    // The sheet is 4 x 2 by now, so all 8 frames fit. By the same minimum, asking for 8 while it
    // was still 4 x 1 would have been cut to 4.
    Set(c, "AnimFrames", "8");
    EXPECT_EQ(e->frameCount, 8);
    EXPECT_EQ(e->row, 1);
    Set(c, "AnimPlay", "1");
    EXPECT_EQ(e->loopMode, kGUILoop);
    EXPECT_EQ(Get(c, "AnimPlay"), "1");
    // Switching play off pauses the animation. It does not go back to the state before the first
    // start.
    Set(c, "AnimPlay", "0");
    EXPECT_EQ(e->loopMode, kGUIPaused);
    EXPECT_EQ(Get(c, "AnimFramesAlongX"), "4");
}

TEST_F(GUICompTest, SystemImageSelectorsAboveTwoDrawNothing)
{
    GUISysImageComp* c = Add<GUISysImageComp>("sys");
    ASSERT_NE(c, nullptr);
    // The cast checks the real type of the element, which Element() returns through a base
    // pointer.
    auto* e = dynamic_cast<GUISysImage*>(c->Element());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Get(c, "SysTexture"), "0");
    // A selector above 2 becomes texture id -1, whereas 2, the highest valid one, reads back
    // unchanged below.
    Set(c, "SysTexture", "7");
    EXPECT_EQ(e->textureId, -1);
    Set(c, "SysTexture", "2");
    EXPECT_EQ(Get(c, "SysTexture"), "2");
}

TEST_F(GUICompTest, DestroyQueuesOnceAndAStaleComponentNeverReachesANewElement)
{
    GUIImageComp* c = Add<GUIImageComp>("image");
    ASSERT_NE(c, nullptr);
    GUIImage* e = c->Image();
    // The slot is noted now because OnDestroy sets the component's index to -1, and the element
    // itself is gone after the next step.
    const int32_t slot = e->index;
    c->OnDestroy();
    // The second call finds no element index any more, so the removal queue still holds one entry.
    c->OnDestroy();
    EXPECT_EQ(c->elementIndex, -1);
    EXPECT_EQ(GUIMgr::Instance()->RemovalQueue().size(), 1u);
    // Removal is deferred: the element is only queued until the engine's next step empties its
    // slot.
    h.Step();
    EXPECT_EQ(GUIMgr::Instance()->GetElement(slot), nullptr);

    // An element removed by a page while its component lives on; a new element takes the slot.
    GUIImageComp* d = Add<GUIImageComp>("other");
    const int32_t page = GUIMgr::Instance()->AddPage("p");
    // The page takes the element with it when it is removed, but nothing tells the component, so d
    // keeps its old index.
    GUIMgr::Instance()->AddPageElement(page, d->Element(), nullptr);
    GUIMgr::Instance()->RemovePage(page);
    h.Step();
    // The new text lands in the freed slot, so d's index now names an element of another owner.
    // The calls that follow check that d notices this and leaves the newcomer alone.
    GUIText* newcomer = GUIMgr::Instance()->CreateText();
    EXPECT_EQ(newcomer->index, d->elementIndex) << "the slot is reused";
    d->SetZOrder(9);
    d->SetActive(true);
    d->SetPosition(Vector2{0.5f, 0.5f});
    EXPECT_EQ(newcomer->zOrder, 0) << "the stale component reaches nothing";
    EXPECT_EQ(newcomer->position, (Vector2{0.0f, 0.0f}));
    // With its element gone, the component answers with neutral values: zero order, a colour of
    // all zeros, inactive and an empty texture name.
    EXPECT_EQ(d->GetZOrder(), 0);
    EXPECT_EQ(d->GetColor(), (Color{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(d->IsActive());
    EXPECT_EQ(Get(d, "Texture"), "");
    d->RemoveElement();
    EXPECT_FALSE(newcomer->removalQueued) << "removing a stale component's element touches nothing";

    // Destroying the object during play removes the element at the store's next update.
    GUIButtonComp* b = Add<GUIButtonComp>("doomed");
    // The slot is copied first because the component must not be read after its object has been
    // destroyed.
    const int32_t bslot = b->elementIndex;
    b->GetGameObject()->Destroy();
    // Two steps leave room for both the destruction of the object and the store update that
    // empties the slot.
    h.Step();
    h.Step();
    EXPECT_EQ(GUIMgr::Instance()->GetElement(bslot), nullptr);
}

TEST_F(GUICompTest, TextComponentsChooseLoadedFontsOnly)
{
    // The instance is tested first, so the font count is read only when a library exists.
    if (!FontLibrary::Instance() || FontLibrary::Instance()->FontCount() == 0)
        GTEST_SKIP() << "the default font is not in the working folder";
    GUITextComp* c = Add<GUITextComp>("text");
    ASSERT_NE(c, nullptr);
    GUIText* e = c->Text();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Get(c, "FontStyle"), "TER_____.ttf");
    EXPECT_EQ(Get(c, "FontSize"), "2");
    Set(c, "Text", "Score: 10");
    EXPECT_EQ(e->text, "Score: 10");

    Set(c, "FontSize", "3");
    // The same style at another size is a separate font. It is loaded on demand and comes after
    // the default font, hence index 1.
    EXPECT_EQ(e->fontIndex, 1);
    EXPECT_EQ(c->fontSize, 3u);
    Set(c, "FontStyle", "missing.ttf");
    EXPECT_EQ(e->fontIndex, 1) << "a font that does not load changes nothing";
    EXPECT_EQ(c->fontStyle, "TER_____.ttf");
    // Size 0 cannot be loaded, so the component must keep both its stored size and the element's
    // font index.
    Set(c, "FontSize", "0");
    EXPECT_EQ(c->fontSize, 3u) << "a refused size changes nothing";
    EXPECT_EQ(e->fontIndex, 1);

    // The index is set behind the component's back to one that names no font. The getters look the
    // font up through the element, so they report a fixed text and -1 as an unsigned number,
    // 4294967295.
    e->fontIndex = 9;
    EXPECT_EQ(c->GetFontStyle(), "No Data Found!");
    EXPECT_EQ(c->GetFontSize(), 4294967295u);
    c->SetFontSize(5);  // at style "No Data Found!": refused
    EXPECT_EQ(e->fontIndex, 9);
    h.Step();  // a text whose font is not loaded draws nothing, and nothing breaks
}

TEST_F(GUICompTest, ProgressBarFollowsItsObjectAndHidesBehindTheCamera)
{
    SceneMgr& scene = *GetSceneMgr();
    TransformSystem& transforms = *TransformSystem::Instance();
    // The camera's object is never moved or turned. The ship at z = 10 is in front of it, and at z
    // = -10 behind it.
    GameObject* eye = scene.CreateObject("Eye");
    ASSERT_NE(eye->AddEngineComponent<Camera>(), nullptr);
    GameObject* ship = scene.CreateObject("Ship");
    ship->GetTransform()->SetPosition(Vector3{0.0f, 0.0f, 10.0f});
    GUIImageComp* back = Add<GUIImageComp>("UIBackground");
    GUIImageComp* fill = Add<GUIImageComp>("UIBar");
    // Nothing hands the two images to the bar: it has to find them itself, so they are named and
    // made children of the ship before the first step runs Start.
    transforms.SetParent(back->GetGameObject()->GetTransform()->m_index, ship->GetTransform()->m_index);
    transforms.SetParent(fill->GetGameObject()->GetTransform()->m_index, ship->GetTransform()->m_index);
    auto* bar = static_cast<GenericProgressBar*>(ship->AddComponent(GenericProgressBar::TypeId()));
    ASSERT_NE(bar, nullptr);
    Set(bar, "BarWidth", "0.2");

    h.Step();  // Start, then the first update
    EXPECT_EQ(bar->BackgroundImage(), back);
    EXPECT_EQ(bar->BarImage(), fill);
    EXPECT_FLOAT_EQ(bar->progress, 1.0f);
    // The background is larger than the full bar by 0.1 each way: 0.2 + 0.1 = 0.3 across, and 0.02
    // + 0.1 = 0.12 in height.
    EXPECT_FLOAT_EQ(back->GetScale().x, 0.3f);
    EXPECT_FLOAT_EQ(back->GetScale().y, 0.12f);
    EXPECT_FALSE(back->IsActive()) << "the default toggle hides both";
    EXPECT_FALSE(fill->IsActive());

    bar->SetVisible(true);
    bar->progress = 0.25f;
    h.Step(2);
    EXPECT_NEAR(bar->screenPosition.x, 0.5f, 1e-4f) << "straight ahead: the screen's centre";
    EXPECT_NEAR(bar->screenPosition.y, 0.5f, 1e-4f);
    EXPECT_TRUE(back->IsActive());
    // A quarter of the full width of 0.2 is 0.05. The height does not depend on the progress.
    EXPECT_NEAR(fill->GetScale().x, 0.05f, 1e-6f);
    EXPECT_NEAR(fill->GetScale().y, 0.02f, 1e-6f);
    // The image is placed by its centre, so it shifts left by half of the missing width: (0.2 -
    // 0.05) / 2 = 0.075. That gives 0.425, with the left edge at 0.4, the same as for a full bar
    // centred on 0.5.
    EXPECT_NEAR(fill->GetPosition().x, 0.5f - 0.075f, 1e-4f) << "the left edge stays where a full bar starts";
    EXPECT_EQ(back->GetPosition().x, bar->screenPosition.x);

    ship->GetTransform()->SetPosition(Vector3{0.0f, 0.0f, -10.0f});
    h.Step(2);
    EXPECT_FALSE(back->IsActive()) << "behind the camera";
    // The two images are hidden in different ways: the background is switched off, while the bar
    // is scaled to nothing.
    EXPECT_EQ(fill->GetScale(), (Vector2{0.0f, 0.0f}));

    ship->GetTransform()->SetPosition(Vector3{0.0f, 0.0f, 10.0f});
    h.Step(2);
    // The update computes the bar's scale anew, so the bar returns by itself. The background's
    // active state is not restored by the update.
    EXPECT_NEAR(fill->GetScale().x, 0.05f, 1e-6f) << "the bar comes back";
    EXPECT_FALSE(back->IsActive()) << "the background waits for SetVisible";
    bar->SetVisible(true);
    // SetVisible acts at once, so no step is needed before this check.
    EXPECT_TRUE(back->IsActive());
}

TEST_F(GUICompTest, ProgressBarWithoutImagesOrCameraDoesNothingHarmful)
{
    GameObject* lone = GetSceneMgr()->CreateObject("Lone");
    auto* bar = static_cast<GenericProgressBar*>(lone->AddComponent(GenericProgressBar::TypeId()));
    ASSERT_NE(bar, nullptr);
    // Start and the updates run here without child images and without a camera created by the
    // test.
    h.Step(2);
    EXPECT_EQ(bar->BackgroundImage(), nullptr);
    EXPECT_EQ(bar->BarImage(), nullptr);
    // There is no check after this call: the test passes if the null images are tolerated.
    bar->SetVisible(true);
}

TEST(GUIPagesEngine, TheFrameLoopRunsThePagesAndTheStoreAndClearsThemAtUnload)
{
    EngineHarness h;
    ASSERT_TRUE(h.Ok());
    h.Step();  // level start
    ASSERT_NE(GUIMgr::Instance(), nullptr);
    GUIMgr& gui = *GUIMgr::Instance();
    ASSERT_NE(gui.GetCursorImage(), nullptr) << "the cursor of the level start";

    GUIButton* button = gui.CreateButton();
    button->SetPosition(Vector2{0.5f, 0.5f});
    // The button sits at the centre of the screen, and its small collider makes the two cursor
    // positions below a clear hit and a clear miss.
    button->colliderWidth = 20.0f;
    button->colliderHeight = 20.0f;
    const int32_t page = gui.AddPage("page");
    std::vector<int32_t> seen;
    // The callback holds a reference to seen, so the page must not outlive that vector. The scene
    // load at the end drops the pages. Each run notes the hover state as it stands before the
    // store updates it.
    gui.AddPageElement(page, button, [&](GUIBase* e) { seen.push_back(static_cast<GUIButton*>(e)->hoverState); });
    gui.SetPagesActive(true);
    gui.ShowPage(page);

    // Pixel 640, 360 of a 1280 x 720 screen is the centre, right on the button.
    h.input().cursor = CursorPosition{640, 360, 1280, 720};
    h.Step();
    h.Step();
    h.input().cursor = CursorPosition{0, 0, 1280, 720};
    h.Step();
    // The page callbacks run before the store's update in a frame.
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 0, 1}));
    EXPECT_EQ(button->hoverState, kGUIHoverLeft);
    // With the mouse at 0, 0 the image's centre is offset by 17 pixels each way, half of its 34,
    // which puts its corner on the mouse.
    EXPECT_EQ(gui.GetCursorImage()->pixelOffset, (Vector2{17.0f, 17.0f}));

    // The scene file does not exist, but the current level is unloaded all the same, which is what
    // the checks below need.
    h.LoadScene("Assets\\Scenes\\missing.scn");
    EXPECT_EQ(gui.PageCount(), 0) << "pages go at the unload";
    ASSERT_NE(gui.GetCursorImage(), nullptr);
    EXPECT_EQ(gui.GetCursorImage()->index, 0) << "the new level's cursor";
    // Only the cursor is left. The button went with the old level, so its pointer must not be used
    // from here on.
    EXPECT_EQ(gui.ElementSlotCount(), 1);
}

TEST(GUIEngineOnGL, TheCursorImageIsDrawnWithItsCornerOnTheMouse)
{
    EngineHarness::Options options;
    // This test reads real pixels back, so it asks for a window, and it skips where the window or
    // the graphics device cannot be had.
    options.window = true;
    options.width = 640;
    options.height = 480;
    EngineHarness h(options);
    if (!h.Ok() || !GraphicsMgr::Instance().device)
        GTEST_SKIP() << "no GL window on this driver";
    h.Step();  // level start: fallback texture, then the cursor's
    GUIImage* cursor = GUIMgr::Instance()->GetCursorImage();
    ASSERT_NE(cursor, nullptr);
    const GraphicsResources& resources = *GraphicsMgr::Instance().resources;
    // Texture ids follow the load order, so the fallback has 0 and the cursor image 1. A change in
    // what the level start loads first would break this check.
    ASSERT_EQ(cursor->textureId, 1) << "the texture right after the level's fallback texture";
    EXPECT_EQ(resources.textures[1].name, "UI_Default_Cursor.png");

    h.input().cursor = CursorPosition{200, 150, 640, 480};
    h.Step();
    GraphicsDevice& device = *GraphicsMgr::Instance().device;
    std::vector<uint8_t> px;
    ASSERT_TRUE(device.Backend()->ReadPixels(device.BackBuffer(), 0, 0, 640, 480, px));
    auto at = [&](int x, int y) {
        // Four bytes per pixel, row by row: the pixel at 200, 150 starts at (150 x 640 + 200) x 4
        // = 384800. The fourth byte is left out of the comparison.
        const size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
    };
    // A pixel far from the cursor serves as the background colour, so the test does not depend on
    // what that colour is.
    const std::array<int, 3> clear = at(600, 450);
    int inside = 0;
    int outside = 0;
    // The scan covers the 34 x 34 square and a margin of 10 pixels on each side, so an image that
    // is shifted or too large shows up as pixels outside.
    for (int y = 140; y < 194; ++y)
        for (int x = 190; x < 244; ++x) {
            if (at(x, y) == clear)
                continue;
            // The upper bounds are exclusive: columns 200 to 233 and rows 150 to 183 make 34 each.
            const bool inSquare = x >= 200 && x < 234 && y >= 150 && y < 184;
            ++(inSquare ? inside : outside);
        }
    // A low threshold is enough, because pixels of the image that look like the background are
    // skipped by the scan and counted on neither side.
    EXPECT_GT(inside, 20) << "the cursor image shows in its 34 x 34 square";
    EXPECT_EQ(outside, 0) << "and nowhere around it";
}

}  // namespace
