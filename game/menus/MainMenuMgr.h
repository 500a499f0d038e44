#pragma once
// The mouse-driven main menu. It builds its own pages (MenuPages) and shows the title banner over
// a blinking "press Enter" banner; Enter fades in the five buttons of the main page (start,
// options, credits, how to play, quit) and the GUI cursor. A button acts on a left click while
// the cursor is over it, and shows its highlighted frame while the cursor is over it.
//   - How to play and credits: a picture that any click closes.
//   - Options: music, sound effects and full screen tick boxes, each showing its state (read
//     from the "BGM" and "EFFECTS" channel groups and the graphics device when the menu starts);
//     a right click anywhere or the back button closes the panel.
//   - Quit: a yes or no question; yes ends the program.
//   - Start: the screen fades to black under the loading icon, the run's coin and gun keys are
//     erased from the persistent store, the number of players (the connected pads, at least one)
//     and the first level's path ("NextLevelName") are stored, and the loading scene follows.
// Escape closes the page shown over the main page.
//
// Sizes and places are design pixels (GUIScreen.h): the menu scales with the screen.
//
// While it runs, losing the window focus pauses the audio system and regaining it resumes it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/GUIMgr.h"
#include "game/Gameplay.h"
#include "game/menus/MenuPages.h"

class MainMenuMgr : public GameComponent<MainMenuMgr, "MainMenuMgr"> {
public:
    static constexpr int32_t kEnterKey = 0x1C;
    static constexpr int32_t kEscapeKey = 0x01;
    static constexpr float kFadeOutSpeed = 0.75f;  // the black overlay's alpha per second
    static constexpr const char* kLoadingScene = "Assets\\Scenes\\loadlevel.scn";
    static constexpr const char* kScenePrefix = "Assets\\Scenes\\";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    bool WaitingForStart() const { return m_waitingForStart; }
    bool StartRequested() const { return m_startRequested; }
    // The page indices in build order (MenuPages::Position).
    const MenuPages::PageList& Pages() const { return m_pages; }
    // The elements made in Start (null once gone).
    GUIImage* LoadIcon() const;
    GUIImage* BlackOverlay() const;
    GUIImage* TitleBanner() const;
    GUIImage* StartBanner() const;

    std::string m_startScene = "level1.scn";
    Vector2 m_loadIconRatio{0.85f, 0.85f};
    Vector2 m_loadIconScale{256.0f, 256.0f};  // design pixels (GUIScreen.h)

private:
    enum class Action { Start, Options, Credits, HowToPlay, Quit };
    enum class Toggle { Music, Effects, Fullscreen };

    // What Start wired, so OnDestroy can unwire it.
    struct Wired {
        int32_t page;
        const char* name;
    };

    // A new image at a screen-ratio position with a screen-ratio size.
    GUIImage* MakeImage(const char* texture, const Vector2& ratio, const Vector2& size, float alpha, int32_t zOrder);
    void Wire(int32_t page, const char* name, void (MainMenuMgr::*handler)(GUIBase*));
    template <Action A>
    void OnMainButton(GUIBase* element);
    void OnCloseButton(GUIBase* element);
    void OnQuit(GUIBase* element);
    void OnCloseOnAnyClick(GUIBase* element);
    void OnCloseOnRightClick(GUIBase* element);
    template <Toggle T>
    void OnToggle(GUIBase* element);
    void RunAction(Action action);
    void HandOver();
    // The tick image of the options page with that name (null when there is none).
    GUIBase* OptionTick(const char* name) const;
    void HideTopPage() const;

    static void OnFocusChange(bool active);
    static bool LeftPressed();
    static bool RightPressed();
    static bool KeyWentDown(int32_t code);

    MenuPages::PageList m_pages{};
    std::vector<Wired> m_wired;
    GUIElementRef m_mainButtons[5];
    GUIElementRef m_loadIcon;
    GUIElementRef m_blackOverlay;
    GUIElementRef m_titleBanner;
    GUIElementRef m_startBanner;
    bool m_waitingForStart = true;
    float m_blinkSpeed = 0.5f;
    bool m_startRequested = false;
    bool m_overlayRemoved = false;
};
