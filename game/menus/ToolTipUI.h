#pragma once
// The tool-tip player, on the object "ToolTipUI": a tip is a picture that grows onto the screen on
// a named level event, pauses the game, shows a prompt after WaitDuration seconds and shrinks away
// when a player releases the confirm input; then it raises its own level event, so the level
// script goes on. The tips are registered by the ToolTipUIEvtAdder components of the scene
// (AddToolTip): a picture, the LEVEL_EVENT_END name that opens it and the LEVEL_EVENT_END name
// raised when it has closed. The first registered tip of the name opens; one that opens while
// another shows replaces it.
//
// The picture is the child "UI_ToolTipImg" (it takes the tip's texture; a tip without a picture
// gets texture id 0) and the prompt "UI_ToolTipCont"; the picture grows from nothing to OrigScale
// (screen ratios) in ScaleDuration seconds and shrinks back as fast; a ScaleDuration of 0 or less
// opens and closes it at once. The confirm is EnterKey released by any of the four players,
// KbEnterKey released by player 0, or the keyboard's Enter or Space released, which always
// confirm, so that no binding can leave the game paused under a tip. A key already down when the
// prompt shows confirms when it is let go.
//
// While a tip shows, the game is paused (the tool tip's hold among the game's pause holds,
// GamePause.h: the regained window focus or a closed pause menu never resumes it) and the pause
// menu ("UI_PauseMenu") is switched off. The component works while the game is paused: it is not
// pausable unless its scene data says so.
//
// Tip states: 0 idle, 1 growing, 2 waiting, 3 prompting, 4 shrinking.
#include <string>
#include <vector>

#include "game/Gameplay.h"

class PauseMenuMgr;

// One registered tip.
struct ToolTipEntry {
    int32_t texture = 0;  // texture id of the picture (0 when no path was given)
    EventKey trigger;     // LevelEventType LEVEL_EVENT_END
    std::string triggerName;
    EventKey end;         // LevelEventType LEVEL_EVENT_END
    std::string endName;
};

class ToolTipUI : public GameComponent<ToolTipUI, "ToolTipUI"> {
public:
    enum TipState : int32_t { kIdle = 0, kGrowing = 1, kWaiting = 2, kPrompting = 3, kShrinking = 4 };

    ToolTipUI();
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // Registers a tip: its picture (a file under the textures folder; "" for none), the name of
    // the LEVEL_EVENT_END that opens it and the one raised when it has closed.
    void AddToolTip(const std::string& texturePath, const std::string& triggerName, const std::string& endName);

    TipState CurrentState() const { return m_state; }
    // The tip on display (-1 none), an index into Tips().
    int32_t Showing() const { return m_showing; }
    const std::vector<ToolTipEntry>& Tips() const { return m_tips; }

    std::string m_toolTipStartEvtStr;  // published only
    std::string m_toolTipEndEvtStr;    // published only
    float m_waitDuration = 2.0f;
    InputBinding m_enterKey;
    Vector2 m_origScale{};
    float m_scaleDuration = 0.5f;
    InputBinding m_kbEnterKey{"SPACE"};

private:
    void OnLevelEvent(const EventType& event);
    void Open(int32_t tip);
    void Close();
    bool Confirmed() const;
    void SetSize(Vector2 size) const;
    void ShowPauseMenu(bool on) const;

    CompHandle<GUIImageComp> m_picture;
    CompHandle<GUIImageComp> m_prompt;
    ComponentRef<PauseMenuMgr> m_pauseMenu{"UI_PauseMenu"};
    InputBinding m_enterFallback;
    InputBinding m_spaceFallback;
    std::vector<ToolTipEntry> m_tips;
    int32_t m_showing = -1;
    TipState m_state = kIdle;
    float m_waitTimer = 0.0f;
    Vector2 m_growthRate{};
    Vector2 m_size{};
    bool m_instant = false;  // the tip on display grows and shrinks at once
    bool m_listening = false;  // the observer is registered (once, however many tips)
};
