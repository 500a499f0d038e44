// The menus' screens laid out on back buffers of 1280 x 720, 1920 x 1080, 2560 x 1440 and
// 3840 x 2160 (a graphics device on a backend that draws nothing): in the pad-and-keyboard main
// menu, a level's pause menu and the mouse menu, every element of a screen lies inside its panel
// (or on the screen, for a screen with no panel), and every element takes the same part of the
// screen at each size, so the menus scale with the screen as the ship HUD does. The transit
// screen's slices, gathered, cover the whole screen at every size.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AppShell.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/GUIComp.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIMgr.h"
#include "engine/gui/GUIScreen.h"
#include "engine/gui/GUIText.h"
#include "game/menus/GamePause.h"
#include "game/menus/MainMenuMgr.h"
#include "game/menus/MainMenuMgr_QX.h"
#include "game/menus/MenuCommonItems.h"
#include "game/menus/MenuInput.h"
#include "game/menus/MenuPages.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/menus/PelkoTransitScreen.h"
#include "support/EngineHarness.h"
#include "tests/support/FakeGraphicsBackend.h"

namespace {

using menutest::ComponentOf;

constexpr float kDt = 1.0f / 32.0f;

// A rectangle in screen ratios (0 to 1 across the back buffer, y down).
struct Rect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool Inside(const Rect& outer, float slack) const
    {
        return x0 >= outer.x0 - slack && y0 >= outer.y0 - slack && x1 <= outer.x1 + slack && y1 <= outer.y1 + slack;
    }
};
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1 << ")";
}
constexpr Rect kScreen{0.0f, 0.0f, 1.0f, 1.0f};

// Where an element is drawn, from the placement its draw uses: a display element's quad, a text's
// glyphs (unrotated).
Rect RectOf(const GUIBase& element)
{
    const Vector2 screen = GUIScreenSize();
    if (const auto* text = dynamic_cast<const GUIText*>(&element)) {
        Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        text->VisitGlyphs(*FontLibrary::Instance(), screen, [&](const GUIGlyphQuad& q) {
            // Two GUI units a pixel, y up from the bottom.
            const float left = (q.centreX - q.halfWidth) * 0.5f, right = (q.centreX + q.halfWidth) * 0.5f;
            const float top = screen.y - (q.centreY - q.halfHeight) * 0.5f;
            const float bottom = screen.y - (q.centreY + q.halfHeight) * 0.5f;
            r = {std::min(r.x0, left / screen.x), std::min(r.y0, std::min(top, bottom) / screen.y),
                 std::max(r.x1, right / screen.x), std::max(r.y1, std::max(top, bottom) / screen.y)};
        });
        return r;
    }
    const auto& e = dynamic_cast<const GUIDisplayElem&>(element);
    const float cx = e.position.x * screen.x + e.pixelOffset.x, cy = e.position.y * screen.y + e.pixelOffset.y;
    const float hw = 0.5f * std::fabs(e.scale.x * screen.x + e.pixelScale.x);
    const float hh = 0.5f * std::fabs(e.scale.y * screen.y + e.pixelScale.y);
    return {(cx - hw) / screen.x, (cy - hh) / screen.y, (cx + hw) / screen.x, (cy + hh) / screen.y};
}

// A screen's elements by object name, each expected inside the panel (its first element; empty:
// the whole screen) while shown.
struct ScreenCase {
    const char* screen;
    const char* panel;
    std::vector<const char*> elements;
};

class MenuScaling : public ::testing::Test {
protected:
    void TearDown() override
    {
        harness.reset();
        ResetAppShellForTests();
        game_pause::ReleaseAll();
    }

    // A fresh engine whose graphics device has a back buffer of width x height.
    bool StartAt(uint32_t width, uint32_t height)
    {
        harness.reset();
        harness = std::make_unique<EngineHarness>();
        if (!harness->Ok() || !GraphicsMgr::Instance().Init(std::make_unique<FakeGraphicsBackend>(), nullptr, width, height))
            return false;
        return GUIScreenSize().x == static_cast<float>(width) && GUIScreenSize().y == static_cast<float>(height);
    }
    void Step(int n = 1) { harness->Step(n, kDt); }
    template <class F>
    bool StepUntil(F done, int budget)
    {
        for (int i = 0; i < budget && !done(); ++i)
            Step();
        return done();
    }
    void TapKey(int key)
    {
        harness->input().Key(key, true);
        Step();
        harness->input().Key(key, false);
        Step();
    }

    // Checks the shown elements of a screen against its panel at this size and records where they
    // are under the size-free key, for the comparison across sizes.
    void CheckScreen(const std::string& where, const ScreenCase& c)
    {
        SCOPED_TRACE(where + " " + c.screen);
        const Rect panel = c.panel[0] ? RectOfObject(c.panel) : kScreen;
        for (const char* name : c.elements) {
            SCOPED_TRACE(name);
            const GUIComp* comp = CompOf(name);
            ASSERT_NE(comp, nullptr);
            ASSERT_TRUE(comp->IsActive()) << "shown with its screen";
            ASSERT_NE(comp->Element(), nullptr);
            Check(where + "/" + c.screen + "/" + name, RectOf(*comp->Element()), panel);
        }
    }
    void Check(const std::string& key, const Rect& r, const Rect& panel)
    {
        EXPECT_TRUE(r.Inside(panel, 1e-4f)) << r << " outside " << panel;
        EXPECT_TRUE(r.Inside(kScreen, 1e-4f)) << r;
        seen[key] = r;
    }
    static const GUIComp* CompOf(const char* name)
    {
        GameObject* object = FindGameObject(name);
        if (!object)
            return nullptr;
        std::vector<Component*> components;
        object->GetComponents(components);
        for (Component* c : components)
            if (const auto* comp = dynamic_cast<const GUIComp*>(c))
                return comp;
        return nullptr;
    }
    static Rect RectOfObject(const char* name)
    {
        const GUIComp* comp = CompOf(name);
        return comp && comp->Element() ? RectOf(*comp->Element()) : Rect{};
    }

    void PadMainMenu();
    void PauseMenu();
    void MouseMenu();
    void TransitCovers(const char* where);

    std::unique_ptr<EngineHarness> harness;
    std::map<std::string, Rect> seen;
};

void MenuScaling::PadMainMenu()
{
    harness->LoadScene("Assets\\Scenes\\mainmenu.scn");
    Step();  // the components start
    TransitCovers("main menu");
    auto* menu = ComponentOf<MainMenuMgr_QX>("MainMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(StepUntil([&] { return menu->CurrentState() == MainMenuMgr_QX::kTitle; }, 200));
    CheckScreen("main", {"title", "", {"UI_GameTitle", "UI_PressToStart"}});
    TapKey(menutest::kEnter);
    ASSERT_TRUE(StepUntil([&] { return menu->CurrentState() == MainMenuMgr_QX::kMenu; }, 200));
    CheckScreen("main", {"column",
                         "UI_MM_BG_Layer",
                         {"UI_BackTileImg", "UI_Continue", "UI_Start", "UI_HowToPlay", "UI_Options", "UI_Credits",
                          "UI_QuitGame"}});
    auto* common = ComponentOf<MenuCommonItems>("UI_CommonMenu");
    ASSERT_NE(common, nullptr);
    const std::vector<std::pair<int32_t, ScreenCase>> screens = {
        {MenuCommonItems::kHowToPlay, {"how to play", "", {"UI_HowToPlayImg", "UI_ScreenDimImg"}}},
        {MenuCommonItems::kOptions,
         {"options",
          "UI_ToggleOpBgImg",
          {"UI_ToggleOpSelBgImg", "UI_OptionText_1", "UI_ToggleBox_1", "UI_OptionText_2", "UI_ToggleBox_2",
           "UI_OptionText_3", "UI_ToggleBox_3"}}},
        {MenuCommonItems::kQuitPrompt,
         {"quit", "UI_ConfirmBgImg", {"UI_QuitGameText", "UI_ChoiceYes", "UI_ChoiceNo", "UI_ConfirmSelBgImg"}}},
    };
    for (const auto& [mode, c] : screens) {
        common->OpenPage(mode, mode - 1);
        CheckScreen("main", c);
        common->ClosePage(mode);
    }
    TapKey(menutest::kDown);
    TapKey(menutest::kDown);
    TapKey(menutest::kDown);
    TapKey(menutest::kDown);
    TapKey(menutest::kEnter);
    ASSERT_EQ(menu->CurrentState(), MainMenuMgr_QX::kCredits);
    CheckScreen("main", {"credits", "", {"UI_CreditsImg"}});
}

void MenuScaling::PauseMenu()
{
    harness->LoadScene("Assets\\Scenes\\Ship.scn");
    Step();
    TransitCovers("level");
    auto* pause = ComponentOf<PauseMenuMgr>("UI_PauseMenu");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kRunning; }, 200));
    TapKey(menutest::kEscape);
    ASSERT_EQ(pause->CurrentState(), PauseMenuMgr::kMenuOpen);
    CheckScreen("pause", {"column",
                          "UI_PauseBgImg",
                          {"UI_PausePlayerText", "UI_PauseSelBgImg", "UI_ResumeGame", "UI_RestartLvl", "UI_Options",
                           "UI_HowToPlay", "UI_QuitToMM", "UI_Credits", "UI_QuitGame"}});
    auto* common = ComponentOf<MenuCommonItems>("UI_CommonMenu");
    ASSERT_NE(common, nullptr);
    const std::vector<const char*> answers = {"UI_ChoiceYes", "UI_ChoiceNo", "UI_ConfirmSelBgImg"};
    const auto prompt = [&](const char* name, const char* text) {
        ScreenCase c{name, "UI_ConfirmBgImg", answers};
        c.elements.push_back(text);
        return c;
    };
    const std::vector<std::pair<int32_t, ScreenCase>> screens = {
        {MenuCommonItems::kHowToPlay, {"how to play", "", {"UI_HowToPlayImg", "UI_ScreenDimImg"}}},
        {MenuCommonItems::kCredits, {"credits", "", {"UI_CreditsImg"}}},
        {MenuCommonItems::kOptions,
         {"options",
          "UI_ToggleOpBgImg",
          {"UI_ToggleOpSelBgImg", "UI_OptionText_1", "UI_ToggleBox_1", "UI_OptionText_2", "UI_ToggleBox_2",
           "UI_OptionText_3", "UI_ToggleBox_3"}}},
        {MenuCommonItems::kRestartPrompt, prompt("restart", "UI_RestartLvlText")},
        {MenuCommonItems::kReturnPrompt, prompt("return", "UI_ReturnToMMText")},
        {MenuCommonItems::kQuitPrompt, prompt("quit", "UI_QuitGameText")},
        {MenuCommonItems::kRetryPrompt, prompt("lost", "UI_RetryLvlText")},
    };
    for (const auto& [mode, c] : screens) {
        common->OpenPage(mode, mode - 1);
        CheckScreen("pause", c);
        common->ClosePage(mode);
    }
    common->SetLevelWon(true);
    common->OpenPage(MenuCommonItems::kRetryPrompt, MenuCommonItems::kRetryPrompt - 1);
    CheckScreen("pause", prompt("won", "UI_WonLvlText"));
}

void MenuScaling::MouseMenu()
{
    harness->LoadScene("Assets\\Scenes\\mousemenu.scn");
    Step();
    auto* menu = ComponentOf<MainMenuMgr>("Main Menu");
    ASSERT_NE(menu, nullptr);
    GUIMgr* gui = GUIMgr::Instance();
    ASSERT_NE(menu->TitleBanner(), nullptr);
    Check("mouse/title banner", RectOf(*menu->TitleBanner()), kScreen);
    Check("mouse/start banner", RectOf(*menu->StartBanner()), kScreen);
    Check("mouse/load icon", RectOf(*menu->LoadIcon()), kScreen);
    // Each page's elements lie on its background (the main page's on the screen, and those of the
    // pause page, which no menu shows, whose buttons stand beside its panels).
    for (int i = 0; i < MenuPages::kPageCount; ++i) {
        const MenuPageDef& def = MenuPages::Definitions()[i];
        const int32_t page = menu->Pages()[i];
        ASSERT_GE(page, 0);
        SCOPED_TRACE(def.name);
        const GUIBase* background = gui->FindPageElement(page, "Background");
        const Rect panel = background && i != MenuPages::kPauseMenu ? RectOf(*background) : kScreen;
        for (const MenuElementDef& element : def.elements) {
            if (std::string(element.name) == "Dim")
                continue;  // the veil over the page beneath
            const GUIBase* e = gui->FindPageElement(page, element.name);
            ASSERT_NE(e, nullptr) << element.name;
            Check(std::string("mouse/") + def.name + "/" + element.name, RectOf(*e), panel);
        }
    }
}

// The slices, gathered at the centre as they stand before the first reveal, cover every corner
// and edge of the screen.
void MenuScaling::TransitCovers(const char* where)
{
    SCOPED_TRACE(where);
    auto* transit = ComponentOf<PelkoTransitScreen>("TransitScreen");
    ASSERT_NE(transit, nullptr);
    const Vector2 screen = GUIScreenSize();
    std::vector<const GUIDisplayElem*> slices;
    for (const auto& handle : transit->Slices())
        if (const GUIImageComp* slice = handle.Get())
            slices.push_back(slice->DisplayElement());
    ASSERT_FALSE(slices.empty());
    const auto covered = [&](float x, float y) {
        for (const GUIDisplayElem* s : slices) {
            const float cx = s->pixelOffset.x, cy = s->pixelOffset.y;
            // The slice's frame: its length along its angle (turned the screen's way), its width across.
            const float c = std::cos(-s->rotation), sn = std::sin(-s->rotation);
            const float along = (x - cx) * c + (y - cy) * sn, across = -(x - cx) * sn + (y - cy) * c;
            if (std::fabs(along) <= s->pixelScale.x * 0.5f && std::fabs(across) <= s->pixelScale.y * 0.5f)
                return true;
        }
        return false;
    };
    for (const Vector2 p : {Vector2{0, 0}, Vector2{screen.x, 0}, Vector2{0, screen.y}, Vector2{screen.x, screen.y},
                            Vector2{screen.x * 0.5f, 0}, Vector2{0, screen.y * 0.5f}})
        EXPECT_TRUE(covered(p.x, p.y)) << p.x << " " << p.y;
}

TEST_F(MenuScaling, EveryScreenLiesInItsPanelAndScalesWithTheScreen)
{
    const struct {
        uint32_t w, h;
    } sizes[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    std::map<std::string, Rect> design;
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        ASSERT_TRUE(StartAt(size.w, size.h));
        Step();
        seen.clear();
        PadMainMenu();
        PauseMenu();
        MouseMenu();
        ASSERT_FALSE(HasFatalFailure());
        if (design.empty()) {
            design = seen;
            continue;
        }
        // The same part of the screen at every size; text to within its glyphs' whole pixels.
        EXPECT_EQ(seen.size(), design.size());
        for (const auto& [key, r] : seen) {
            const Rect& d = design[key];
            const float slack = key.find("Text") != std::string::npos ? 0.01f : 0.001f;
            EXPECT_NEAR(r.x0, d.x0, slack) << key;
            EXPECT_NEAR(r.y0, d.y0, slack) << key;
            EXPECT_NEAR(r.x1, d.x1, slack) << key;
            EXPECT_NEAR(r.y1, d.y1, slack) << key;
        }
    }
}

}  // namespace
