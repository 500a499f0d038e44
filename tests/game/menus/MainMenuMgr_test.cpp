// The mouse-driven main menu: its nine pages and where their elements sit, the title's blinking
// banner and the fade-in after Enter, each button's page and the ways back, the option ticks over
// the channel groups and the full-screen mode, the quit question, and Start's fade to black and
// hand-over through the persistent store. Clicks are scripted at the buttons' pixels on a
// 1280 x 720 back buffer, as a player makes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/AppShell.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIMgr.h"
#include "engine/gui/GUIScreen.h"
#include "engine/platform/SoundSystem.h"
#include "game/GameFixture.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/MainMenuMgr.h"
#include "game/menus/MenuPages.h"

namespace {

// Plays the mouse menu through scripted keys, cursor moves and clicks, then checks the pages,
// colours, mute states, stored values and requested scene that result. PixelCentre turns a page
// definition into a pixel, and the free Tap, MoveTo and Click take the harness as an argument, so
// the fixture and the tests with a harness of their own share them. In the fixture, MakeMenu has
// to come first and OpenMainPage before a click on a main page button. MainMenuStartTest adds a
// filled persistent store, which outlives a single menu.
constexpr int kEnter = 0x1C;
constexpr int kEscape = 0x01;
// These index the harness's mouse button array.
constexpr int kLeft = 0;
constexpr int kRight = 1;

// The pixel centre of a page element as its definition places it on the back buffer.
Vector2 PixelCentre(MenuPages::Position page, const std::string& name)
{
    const Vector2 screen = GUIScreenSize();
    // Offsets are in pixels from the screen centre. On 1280 x 720 an offset of (-300, 125) gives
    // (340, 485), the centre of StartGame.
    for (const MenuElementDef& def : MenuPages::Definitions()[page].elements)
        if (name == def.name)
            return {screen.x * 0.5f + def.offset.x, screen.y * 0.5f + def.offset.y};
    // An unknown name is recorded as a failure and the test goes on with the zero position.
    ADD_FAILURE() << "no element " << name;
    return {};
}

// Presses and releases a key over two frames.
void Tap(EngineHarness& harness, int key)
{
    harness.input().Key(key, true);
    harness.Step(1, kFrameDt);
    harness.input().Key(key, false);
    harness.Step(1, kFrameDt);
}
// Moves the cursor and lets the buttons see it arrive.
void MoveTo(EngineHarness& harness, const Vector2& pixel)
{
    harness.input().cursor.x = static_cast<int32_t>(pixel.x);
    harness.input().cursor.y = static_cast<int32_t>(pixel.y);
    // The cursor has to rest on a button before the press, so Click goes through here first and
    // takes four frames in all.
    harness.Step(2, kFrameDt);
}
// Clicks there with a mouse button, as a player does: move, press, release.
void Click(EngineHarness& harness, const Vector2& pixel, int button = kLeft)
{
    MoveTo(harness, pixel);
    harness.input().mouse.buttons[button] = 0x80;
    harness.Step(1, kFrameDt);
    harness.input().mouse.buttons[button] = 0;
    harness.Step(1, kFrameDt);
}

// A null group reads as not muted. A test that expects "not muted" therefore has to make sure
// first that the group exists.
bool Muted(SoundChannelGroup* group)
{
    bool muted = false;
    if (group)
        group->GetMute(&muted);
    return muted;
}

class MouseMenuTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        harness.input().cursor = {0, 0, 1280, 720};
        gui = GUIMgr::Instance();
        ASSERT_NE(gui, nullptr);
        // The pixel positions in these tests hold for this width only, so another size stops the
        // test here.
        ASSERT_EQ(GUIScreenSize().x, 1280.0f);
        audio = AudioSystem::Instance();
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override
    {
        // The groups outlive the level: leave them as found.
        for (SoundChannelGroup* group : {audio->GetBGMGroup(), audio->GetEffectsGroup(), audio->GetUnpausableGroup()})
            if (group)
                group->SetMute(false);
        GameFixture::TearDown();
    }

    MainMenuMgr* MakeMenu()
    {
        menu = Add<MainMenuMgr>("Menu");
        // Set before the Step, in which the menu starts and builds its pages.
        menu->m_startScene = "Behaviours.scn";
        Step();  // Start
        return menu;
    }
    // The leading :: reaches the free function. Inside the class the plain name finds this member,
    // which takes other arguments.
    void Tap(int key) { ::Tap(harness, key); }
    void OpenMainPage()
    {
        Tap(kEnter);
        // 130 frames are 2.03 s, just over the two seconds of the fade.
        Step(130);  // the buttons fade in over two seconds
    }
    void MoveTo(const Vector2& pixel) { ::MoveTo(harness, pixel); }
    void Click(const Vector2& pixel, int button = kLeft) { ::Click(harness, pixel, button); }
    void ClickElement(MenuPages::Position page, const char* name, int button = kLeft)
    {
        Click(PixelCentre(page, name), button);
    }

    // Maps a place in the page list to the index the GUI gave that page. The two differ when other
    // pages were added earlier.
    int32_t Page(MenuPages::Position position) const { return menu->Pages()[position]; }
    // The page opened last is at the back of the list, and -1 means that no page is shown.
    int32_t TopPage() const { return gui->ShownPages().empty() ? -1 : gui->ShownPages().back(); }
    GUIBase* Element(MenuPages::Position page, const char* name) const
    {
        return gui->FindPageElement(Page(page), name);
    }
    // The tick boxes show their state through alpha: 1 is on and 0 is off, while the tick element
    // itself stays in its page.
    float TickAlpha(const char* name) const { return Element(MenuPages::kOptionMenu, name)->color.a; }

    GUIMgr* gui = nullptr;
    AudioSystem* audio = nullptr;
    MainMenuMgr* menu = nullptr;
};

// ---- the pages -----------------------------------------------------------------------------------

TEST_F(MouseMenuTest, PagesAreBuiltInOrderWithTheirElementsPlacedFromTheScreenCentre)
{
    // Moves the indices on, so that a page's place in the list and its GUI index cannot agree by
    // chance. If this page gets index 0, the nine take 1 to 9.
    const int32_t before = gui->AddPage("Elsewhere");  // a page already there
    MenuPages::PageList pages = MenuPages::BuildAll(*gui);
    // In the order of MenuPages::Position, because the loop compares by index. A page inserted in
    // the enum needs its name at the same place here.
    const char* names[] = {"MainMenu",      "HowToPlayMenu", "OptionMenu",  "CreditsMenu",    "PauseMenu",
                           "ConfirmRestart", "ConfirmReturn", "ConfirmQuit", "ConfirmQuitMain"};
    for (int i = 0; i < MenuPages::kPageCount; ++i) {
        EXPECT_EQ(pages[i], before + 1 + i) << "the next free indices";
        ASSERT_NE(gui->GetPage(pages[i]), nullptr);
        EXPECT_EQ(gui->GetPage(pages[i])->name, names[i]);
        EXPECT_EQ(gui->GetPage(pages[i])->elements.size(), MenuPages::Definitions()[i].elements.size());
    }

    // Where the player sees them: at 1280 x 720, StartGame is centred at (340, 485), Quit at (780, 595).
    const struct {
        // The name alone does not identify an element, so each case says which page to look in.
        MenuPages::Position page;
        const char* name;
        Vector2 centre;
        Vector2 size;
        bool button;
        // Main page buttons have two frames, plain and highlighted. Images and tick boxes have
        // one.
        int frames;
        // On the options page the box is at 56 and its tick one higher at 57, while a page
        // background is at 55.
        int zOrder;
        float alpha;
    } cases[] = {
        {MenuPages::kMainMenu, "StartGame", {340, 485}, {278, 85}, true, 2, 52, 1},
        {MenuPages::kMainMenu, "Quit", {780, 595}, {278, 85}, true, 2, 52, 1},
        {MenuPages::kOptionMenu, "Bgm", {564, 200}, {28, 30}, true, 1, 56, 1},
        {MenuPages::kOptionMenu, "FullscreenTick", {564, 300}, {28, 30}, false, 1, 57, 0},
        {MenuPages::kOptionMenu, "FullscreenTx", {650.5f, 300}, {101, 30}, false, 1, 56, 1},
        {MenuPages::kHowToPlayMenu, "Background", {640, 360}, {642.75f, 642.75f}, false, 1, 55, 1},
        {MenuPages::kPauseMenu, "Resume", {221, 352.5f}, {278, 85}, true, 2, 52, 1},
        {MenuPages::kConfirmQuitMain, "BackOverlay", {640, 260}, {111, 30}, false, 1, 56, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* image = static_cast<GUIImage*>(gui->FindPageElement(pages[c.page], c.name));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetName(), c.name);
        // Positions are stored as fractions of the screen: 340 / 1280 = 0.265625 for StartGame.
        // Multiplying by the screen size gives the pixel back.
        EXPECT_FLOAT_EQ(image->position.x * 1280.0f, c.centre.x);
        EXPECT_FLOAT_EQ(image->position.y * 720.0f, c.centre.y);
        // Sizes are screen ratios of the 1280 x 720 design, so they scale with the screen.
        EXPECT_FLOAT_EQ(image->scale.x * 1280.0f, c.size.x);
        EXPECT_FLOAT_EQ(image->scale.y * 720.0f, c.size.y);
        // With no pixel scale, the size comes from the screen ratio alone.
        EXPECT_EQ(image->pixelScale.x, 0.0f);
        EXPECT_EQ(image->guiType == kGUITypeButton, c.button);
        if (c.button) {
            const auto* button = static_cast<GUIButton*>(image);
            // Unlike the scale, the hit box is in pixels, so it is compared without a factor.
            EXPECT_FLOAT_EQ(button->colliderWidth, c.size.x) << "the hit box is the size on the screen";
            EXPECT_FLOAT_EQ(button->colliderHeight, c.size.y);
        }
        EXPECT_EQ(image->frameCount, c.frames);
        EXPECT_EQ(image->CurrentFrame(), 0);
        EXPECT_EQ(image->zOrder, c.zOrder);
        EXPECT_EQ(image->color.a, c.alpha);
        EXPECT_FALSE(image->active) << "shown only with its page";
    }
    // Names recur across pages but the texture is each page's own.
    EXPECT_EQ(static_cast<GUIImage*>(gui->FindPageElement(pages[MenuPages::kConfirmQuit], "BackOverlay"))->textureName,
              "UI_confirmationbox_quit.png");
}

TEST_F(MouseMenuTest, BuildingWhileThePagesAreOnIsRefusedAndMakesNothing)
{
    gui->SetPagesActive(true);
    const int32_t slots = gui->ElementSlotCount();
    // The list still comes back with an entry for each page, but they hold kRefused instead of an
    // index. The slot and page counts show that no half-built page remains.
    const MenuPages::PageList pages = MenuPages::BuildAll(*gui);
    for (const int32_t page : pages)
        EXPECT_EQ(page, GUIMgr::kRefused);
    EXPECT_EQ(gui->ElementSlotCount(), slots);
    EXPECT_EQ(gui->PageCount(), 0);
}

// ---- title and main page -------------------------------------------------------------------------

TEST_F(MouseMenuTest, TheStartBannerBlinksUntilEnterThenTheButtonsFadeIn)
{
    MakeMenu();
    ASSERT_NE(menu->StartBanner(), nullptr);
    ASSERT_NE(menu->TitleBanner(), nullptr);
    EXPECT_FLOAT_EQ(menu->TitleBanner()->position.x * 1280.0f, 640.0f);
    EXPECT_FLOAT_EQ(menu->TitleBanner()->position.y * 720.0f, 250.0f);
    EXPECT_TRUE(gui->ShownPages().empty()) << "only the banners until Enter";
    // The pages are switched on although none is shown yet, so Enter only has to show the main
    // page.
    EXPECT_TRUE(gui->PagesActive());
    EXPECT_FALSE(gui->EscapeListenersEnabled());

    // The banner's alpha falls from 1 to 0 in two seconds, then climbs back.
    const float first = menu->StartBanner()->color.a;
    EXPECT_GT(first, 0.99f);
    // Together with MakeMenu's frame this makes 128 frames, or 2 s. At 0.5 a second the alpha has
    // just reached 0.
    Step(127);
    const float low = menu->StartBanner()->color.a;
    EXPECT_LT(low, 0.02f);
    // Another second at the same rate brings it back up to about 0.5.
    Step(64);
    EXPECT_NEAR(menu->StartBanner()->color.a, 0.5f, 0.02f) << "climbing again";

    // Enter: the main page, its buttons and the cursor fade in over two seconds.
    Tap(kEnter);
    EXPECT_FALSE(menu->WaitingForStart());
    EXPECT_EQ(TopPage(), Page(MenuPages::kMainMenu));
    ASSERT_NE(gui->GetCursorImage(), nullptr);
    EXPECT_TRUE(gui->GetCursorImage()->active);
    GUIBase* start = Element(MenuPages::kMainMenu, "StartGame");
    // Tap runs two frames and a frame adds 1/128, so at most 0.016 can have built up by now.
    EXPECT_GT(start->color.a, 0.0f);
    EXPECT_LT(start->color.a, 0.05f);
    // 64 frames add 0.5 to the little that was there, hence the 0.03 of room.
    Step(64);
    EXPECT_NEAR(start->color.a, 0.5f, 0.03f);
    EXPECT_EQ(menu->StartBanner()->color.a, 0.0f) << "the start banner is gone after a second at most";
    // The second half of the fade. The alpha must stop at exactly 1, which is why the checks
    // compare without a tolerance.
    Step(64);
    for (const char* name : {"StartGame", "Option", "Credits", "HowToPlay", "Quit"})
        EXPECT_EQ(Element(MenuPages::kMainMenu, name)->color.a, 1.0f) << name;
    EXPECT_EQ(gui->GetCursorImage()->color.a, 1.0f);

    // A second Enter changes nothing.
    Tap(kEnter);
    EXPECT_EQ(gui->ShownPages().size(), 1u);
}

TEST_F(MouseMenuTest, AButtonHighlightsWhileTheCursorIsOverIt)
{
    MakeMenu();
    OpenMainPage();
    auto* credits = static_cast<GUIImage*>(Element(MenuPages::kMainMenu, "Credits"));
    MoveTo(PixelCentre(MenuPages::kMainMenu, "Credits"));
    Step();
    EXPECT_EQ(credits->CurrentFrame(), 1);
    // A corner of the screen that none of the buttons covers.
    MoveTo({1270, 10});
    Step();
    EXPECT_EQ(credits->CurrentFrame(), 0);
    EXPECT_TRUE(gui->ShownPages().size() == 1) << "hovering opens nothing";
}

// Each main button opens its page; each page has its ways back to the main page.
TEST_F(MouseMenuTest, EachButtonOpensItsPageAndItsWayBackReturns)
{
    MakeMenu();
    OpenMainPage();
    const Vector2 elsewhere{40, 40};  // on no element of any page
    // Each row names a button, the page it opens and one way of closing that page. The cases run
    // on one menu, so a row relies on the row before it having returned to the main page.
    const struct {
        const char* button;
        MenuPages::Position page;
        // Used only in the trace, to tell apart rows that open the same page.
        const char* how;
        std::function<void()> back;
    } cases[] = {
        {"HowToPlay", MenuPages::kHowToPlayMenu, "a left click anywhere", [&] { Click(elsewhere); }},
        {"HowToPlay", MenuPages::kHowToPlayMenu, "a right click anywhere", [&] { Click(elsewhere, kRight); }},
        {"Credits", MenuPages::kCreditsMenu, "a left click anywhere", [&] { Click(elsewhere); }},
        {"Credits", MenuPages::kCreditsMenu, "Escape", [&] { Tap(kEscape); }},
        {"Option", MenuPages::kOptionMenu, "the back button", [&] { ClickElement(MenuPages::kOptionMenu, "Back"); }},
        {"Option", MenuPages::kOptionMenu, "a right click anywhere", [&] { Click(elsewhere, kRight); }},
        {"Option", MenuPages::kOptionMenu, "Escape", [&] { Tap(kEscape); }},
        {"Quit", MenuPages::kConfirmQuitMain, "no", [&] { ClickElement(MenuPages::kConfirmQuitMain, "No"); }},
        {"Quit", MenuPages::kConfirmQuitMain, "Escape", [&] { Tap(kEscape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " closed by " + c.how);
        ClickElement(MenuPages::kMainMenu, c.button);
        ASSERT_EQ(TopPage(), Page(c.page));
        // The page's elements are switched with it, so its background stands for the whole page
        // here and after closing.
        EXPECT_TRUE(Element(c.page, "Background")->active);
        c.back();
        // Compares the whole list and not just its top, so a page left open underneath would show.
        EXPECT_EQ(gui->ShownPages(), std::vector<int32_t>{Page(MenuPages::kMainMenu)});
        EXPECT_FALSE(Element(c.page, "Background")->active);
        // Neither the click that opened the page nor the one that closed it may also reach
        // StartGame.
        EXPECT_FALSE(menu->StartRequested());
    }
    // Leaving the quit question by No or Escape must not end the program.
    EXPECT_TRUE(harness.engine().IsRunning());

    // With only the main page shown, Escape and clicks beside the buttons leave it there.
    Tap(kEscape);
    Click(elsewhere);
    Click(elsewhere, kRight);
    EXPECT_EQ(gui->ShownPages(), std::vector<int32_t>{Page(MenuPages::kMainMenu)});
}

TEST_F(MouseMenuTest, AClickElsewhereLeavesTheOptionsOpenAndOneInTheFrameOfEscapeDoesNothing)
{
    MakeMenu();
    OpenMainPage();
    ClickElement(MenuPages::kMainMenu, "Option");
    Click({640, 420});  // on the panel, on none of its buttons
    Click({40, 40});
    ASSERT_EQ(TopPage(), Page(MenuPages::kOptionMenu));

    // The start button's left end shows beside the panel: a click there as Escape closes the panel
    // starts nothing.
    MoveTo({220, 485});
    // Key and mouse button change before the same Step, so the menu sees both at once. Two
    // separate helper calls would spread them over different frames.
    harness.input().Key(kEscape, true);
    harness.input().mouse.buttons[kLeft] = 0x80;
    Step();
    harness.input().Key(kEscape, false);
    harness.input().mouse.buttons[kLeft] = 0;
    Step();
    EXPECT_EQ(TopPage(), Page(MenuPages::kMainMenu));
    EXPECT_FALSE(menu->StartRequested());
    // The same pixel now starts the game, which shows that the earlier click was on the button and
    // was ignored only because of its frame.
    Click({220, 485});  // the next click does
    EXPECT_TRUE(menu->StartRequested());
}

// ---- options ------------------------------------------------------------------------------------

TEST_F(MouseMenuTest, TheTickBoxesToggleMusicEffectsAndFullScreenAndShowTheirState)
{
    // Muted() takes a missing group for an unmuted one, so without these checks some of the
    // expectations below would hold with no audio at all.
    ASSERT_NE(audio->GetBGMGroup(), nullptr);
    ASSERT_NE(audio->GetEffectsGroup(), nullptr);
    ASSERT_NE(audio->GetUnpausableGroup(), nullptr);
    MakeMenu();
    OpenMainPage();
    ClickElement(MenuPages::kMainMenu, "Option");
    EXPECT_EQ(TickAlpha("BgmTick"), 1.0f);
    EXPECT_EQ(TickAlpha("SfxTick"), 1.0f);
    EXPECT_EQ(TickAlpha("FullscreenTick"), 0.0f);

    ClickElement(MenuPages::kOptionMenu, "Bgm");
    EXPECT_TRUE(Muted(audio->GetBGMGroup()));
    // Each box must act on its own groups, so switching the music off leaves the effects audible.
    EXPECT_FALSE(Muted(audio->GetEffectsGroup()));
    EXPECT_EQ(TickAlpha("BgmTick"), 0.0f);
    ClickElement(MenuPages::kOptionMenu, "Sfx");
    EXPECT_TRUE(Muted(audio->GetEffectsGroup()));
    EXPECT_TRUE(Muted(audio->GetUnpausableGroup())) << "the effects that play through a pause too";
    EXPECT_EQ(TickAlpha("SfxTick"), 0.0f);
    ClickElement(MenuPages::kOptionMenu, "Bgm");
    EXPECT_FALSE(Muted(audio->GetBGMGroup()));
    EXPECT_EQ(TickAlpha("BgmTick"), 1.0f);
    // The second click has to undo both of the groups the first one muted.
    ClickElement(MenuPages::kOptionMenu, "Sfx");
    EXPECT_FALSE(Muted(audio->GetEffectsGroup()));
    EXPECT_FALSE(Muted(audio->GetUnpausableGroup()));
    EXPECT_EQ(TickAlpha("SfxTick"), 1.0f);

    // No graphics device here: the mode cannot change, and the tick says so.
    ClickElement(MenuPages::kOptionMenu, "Fullscreen");
    EXPECT_EQ(TickAlpha("FullscreenTick"), 0.0f);
    EXPECT_EQ(TopPage(), Page(MenuPages::kOptionMenu)) << "a tick box closes nothing";
}

TEST_F(MouseMenuTest, TheTicksAreReadFromTheGroupsWhenTheMenuStarts)
{
    // Muted before the menu exists, so the tick can be right only if the menu reads the group's
    // state at its start instead of assuming that it is on.
    audio->GetBGMGroup()->SetMute(true);
    MakeMenu();
    EXPECT_EQ(TickAlpha("BgmTick"), 0.0f);
    EXPECT_EQ(TickAlpha("SfxTick"), 1.0f);
}

// ---- quitting and starting -----------------------------------------------------------------------

TEST_F(MouseMenuTest, YesToTheQuitQuestionEndsTheProgram)
{
    MakeMenu();
    OpenMainPage();
    ClickElement(MenuPages::kMainMenu, "Quit");
    ClickElement(MenuPages::kConfirmQuitMain, "Yes");
    EXPECT_FALSE(harness.engine().IsRunning());
    // The pages are switched off together with the end of the run.
    EXPECT_FALSE(gui->PagesActive());
}

// Fills the store with a run's values, a save and one key just outside the run, so the tests can
// tell what Start clears from what it keeps.
class MainMenuStartTest : public MouseMenuTest {
protected:
    void SetUp() override
    {
        MouseMenuTest::SetUp();
        PersistentStore& store = PersistentStore::Instance();
        store.SetInt("P_Coins", 40);
        // Goes to 8 on purpose: guns 0 to 7 are cleared by Start and number 8 has to survive.
        for (int gun = 0; gun <= 8; ++gun)
            store.SetBool("Gun_" + std::to_string(gun), true);
        store.SetString("Progress", "level2.scn");
        // Without these erasures a value left by another test could pass for the one the menu
        // writes.
        store.Erase("NextLevelName");
        store.Erase("NoOfPlayersPlaying");
    }
    void TearDown() override
    {
        PersistentStore& store = PersistentStore::Instance();
        // Start leaves these keys in the store, so they are removed here to keep them from later
        // tests.
        for (const char* key : {"Gun_8", "Progress", "NextLevelName", "NoOfPlayersPlaying"})
            store.Erase(key);
        MouseMenuTest::TearDown();
    }
};

TEST_F(MainMenuStartTest, StartFadesToBlackClearsTheRunAndGoesToTheLoadingScene)
{
    // Pads 0 and 2 leave a gap at 1. The expected count of 2 therefore comes from counting the
    // pads and not from the highest index.
    harness.input().connected[0] = true;
    harness.input().connected[2] = true;
    MakeMenu();
    OpenMainPage();
    ClickElement(MenuPages::kMainMenu, "StartGame");
    EXPECT_TRUE(menu->StartRequested());
    EXPECT_FALSE(gui->PagesActive()) << "the buttons go at once";
    EXPECT_TRUE(gui->ShownPages().empty());

    // The overlay and the loading icon fade in together at 0.75 a second; nothing is handed over
    // until the screen is black.
    GUIImage* overlay = menu->BlackOverlay();
    GUIImage* icon = menu->LoadIcon();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->position.x, 0.85f);
    // 256 pixels of a 1280 wide screen are a scale of 0.2.
    EXPECT_FLOAT_EQ(icon->scale.x * 1280.0f, 256.0f);
    EXPECT_EQ(overlay->scale.x, 1.0f) << "the whole screen";
    EXPECT_EQ(overlay->scale.y, 1.0f);
    EXPECT_GT(overlay->zOrder, 0);
    // The icon has to lie above the overlay, or the black would cover it as both fade in.
    EXPECT_GT(icon->zOrder, overlay->zOrder);
    int frames = 0;
    // The limit of 200 frames, about 3.1 s, keeps a fade that never ends from hanging the test.
    while (RequestedScene().empty() && frames < 200) {
        // Checked before each Step: the run's values have to be there until the frame that asks
        // for the scene.
        EXPECT_TRUE(PersistentStore::Instance().Contains("P_Coins"));
        EXPECT_EQ(icon->color.a, overlay->color.a);
        Step();
        ++frames;
    }
    // From 0 to 1 at 0.75 a second takes 1.33 s, or about 85 frames.
    EXPECT_NEAR(frames * kFrameDt, 1.0f / 0.75f, 4 * kFrameDt);
    EXPECT_EQ(overlay->color.a, 1.0f);
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\loadlevel.scn");

    PersistentStore& store = PersistentStore::Instance();
    EXPECT_FALSE(store.Contains("P_Coins"));
    for (int gun = 0; gun < 8; ++gun)
        EXPECT_FALSE(store.Contains("Gun_" + std::to_string(gun))) << gun;
    EXPECT_TRUE(store.Contains("Gun_8")) << "only guns 0 to 7 belong to a run";
    EXPECT_TRUE(store.Contains("Progress")) << "the save is not the run's";
    std::string next;
    EXPECT_TRUE(store.TryGetString("NextLevelName", next));
    // The requested scene is the loading scene. The level itself travels in the store, with the
    // scene folder put in front of the name given in m_startScene.
    EXPECT_EQ(next, "Assets\\Scenes\\Behaviours.scn");
    int32_t players = 0;
    EXPECT_TRUE(store.TryGetInt("NoOfPlayersPlaying", players));
    EXPECT_EQ(players, 2) << "the connected pads";
}

TEST_F(MainMenuStartTest, WithNoPadThereIsOnePlayer)
{
    MakeMenu();
    OpenMainPage();
    ClickElement(MenuPages::kMainMenu, "StartGame");
    // 100 frames are 1.56 s, enough for the 1.33 s fade and the hand-over after it.
    Step(100);
    int32_t players = 0;
    EXPECT_TRUE(PersistentStore::Instance().TryGetInt("NoOfPlayersPlaying", players));
    EXPECT_EQ(players, 1);
}

// ---- focus and removal ---------------------------------------------------------------------------

TEST_F(MouseMenuTest, TheFocusPausesTheAudioUntilTheMenuIsGone)
{
    MakeMenu();
    NotifyFocusChange(false);
    EXPECT_TRUE(audio->IsPaused());
    NotifyFocusChange(true);
    EXPECT_FALSE(audio->IsPaused());

    // The page index and the overlay's reference are taken now, because the menu cannot be asked
    // once it is destroyed.
    const int32_t main = Page(MenuPages::kMainMenu);
    // A reference and not a pointer: Resolve gives null once the element is gone, whereas a kept
    // pointer would dangle.
    const GUIElementRef overlay = gui->RefOf(menu->BlackOverlay());
    ASSERT_NE(gui->Resolve(overlay), nullptr);
    GetSceneMgr()->DestroyObject(menu->GetGameObject()->GetIndex());
    Step(2);
    EXPECT_FALSE(gui->PagesActive());
    // A removed page may leave no entry or an entry with an empty name, and either counts as
    // removed.
    EXPECT_TRUE(gui->GetPage(main) == nullptr || gui->GetPage(main)->name.empty()) << "its pages are removed";
    EXPECT_EQ(gui->Resolve(overlay), nullptr);
    NotifyFocusChange(false);
    EXPECT_FALSE(audio->IsPaused()) << "no callback left behind";
    // Puts the focus back, so the tests that follow do not begin without it.
    NotifyFocusChange(true);
}

}  // namespace

// With a GL window on the offscreen driver the full-screen box switches the device's mode both
// ways, and its tick follows.
TEST(MainMenuOnScreen, TheFullScreenBoxSwitchesTheModeBothWays)
{
    EngineHarness::Options options;
    // The full-screen mode can change only with a graphics device, so this test makes its own
    // harness with a window.
    options.window = true;
    options.width = 1280;
    options.height = 720;
    EngineHarness harness(options);
    ASSERT_TRUE(harness.Ok() && GraphicsMgr::Instance().device) << "no GL window";
    harness.Step(1, kFrameDt);  // level start
    // Set after the level start and before the menu exists, at the size the pixel positions are
    // worked out for.
    harness.input().cursor = {0, 0, 1280, 720};
    GraphicsMgr& graphics = GraphicsMgr::Instance();
    ASSERT_FALSE(graphics.IsFullscreen());
    MainMenuMgr* menu = GetSceneMgr()->CreateObject("Menu")->AddComponent<MainMenuMgr>();
    harness.Step(1, kFrameDt);
    Tap(harness, kEnter);
    harness.Step(130, kFrameDt);
    Click(harness, PixelCentre(MenuPages::kMainMenu, "Option"));
    // Looked up once and read after each click, which works because the menu and its pages live to
    // the end of the test.
    GUIBase* tick = GUIMgr::Instance()->FindPageElement(menu->Pages()[MenuPages::kOptionMenu], "FullscreenTick");
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->color.a, 0.0f);

    Click(harness, PixelCentre(MenuPages::kOptionMenu, "Fullscreen"));
    EXPECT_TRUE(graphics.IsFullscreen());
    EXPECT_EQ(tick->color.a, 1.0f);
    // The same box switches back, so the mode and the tick have to agree in both directions.
    Click(harness, PixelCentre(MenuPages::kOptionMenu, "Fullscreen"));
    EXPECT_FALSE(graphics.IsFullscreen());
    EXPECT_EQ(tick->color.a, 0.0f);
}

// ---- the shipped scene ---------------------------------------------------------------------------

// A player's way into the game: the mouse menu scene, Enter, a click on START, the loading scene,
// then the first level, the tile arena; nothing reaches stderr on the way.
TEST(MouseMenuScene, EnterAndAClickOnStartLeadThroughTheLoadingSceneToTheFirstLevel)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    // Capturing begins before the scene loads, so messages from the loading count as well.
    testing::internal::CaptureStderr();
    harness.LoadScene("Assets\\Scenes\\mousemenu.scn");
    harness.input().cursor = {0, 0, 1280, 720};
    harness.Step(30, kFrameDt);
    ASSERT_NE(FindGameObject("Main Menu"), nullptr);

    Tap(harness, kEnter);
    harness.Step(130, kFrameDt);
    Click(harness, PixelCentre(MenuPages::kMainMenu, "StartGame"));

    // Steps until an object of that name exists, which is how a change of scene is noticed. The
    // time is turned into frames: 2 s are 128 and 4 s are 256.
    auto stepUntil = [&](const char* object, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrameDt); ++i) {
            harness.Step(1, kFrameDt);
            if (FindGameObject(object))
                return true;
        }
        return false;
    };
    // The fade to black takes 1.33 s of the 2 s allowed here.
    EXPECT_TRUE(stepUntil("loadscene", 2.0f)) << "the loading scene after the fade to black";
    EXPECT_TRUE(stepUntil("TileGroup", 4.0f)) << "then the arena, its map laid";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
