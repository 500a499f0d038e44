/*
 * Describes the mouse menu's pages as compile-time tables of elements and turns them into live
 * pages of the GUI manager. Build registers a page by name, then MakeElement creates each table
 * row as an image or button, converting its design pixels to screen ratios, and the element is
 * attached to the page. BuildAll does this for the whole page table, whose order ties each
 * resulting index to its MenuPages::Position. The tables are never changed, so what a page shows
 * is decided by its rows.
 */
#include "game/menus/MenuPages.h"

#include <array>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIMgr.h"
#include "engine/gui/GUIScreen.h"

namespace {

using E = MenuElementDef;
constexpr E::Kind kImage = E::kImage;
constexpr E::Kind kButton = E::kButton;
constexpr Vector2 kButtonSize{278.0f, 85.0f};
constexpr Vector2 kTickSize{28.0f, 30.0f};
// A page shown over another lays this veil over the whole screen under it, so that the page
// beneath does not show through.
constexpr E kDim{"Dim", kImage, "blackpixel.png", {1280.0f, 720.0f}, {0.0f, 0.0f}, 54, 1, 0.6f};

// Neighbours in the upper row are 300 apart and in the lower row 280, so with 278-wide buttons the
// gaps are 22 and 2 design pixels; a wider button would make the lower hit boxes overlap.
constexpr E kMainMenu[] = {
    {"StartGame", kButton, "UI_mm_start.png", kButtonSize, {-300.0f, 125.0f}, 52, 2},
    {"Option", kButton, "UI_pause_options.png", kButtonSize, {0.0f, 125.0f}, 52, 2},
    {"Credits", kButton, "UI_mm_credits.png", kButtonSize, {300.0f, 125.0f}, 52, 2},
    {"HowToPlay", kButton, "UI_mm_how2play.png", kButtonSize, {-140.0f, 235.0f}, 52, 2},
    {"Quit", kButton, "UI_mm_quit.png", kButtonSize, {140.0f, 235.0f}, 52, 2},
};

// The veil's Z order of 54 lies between the menus' own elements (50 to 52) and those of the pages
// laid over them (55 to 57); a new element must stay within its band to be veiled correctly.
constexpr E kHowToPlayMenu[] = {
    {"Background", kImage, "UI_HowToPlay.png", {642.75f, 642.75f}, {0.0f, 0.0f}, 55},
    kDim,
};

// Each tick lies over its box, one Z step above; its alpha shows the option's state.
constexpr E kOptionMenu[] = {
    {"Background", kImage, "UI_OptionsOverlay.png", {460.0f, 595.0f}, {0.0f, 0.0f}, 55},
    {"BgmTx", kImage, "UI_Options_Music.png", {56.0f, 30.0f}, {-12.0f, -160.0f}, 56},
    {"Bgm", kButton, "UI_TickBox.png", kTickSize, {-76.0f, -160.0f}, 56},
    {"BgmTick", kImage, "UI_Tick.png", kTickSize, {-76.0f, -160.0f}, 57},
    {"SfxTx", kImage, "UI_Options_SoundEffects.png", {132.0f, 30.0f}, {26.0f, -110.0f}, 56},
    {"Sfx", kButton, "UI_TickBox.png", kTickSize, {-76.0f, -110.0f}, 56},
    {"SfxTick", kImage, "UI_Tick.png", kTickSize, {-76.0f, -110.0f}, 57},
    {"FullscreenTx", kImage, "UI_options_fullscreen.png", {101.0f, 30.0f}, {10.5f, -60.0f}, 56},
    {"Fullscreen", kButton, "UI_TickBox.png", kTickSize, {-76.0f, -60.0f}, 56},
    {"FullscreenTick", kImage, "UI_Tick.png", kTickSize, {-76.0f, -60.0f}, 57, 1, 0.0f},
    {"Back", kButton, "UI_back.png", kButtonSize, {0.0f, 160.0f}, 56, 2},
    kDim,
};

constexpr E kCreditsMenu[] = {
    {"Background", kImage, "UI_Credits.png", {1024.0f, 720.0f}, {0.0f, 0.0f}, 55},
    kDim,
};

// The two columns mirror each other about the centre, with rows 105 apart and x moving inward from
// 419 to 399 to 339.
constexpr E kPauseMenu[] = {
    {"Background", kImage, "UI_Pause_BG.png", {876.0f, 674.0f}, {0.0f, 0.0f}, 50},
    {"BackOverlay", kImage, "UI_Pause_Overlay.png", {492.0f, 498.0f}, {38.0f, 19.0f}, 51},
    {"Resume", kButton, "UI_pause_resume.png", kButtonSize, {-419.0f, -7.5f}, 52, 2},
    {"Restart", kButton, "UI_pause_restart.png", kButtonSize, {-399.0f, 97.5f}, 52, 2},
    {"Option", kButton, "UI_pause_options.png", kButtonSize, {-339.0f, 202.5f}, 52, 2},
    {"HowToPlay", kButton, "UI_pause_howtoplay.png", kButtonSize, {419.0f, -7.5f}, 52, 2},
    {"Return", kButton, "UI_pause_mainmenu.png", kButtonSize, {399.0f, 97.5f}, 52, 2},
    {"Quit", kButton, "UI_pause_quit.png", kButtonSize, {339.0f, 202.5f}, 52, 2},
};

// The four confirmation boxes differ only in their question.
constexpr std::array<E, 5> ConfirmationPage(const char* question, Vector2 questionSize)
{
    // The outer braces are the std::array's, the inner ones its built-in array's. Returning an
    // array by value gives each constant below its own rows, which the page table can then point
    // into.
    return {{
        {"Background", kImage, "UI_confirmationbox.png", {460.0f, 466.0f}, {0.0f, 0.0f}, 55},
        {"BackOverlay", kImage, question, questionSize, {0.0f, -100.0f}, 56},
        {"Yes", kButton, "UI_notification_yes.png", kButtonSize, {0.0f, 0.0f}, 57, 2},
        {"No", kButton, "UI_notification_no.png", kButtonSize, {0.0f, 100.0f}, 57, 2},
        kDim,
    }};
}
constexpr auto kConfirmRestart = ConfirmationPage("UI_confirmationbox_restart.png", {332.0f, 80.0f});
constexpr auto kConfirmReturn = ConfirmationPage("UI_confirmationbox_menu.png", {332.0f, 80.0f});
constexpr auto kConfirmQuit = ConfirmationPage("UI_confirmationbox_quit.png", {332.0f, 80.0f});
constexpr auto kConfirmQuitMain = ConfirmationPage("UI_confirmationbox_quitmm.png", {111.0f, 30.0f});

// The row order must match MenuPages::Position. The array size rejects a surplus row, but two
// swapped rows still compile and would give callers the wrong page. The spans stay valid because
// the tables they view have static storage.
constexpr MenuPageDef kPages[MenuPages::kPageCount] = {
    {"MainMenu", kMainMenu},           {"HowToPlayMenu", kHowToPlayMenu},   {"OptionMenu", kOptionMenu},
    {"CreditsMenu", kCreditsMenu},     {"PauseMenu", kPauseMenu},           {"ConfirmRestart", kConfirmRestart},
    {"ConfirmReturn", kConfirmReturn}, {"ConfirmQuit", kConfirmQuit},       {"ConfirmQuitMain", kConfirmQuitMain},
};

// A new element of the store, made as the definition says (not yet on a page); scale is the
// back-buffer pixels per design pixel.
GUIImage* MakeElement(GUIMgr& gui, const MenuElementDef& def, const Vector2& scale)
{
    GUIImage* image = nullptr;
    // CreateButton makes the button through the manager, while a plain image is allocated here and
    // handed over with AddElement.
    if (def.kind == MenuElementDef::kButton) {
        image = gui.CreateButton();
    } else {
        image = new GUIImage();
        gui.AddElement(image);
    }
    image->name = def.name;
    image->SetScale(GUIDesignRatio(def.size));
    // The pixel part is zeroed so that the size comes from the screen ratio alone: a 278 x 85
    // button is about 0.217 x 0.118 of the screen.
    image->SetPixelScale(Vector2{0.0f, 0.0f});
    if (def.kind == MenuElementDef::kButton) {
        // The cast relies on the same kind test above having made this element with CreateButton.
        // The hit box is in real pixels, so at a scale of 1.5 a 278 x 85 button gets 417 x 127.5.
        auto* button = static_cast<GUIButton*>(image);
        button->colliderWidth = def.size.x * scale.x;
        button->colliderHeight = def.size.y * scale.y;
    }
    // For example, offset (-300, 125) gives 0.5 - 0.234 = 0.266 across and 0.5 + 0.174 = 0.674
    // down.
    image->SetPosition(Vector2{0.5f, 0.5f} + GUIDesignRatio(def.offset));
    image->SetTexture(def.texture);
    image->zOrder = def.zOrder;
    if (def.frames == 2)
        image->SetAnimation(2, 2, 1);
    // An element with alpha 0, such as "FullscreenTick", is still created and placed, so it can be
    // shown later by raising its alpha.
    image->color.a = def.alpha;
    return image;
}

}  // namespace

namespace MenuPages {

std::span<const MenuPageDef, kPageCount> Definitions() { return kPages; }

int32_t Build(GUIMgr& gui, const MenuPageDef& page)
{
    const int32_t index = gui.AddPage(page.name);
    // Leaving before the loop keeps a refused page from putting elements in the manager that
    // belong to no page.
    if (index < 0)
        return index;
    const Vector2 scale = GUIDesignScale();
    for (const MenuElementDef& def : page.elements)
        gui.AddPageElement(index, MakeElement(gui, def, scale));
    return index;
}

PageList BuildAll(GUIMgr& gui)
{
    PageList out{};
    // A refused page does not stop the rest; its negative result stays in its own slot, so the
    // later positions do not shift.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Build(gui, kPages[i]);
    return out;
}

}  // namespace MenuPages
