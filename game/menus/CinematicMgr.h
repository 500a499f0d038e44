#pragma once
// The cinematic letterbox: two border images (the objects TopBorderName and BottomBorderName
// below this object) that slide into the screen when a cinematic begins (the level event
// kCinematicBeginEvent, game/common/LevelEvents.h) and out again when it ends (kCinematicEndEvent),
// each in a straight line over the event's time (its float payload, in seconds; none, or a
// negative one, takes DefaultEntryTime or DefaultExitTime). A border keeps its x; its y goes from
// Initial (out of view) to Final (in view) and back.
//
// The level hears each slide begin and end, as LEVEL_EVENT_START and LEVEL_EVENT_END named
// PlayEventId (sliding in) or IdleEventId (sliding out), queued for the next frame; the ship HUD
// hides on the first and shows again on the second (ShipUI). An end while sliding in reverses the
// slide from where the borders are (END PlayEventId, then START IdleEventId), and a begin while
// sliding out likewise; a begin while the borders are in view, or an end while they are out,
// changes nothing. A second begin while sliding in keeps the fraction done at the new length.
//
// A slide of no length (a time of 0) ends on the next update, with its end event; one that a
// second begin or end meets before that update counts as done.
//
// States: 0 not started, 1 idle (out of view), 2 entering, 3 playing (in view), 4 exiting. A
// missing border is skipped; the other slides and the events are raised as usual.
#include <string>

#include "game/Gameplay.h"

class CinematicMgr : public GameComponent<CinematicMgr, "CinematicMgr"> {
public:
    enum State : int32_t { kNotStarted = 0, kIdle = 1, kEntering = 2, kPlaying = 3, kExiting = 4 };
    // A slide this short or shorter is over at once.
    static constexpr float kNoLength = 1.1920929e-7f;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The slide in (Enter) and the slide out (Exit) for that many seconds (negative: the default).
    void Enter(float seconds);
    void Exit(float seconds);
    State CurrentState() const { return m_state; }

    std::string m_topBorderName{"TopBorder"};
    float m_initialTop = 1.1f;
    float m_finalTop = 0.9f;
    float m_currentTop = 1.1f;  // published only
    std::string m_bottomBorderName{"BottomBorder"};
    float m_initialBottom = -0.1f;
    float m_currentBottom = -0.1f;  // published only
    float m_finalBottom = 0.1f;
    std::string m_idleEventId{"CineMgrIdle"};
    std::string m_playEventId{"CineMgrPlay"};
    float m_defaultEntryTime = 1.0f;
    float m_defaultExitTime = 1.0f;
    float m_interpolationTime = 1.0f;
    float m_currentTime = 0.0f;

private:
    void OnCinematicBegin(const EventType& event);
    void OnCinematicEnd(const EventType& event);
    // The share of the slide under way that is done (1 for a slide of no length).
    float FractionDone() const;
    // Enter (in) or Exit for d seconds.
    void Slide(bool in, float d);
    // A new slide of d seconds that starts with the share done already.
    void Restart(float d, float done);
    void PlaceBorders(float t, bool in) const;
    static void PlaceY(const CompHandle<GUIImageComp>& border, float y);

    CompHandle<GUIImageComp> m_top;
    CompHandle<GUIImageComp> m_bottom;
    State m_state = kNotStarted;
};
