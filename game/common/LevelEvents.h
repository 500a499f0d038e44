#pragma once
// Level events (LevelEventType, the global event of level scripting): the ids the game gives a
// meaning, and the helpers that raise one with its payload (LevelEventData: a name and optional
// typed extra data).
//
//     QueueLevelEvent(LEVEL_EVENT_END, m_eventEndStr);                  // heard a later frame
//     QueueLevelEvent(kCinematicBeginEvent, "", m_transitionTime);      // with a float the payload owns
//     DispatchLevelEvent(kFocusChangeEvent, "lost");                    // heard now
//
// and a listener reads them back:
//
//     const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
//     if (const float* time = data ? data->DataAs<float>() : nullptr) ...   // null for another type
//
// The ids with a text form, which scenario properties name, are the engine's (LEVEL_START 1,
// LEVEL_END 3, LEVEL_EVENT_START 6, LEVEL_EVENT_UPDATE 7, LEVEL_EVENT_END 8; engine/core/EventType.h);
// the game's own take the others.
#include <string>
#include <utility>

#include "engine/core/EventSystem.h"
#include "engine/core/EventType.h"
#include "engine/core/GameplayComponent.h"
#include "game/common/EventIds.h"

#define TW_LEVEL_EVENT_IDS(X)                                                                      \
    X(kFocusChangeEvent, 2)       /* the window lost ("T") or regained ("F") the focus */          \
    X(kCinematicBeginEvent, 4)    /* a cinematic begins; a float: the camera's transition time */   \
    X(kCinematicEndEvent, 5)      /* a cinematic ends; a float: the camera's transition time */

TW_EVENT_IDS(GameLevelEventId, TW_LEVEL_EVENT_IDS);
static_assert(EventIdsAreDistinct({TW_LEVEL_EVENT_IDS(TW_EVENT_ID_VALUE) LEVEL_START, LEVEL_END, LEVEL_EVENT_START,
                                   LEVEL_EVENT_UPDATE, LEVEL_EVENT_END}),
              "a game level-event id takes one of the engine's");

// Queues a level event with a payload named name for a later frame (GameplayComponent::QueueEvent).
// True when queued.
inline bool QueueLevelEvent(int32_t id, std::string name)
{
    return GameplayComponent::QueueEvent(new LevelEventType(id, new LevelEventData(std::move(name))));
}
// The same with extra data: the payload owns a copy of extra and frees it with itself; listeners
// read it as DataAs<T>().
template <class T>
bool QueueLevelEvent(int32_t id, std::string name, T extra)
{
    auto* data = new LevelEventData(std::move(name));
    data->SetDataCopy(std::move(extra));
    return GameplayComponent::QueueEvent(new LevelEventType(id, data));
}

// Dispatches a level event with a payload named name to the global observers at once
// (EventSystem::Dispatch); nothing without an event system.
inline void DispatchLevelEvent(int32_t id, std::string name)
{
    if (EventSystem* events = GameplayComponent::Events())
        events->Dispatch(LevelEventType(id, new LevelEventData(std::move(name))));
}
