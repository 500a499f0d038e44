/*
 * Runs the main menu in stages: wait for Enter, fade the buttons in, take clicks, then fade to
 * black and load. Start makes the images, builds the pages and ties handlers to page elements by
 * name through Wire; those handlers change pages, options or m_startRequested. Update moves the
 * alphas and acts on m_startRequested, so a handler never starts the load itself. Elements are
 * held as references and resolved when needed, since they can go away before this component.
 * OnDestroy undoes the wiring before it removes the pages.
 */
#include "game/menus/MainMenuMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AppShell.h"
#include "engine/gui/GUIScreen.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/MenuNavigation.h"

namespace {

constexpr int32_t kLeftButton = 0;
constexpr int32_t kRightButton = 1;
// The order fixes the slots of m_mainButtons, which has exactly five. Slot 0, "StartGame", is the
// one whose alpha Update reads to drive the fade-in.
constexpr const char* kMainButtonNames[] = {"StartGame", "Option", "Credits", "HowToPlay", "Quit"};

bool IsOver(const GUIBase* element)
{
    // The type test comes first because the cast is valid for buttons only. A cursor that has just
    // entered is in another hover state, so a click in that state does not count yet.
    return element->guiType == kGUITypeButton && static_cast<const GUIButton*>(element)->hoverState == kGUIHoverInside;
}

// The highlight follows the cursor: a button's frame advances as the cursor enters and again as
// it leaves.
void FollowHover(GUIBase* element)
{
    if (element->guiType != kGUITypeButton)
        return;
    auto* button = static_cast<GUIButton*>(element);
    if (button->hoverState == kGUIHoverEntered || button->hoverState == kGUIHoverLeft)
        button->NextFrame();
}

// Whether the group is muted; false for no group.
// The images this component makes are all GUIImages.
GUIImage* ResolveImage(const GUIElementRef& ref)
{
    GUIMgr* gui = GameplayComponent::GUI();
    // The cast is unchecked: pass only references taken from MakeImage.
    return gui ? static_cast<GUIImage*>(gui->Resolve(ref)) : nullptr;
}

}  // namespace

void MainMenuMgr::RegisterProperties()
{
    AddProperty<&MainMenuMgr::m_startScene>("StartScene");
    AddProperty<&MainMenuMgr::m_loadIconRatio>("LI Position Ratio");
    AddProperty<&MainMenuMgr::m_loadIconScale>("Load Icon Scale");
}

TW_REGISTER_COMPONENT(MainMenuMgr);

GUIImage* MainMenuMgr::MakeImage(const char* texture, const Vector2& ratio, const Vector2& size, float alpha,
                                 int32_t zOrder)
{
    // Used without a null test; Start returns early when there is no GUI manager.
    GUIMgr* gui = GUI();
    auto* image = new GUIImage();
    gui->AddElement(image);
    image->SetTexture(texture);
    image->SetPosition(ratio);
    image->SetScale(size);
    image->SetPixelScale(Vector2{0.0f, 0.0f});
    image->color.a = alpha;
    image->zOrder = zOrder;
    return image;
}

void MainMenuMgr::Start()
{
    GUIMgr* gui = GUI();
    if (!gui)
        return;
    // Sizes and the banners' places are design pixels (a 1280 x 720 back buffer), so the title
    // scales with the screen like the pages.
    m_loadIcon = gui->RefOf(MakeImage("Icon_NowLoading.png", m_loadIconRatio, GUIDesignRatio(m_loadIconScale), 0.0f, 2));
    // The z orders layer the fade: banners at 0, this overlay at 1 to cover them, the loading icon
    // at 2 to stay visible on the black.
    m_blackOverlay = gui->RefOf(MakeImage("blackpixel.png", Vector2{0.5f, 0.5f}, Vector2{1.0f, 1.0f}, 0.0f, 1));
    m_titleBanner = gui->RefOf(MakeImage("banner_dorvash.png", GUIDesignRatio(Vector2{640.0f, 250.0f}),
                                         GUIDesignRatio(Vector2{620.0f, 341.0f}), 1.0f, 0));
    m_startBanner = gui->RefOf(MakeImage("banner_taptostart.png", GUIDesignRatio(Vector2{640.0f, 600.0f}),
                                         GUIDesignRatio(Vector2{459.0f, 99.0f}), 1.0f, 0));

    // The callback is a plain function, so a menu deleted with its scene (without OnDestroy)
    // leaves nothing behind that dangles; removing it first keeps the list from growing each time
    // the menu scene loads.
    if (!(AppFlags() & kAppExitCallbacksRun)) {
        RemoveFocusCallback(&MainMenuMgr::OnFocusChange);
        AddFocusCallback(&MainMenuMgr::OnFocusChange);
    }

    gui->SetPagesActive(false);
    m_pages = MenuPages::BuildAll(*gui);
    // Update handles Escape itself and keeps the last page open, so the manager's own escape
    // listeners are turned off.
    gui->SetEscapeListenersEnabled(false);
    gui->SetPagesActive(true);

    using P = MenuPages::Position;
    // A negative index means there is no such page, and its wiring is skipped.
    if (const int32_t page = m_pages[P::kMainMenu]; page >= 0) {
        Wire(page, "StartGame", &MainMenuMgr::OnMainButton<Action::Start>);
        Wire(page, "Option", &MainMenuMgr::OnMainButton<Action::Options>);
        Wire(page, "Credits", &MainMenuMgr::OnMainButton<Action::Credits>);
        Wire(page, "HowToPlay", &MainMenuMgr::OnMainButton<Action::HowToPlay>);
        Wire(page, "Quit", &MainMenuMgr::OnMainButton<Action::Quit>);
        for (size_t i = 0; i < std::size(kMainButtonNames); ++i) {
            GUIBase* button = gui->FindPageElement(page, kMainButtonNames[i]);
            // The reference is stored even for a button that was not found; Update tests what it
            // resolves to before using it.
            m_mainButtons[i] = gui->RefOf(button);
            if (button)
                button->color.a = 0.0f;
        }
    }
    for (const P closedByAnyClick : {P::kHowToPlayMenu, P::kCreditsMenu})
        if (const int32_t page = m_pages[closedByAnyClick]; page >= 0)
            Wire(page, "Background", &MainMenuMgr::OnCloseOnAnyClick);
    if (const int32_t page = m_pages[P::kOptionMenu]; page >= 0) {
        AudioSystem* audio = AudioSys();
        Wire(page, "Background", &MainMenuMgr::OnCloseOnRightClick);
        // A tick's alpha is its state: 1 means the option is on, 0 off. A muted group therefore
        // shows no tick.
        if (GUIBase* tick = gui->FindPageElement(page, "BgmTick"))
            tick->color.a = menu::GroupMuted(audio ? audio->GetBGMGroup() : nullptr) ? 0.0f : 1.0f;
        Wire(page, "Bgm", &MainMenuMgr::OnToggle<Toggle::Music>);
        if (GUIBase* tick = gui->FindPageElement(page, "SfxTick"))
            tick->color.a = menu::GroupMuted(audio ? audio->GetEffectsGroup() : nullptr) ? 0.0f : 1.0f;
        Wire(page, "Sfx", &MainMenuMgr::OnToggle<Toggle::Effects>);
        if (GUIBase* tick = gui->FindPageElement(page, "FullscreenTick"))
            tick->color.a = Graphics().IsFullscreen() ? 1.0f : 0.0f;
        Wire(page, "Fullscreen", &MainMenuMgr::OnToggle<Toggle::Fullscreen>);
        Wire(page, "Back", &MainMenuMgr::OnCloseButton);
    }
    if (const int32_t page = m_pages[P::kConfirmQuitMain]; page >= 0) {
        Wire(page, "Yes", &MainMenuMgr::OnQuit);
        Wire(page, "No", &MainMenuMgr::OnCloseButton);
    }
}

void MainMenuMgr::Wire(int32_t page, const char* name, void (MainMenuMgr::*handler)(GUIBase*))
{
    // The page table may outlive this component: the callback goes through its handle.
    const CompHandle<LogicComponent> self = CompHandle<LogicComponent>(this);
    GUI()->SetPageElementCallback(page, name, [self, handler](GUIBase* element) {
        if (LogicComponent* component = self.Get())
            (static_cast<MainMenuMgr*>(component)->*handler)(element);
    });
    // Only the pointer to the name is kept, so the name must outlive m_wired. The callers pass
    // string literals.
    m_wired.push_back({page, name});
}

void MainMenuMgr::Update(float dt)
{
    GUIMgr* gui = GUI();
    if (!gui)
        return;
    GUIImage* startBanner = StartBanner();
    // Until Enter is pressed, only the banner blinks; the return at the end of this block holds
    // back the fades, the start sequence and Escape.
    if (m_waitingForStart) {
        if (startBanner) {
            float alpha = startBanner->color.a + m_blinkSpeed * dt;
            // The alpha bounces off 0 and 1 instead of being cut there. At speed -0.5 and dt 0.04,
            // an alpha of 0.01 would become -0.01; it is mirrored to 0.01 and the speed turns to
            // +0.5. Likewise 1.01 becomes 0.99.
            if (m_blinkSpeed < 0.0f && alpha <= 0.0f) {
                alpha = -alpha;
                m_blinkSpeed = -m_blinkSpeed;
            } else if (m_blinkSpeed >= 0.0f && alpha >= 1.0f) {
                alpha = 2.0f - alpha;
                m_blinkSpeed = -m_blinkSpeed;
            }
            startBanner->color.a = alpha;
        }
        if (KeyWentDown(kEnterKey)) {
            gui->ShowPage(m_pages[MenuPages::kMainMenu]);
            if (GUIImage* cursor = gui->GetCursorImage())
                cursor->active = 1;
            m_waitingForStart = false;
            // Enter may arrive while the banner is dimming and the speed is negative. The fades
            // below use it as a rate and need it positive: at 0.5 the banner fades out within 1 s
            // and the buttons fade in over 2 s.
            m_blinkSpeed = std::fabs(m_blinkSpeed);
        }
        return;
    }

    if (startBanner && startBanner->color.a != 0.0f)
        startBanner->color.a = std::max(0.0f, startBanner->color.a - 2.0f * m_blinkSpeed * dt);

    // The first button's alpha stands for all five, and the cursor gets the same value. The min
    // makes it end at exactly 1, which the inequality test relies on to stop the fade.
    GUIBase* first = gui->Resolve(m_mainButtons[0]);
    if (first && first->color.a != 1.0f) {
        const float alpha = std::min(1.0f, first->color.a + m_blinkSpeed * dt);
        for (const GUIElementRef& ref : m_mainButtons)
            if (GUIBase* button = gui->Resolve(ref))
                button->color.a = alpha;
        if (GUIImage* cursor = gui->GetCursorImage())
            cursor->color.a = alpha;
    }

    if (m_startRequested) {
        GUIImage* overlay = BlackOverlay();
        // Without an overlay the alpha counts as 1 and the hand-over follows at once. Otherwise,
        // from 0 at 0.75 per second, black is reached after about 1.33 s.
        const float alpha = std::min(1.0f, (overlay ? overlay->color.a : 1.0f) + kFadeOutSpeed * dt);
        if (overlay)
            overlay->color.a = alpha;
        if (GUIImage* icon = LoadIcon())
            icon->color.a = alpha;
        if (alpha >= 1.0f)
            HandOver();
    } else if (KeyWentDown(kEscapeKey) && gui->ShownPages().size() > 1) {
        gui->HideTopPage();
    }
}

void MainMenuMgr::HandOver()
{
    PersistentStore& store = PersistentStore::Instance();
    // Clears what the previous run left: the coins and the keys "Gun_0" to "Gun_7".
    store.Erase("P_Coins");
    for (int gun = 0; gun < 8; ++gun)
        store.Erase("Gun_" + std::to_string(gun));
    // With no pad connected the count is still 1, for the keyboard and mouse player; with three
    // pads it is 3.
    store.SetInt("NoOfPlayersPlaying", std::max(1, Input().ConnectedPadCount()));
    // m_startScene is a bare file name. The default gives Assets\Scenes\level1.scn, stored before
    // the loading scene is requested.
    store.SetString("NextLevelName", kScenePrefix + m_startScene);
    RequestSceneLoad(kLoadingScene, false);
}

void MainMenuMgr::OnDestroy()
{
    GUIMgr* gui = GUI();
    if (gui) {
        // The callbacks are cleared while the page indices in m_wired still refer to existing
        // pages.
        for (const Wired& wired : m_wired)
            gui->SetPageElementCallback(wired.page, wired.name, nullptr);
        gui->SetPagesActive(false);
    }
    m_wired.clear();
    // Done even when there is no GUI manager, which is why the early return comes after it.
    RemoveFocusCallback(&MainMenuMgr::OnFocusChange);
    if (!gui)
        return;
    for (const int32_t page : m_pages)
        if (page >= 0)
            gui->RemovePage(page);
    // The flag keeps a second call from requesting the removal again.
    if (!m_overlayRemoved) {
        m_overlayRemoved = true;
        if (GUIBase* overlay = gui->Resolve(m_blackOverlay))
            gui->RequestRemoval(overlay);
    }
}

// ---- callbacks ---------------------------------------------------------------------------------

template <MainMenuMgr::Action A>
void MainMenuMgr::OnMainButton(GUIBase* element)
{
    // Keeps the click that has just closed a page from also pressing a main button in the same
    // frame.
    if (GUI()->PageHiddenThisFrame())
        return;
    if (IsOver(element) && LeftPressed()) {
        RunAction(A);
        return;
    }
    FollowHover(element);
}

void MainMenuMgr::RunAction(Action action)
{
    // The pages opened here go on top of the main page, which stays in the list of shown pages;
    // closing the top one leads back to it.
    GUIMgr* gui = GUI();
    using P = MenuPages::Position;
    switch (action) {
    case Action::Start:
        // Turning the pages off stops further choices while Update runs the fade to black.
        gui->SetPagesActive(false);
        m_startRequested = true;
        break;
    case Action::Options:
        gui->ShowPage(m_pages[P::kOptionMenu]);
        break;
    case Action::Credits:
        gui->ShowPage(m_pages[P::kCreditsMenu]);
        break;
    case Action::HowToPlay:
        gui->ShowPage(m_pages[P::kHowToPlayMenu]);
        break;
    case Action::Quit:
        gui->ShowPage(m_pages[P::kConfirmQuitMain]);
        break;
    }
}

void MainMenuMgr::OnCloseButton(GUIBase* element)
{
    if (IsOver(element) && LeftPressed()) {
        HideTopPage();
        return;
    }
    FollowHover(element);
}

void MainMenuMgr::OnQuit(GUIBase* element)
{
    if (IsOver(element) && LeftPressed()) {
        GUI()->SetPagesActive(false);
        QuitEngine();
        return;
    }
    FollowHover(element);
}

void MainMenuMgr::OnCloseOnAnyClick(GUIBase*)
{
    // The element is ignored and no hover test is made, so the cursor's place does not matter.
    if (LeftPressed() || RightPressed())
        HideTopPage();
}

void MainMenuMgr::OnCloseOnRightClick(GUIBase*)
{
    // Left clicks are left alone here because they work the tick boxes and the back button of this
    // page.
    if (RightPressed())
        HideTopPage();
}

// Each toggle gets its own instance, and the tick is set along with the setting it shows. Sound
// toggles flip the mute of their channel group; the full screen toggle reads the device back after
// the switch.
template <MainMenuMgr::Toggle T>
void MainMenuMgr::OnToggle(GUIBase* element)
{
    if (!IsOver(element) || !LeftPressed())
        return;
    if constexpr (T == Toggle::Fullscreen) {
        GraphicsMgr& graphics = Graphics();
        graphics.SetFullscreen(!graphics.IsFullscreen());  // fits the viewport to the new mode too
        // The tick shows the mode the device is in, so a switch that could not happen shows none.
        if (GUIBase* tick = OptionTick("FullscreenTick"))
            tick->color.a = graphics.IsFullscreen() ? 1.0f : 0.0f;
    } else {
        AudioSystem* audio = AudioSys();
        SoundChannelGroup* group = !audio ? nullptr : T == Toggle::Music ? audio->GetBGMGroup() : audio->GetEffectsGroup();
        // Without a group there is nothing to switch, so the tick keeps its state too.
        if (!group)
            return;
        // This is the state before the click. If it is true, the sound comes back: the tick goes
        // to 1 and the group gets SetMute(false).
        const bool muted = menu::GroupMuted(group);
        if (GUIBase* tick = OptionTick(T == Toggle::Music ? "BgmTick" : "SfxTick"))
            tick->color.a = muted ? 1.0f : 0.0f;
        // The unpausable group has no tick box of its own and follows the effects setting.
        if constexpr (T == Toggle::Effects)
            if (SoundChannelGroup* unpausable = audio->GetUnpausableGroup())
                unpausable->SetMute(!muted);
        group->SetMute(!muted);
    }
}

// ---- helpers -----------------------------------------------------------------------------------

GUIBase* MainMenuMgr::OptionTick(const char* name) const
{
    const int32_t page = m_pages[MenuPages::kOptionMenu];
    return page >= 0 ? GUI()->FindPageElement(page, name) : nullptr;
}

void MainMenuMgr::HideTopPage() const
{
    GUIMgr* gui = GUI();
    // Unlike Escape in Update, this closes even the last page shown; it only guards against an
    // empty list.
    if (!gui->ShownPages().empty())
        gui->HideTopPage();
}

void MainMenuMgr::OnFocusChange(bool active)
{
    // The qualified name calls SystemBase's own SetPaused directly, without virtual dispatch to an
    // override.
    if (AudioSystem* audio = AudioSys())
        audio->AudioSystem::SystemBase::SetPaused(!active);
}

bool MainMenuMgr::LeftPressed() { return Input().DevicePressed(kInputMouseButton, kLeftButton, 0); }
bool MainMenuMgr::RightPressed() { return Input().DevicePressed(kInputMouseButton, kRightButton, 0); }

bool MainMenuMgr::KeyWentDown(int32_t code)
{
    const KeyboardMouseDevices& devices = Input().KeyboardMouse();
    // True only on the change from up to down, so holding Enter or Escape acts once.
    return devices.KeyDown(code) && !devices.KeyWasDown(code);
}

GUIImage* MainMenuMgr::LoadIcon() const { return ResolveImage(m_loadIcon); }
GUIImage* MainMenuMgr::BlackOverlay() const { return ResolveImage(m_blackOverlay); }
GUIImage* MainMenuMgr::TitleBanner() const { return ResolveImage(m_titleBanner); }
GUIImage* MainMenuMgr::StartBanner() const { return ResolveImage(m_startBanner); }
