/*
 * Runs the letterbox as a small state machine driven by two global level events. Start finds the
 * borders, places them and subscribes; the two handlers read a length from the event and pass it
 * through Enter or Exit to Slide, which decides what the request means in the current state.
 * Update then advances the clock, moves the borders and, on arrival, enters the resting state and
 * queues the end event. The clock is the pair m_currentTime and m_interpolationTime, so a change
 * of length or direction has to set both together.
 */
#include "game/menus/CinematicMgr.h"

#include "game/common/LevelEvents.h"

namespace {

// The seconds a cinematic's begin or end event gives, or -1 (the default) when it gives none.
float EventSeconds(const EventType& event)
{
    // The cast is unchecked: it relies on the handlers being subscribed under level event keys
    // only.
    const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
    const float* seconds = data ? data->DataAs<float>() : nullptr;
    return seconds ? *seconds : -1.0f;
}

}  // namespace

void CinematicMgr::RegisterProperties()
{
    AddProperty<&CinematicMgr::m_topBorderName>("TopBorderName");
    AddProperty<&CinematicMgr::m_initialTop>("InitialTop");
    AddProperty<&CinematicMgr::m_finalTop>("FinalTop");
    AddProperty<&CinematicMgr::m_currentTop>("CurrentTop");
    AddProperty<&CinematicMgr::m_bottomBorderName>("BottomBorderName");
    AddProperty<&CinematicMgr::m_initialBottom>("InitialBottom");
    AddProperty<&CinematicMgr::m_currentBottom>("CurrentBottom");
    AddProperty<&CinematicMgr::m_finalBottom>("FinalBottom");
    AddProperty<&CinematicMgr::m_idleEventId>("IdleEventId");
    AddProperty<&CinematicMgr::m_playEventId>("PlayEventId");
    AddProperty<&CinematicMgr::m_defaultEntryTime>("DefaultEntryTime");
    AddProperty<&CinematicMgr::m_defaultExitTime>("DefaultExitTime");
    AddProperty<&CinematicMgr::m_interpolationTime>("InterpolationTime");
    AddProperty<&CinematicMgr::m_currentTime>("CurrentTime");
}

TW_REGISTER_COMPONENT(CinematicMgr);

void CinematicMgr::Start()
{
    // A repeated Start would subscribe both handlers again and throw the borders back to their
    // initial places in the middle of a slide.
    if (m_state != kNotStarted)
        return;
    m_state = kIdle;
    m_top = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>(m_topBorderName.c_str()));
    m_bottom = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>(m_bottomBorderName.c_str()));
    PlaceY(m_top, m_initialTop);
    PlaceY(m_bottom, m_initialBottom);
    ObserveGlobalEvent(LevelEventType::MakeKey(kCinematicBeginEvent), &CinematicMgr::OnCinematicBegin);
    ObserveGlobalEvent(LevelEventType::MakeKey(kCinematicEndEvent), &CinematicMgr::OnCinematicEnd);
}

void CinematicMgr::OnCinematicBegin(const EventType& event) { Enter(EventSeconds(event)); }

void CinematicMgr::OnCinematicEnd(const EventType& event) { Exit(EventSeconds(event)); }

float CinematicMgr::FractionDone() const
{
    return m_interpolationTime > kNoLength ? m_currentTime / m_interpolationTime : 1.0f;
}

void CinematicMgr::Restart(float d, float done)
{
    // The time is scaled to the new length so that the fraction survives: a share of 0.25 with a
    // length of 2 s gives 0.5 s.
    m_currentTime = done * d;
    m_interpolationTime = d;
}

void CinematicMgr::Enter(float seconds) { Slide(true, seconds < 0.0f ? m_defaultEntryTime : seconds); }

void CinematicMgr::Exit(float seconds) { Slide(false, seconds < 0.0f ? m_defaultExitTime : seconds); }

void CinematicMgr::Slide(bool in, float d)
{
    // The slide in and the slide out mirror each other: from rest (out of view for the slide in,
    // in view for the slide out), a new slide; during the same slide, the new length; during the
    // other one, a reversal from where the borders are.
    const State rest = in ? kIdle : kPlaying;
    const State same = in ? kEntering : kExiting;
    const State other = in ? kExiting : kEntering;
    const std::string& begins = in ? m_playEventId : m_idleEventId;
    const std::string& reversed = in ? m_idleEventId : m_playEventId;
    // Before Start the state matches none of these branches, so a request made that early is
    // dropped.
    if (m_state == rest) {
        Restart(d, 0.0f);
        m_state = same;
        QueueLevelEvent(LEVEL_EVENT_START, begins);
    } else if (m_state == same) {
        // No event is queued here, because the start event of this slide has already gone out.
        Restart(d, FractionDone());
    } else if (m_state == other) {
        // The done share is mirrored so that the borders do not jump. A slide in that is 0.3 done
        // is reversed into a slide out that is 0.7 done; with a length of 2 s the clock starts at
        // 1.4 s and the way back takes the remaining 0.6 s.
        Restart(d, 1.0f - FractionDone());
        m_state = same;
        QueueLevelEvent(LEVEL_EVENT_END, reversed);
        QueueLevelEvent(LEVEL_EVENT_START, begins);
    }
}

void CinematicMgr::Update(float dt)
{
    if (m_state != kEntering && m_state != kExiting)
        return;
    // Taken before the state can change below, since the end event and the final placement still
    // need the direction of the slide that is finishing.
    const bool in = m_state == kEntering;
    m_currentTime += dt;
    if (m_currentTime >= m_interpolationTime) {
        m_currentTime = m_interpolationTime;
        m_state = in ? kPlaying : kIdle;
        QueueLevelEvent(LEVEL_EVENT_END, in ? m_playEventId : m_idleEventId);
    }
    // The argument is the share still to go, 1 at the start and 0 on arrival. As the time was
    // clamped above, the last update puts the borders exactly on their targets.
    PlaceBorders(m_interpolationTime > kNoLength ? 1.0f - m_currentTime / m_interpolationTime : 0.0f, in);
}

void CinematicMgr::PlaceBorders(float t, bool in) const
{
    // Each formula runs from the slide's starting height at t = 1 to its target at t = 0. With the
    // default top heights, a slide in at t = 0.25 gives (1.1 - 0.9) * 0.25 + 0.9 = 0.95.
    if (in) {
        PlaceY(m_top, (m_initialTop - m_finalTop) * t + m_finalTop);
        PlaceY(m_bottom, (m_initialBottom - m_finalBottom) * t + m_finalBottom);
    } else {
        PlaceY(m_top, (m_finalTop - m_initialTop) * t + m_initialTop);
        PlaceY(m_bottom, (m_finalBottom - m_initialBottom) * t + m_initialBottom);
    }
}

void CinematicMgr::PlaceY(const CompHandle<GUIImageComp>& border, float y)
{
    if (GUIImageComp* image = border.Get()) {
        Vector2 p = image->GetPosition();
        p.y = y;
        image->SetPosition(p);
    }
}
