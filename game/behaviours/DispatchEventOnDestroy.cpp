/*
 * Turns its object's destruction into a queued LEVEL_EVENT_END, passing the EventEndStr property
 * along as its text.
 */
#include "game/behaviours/DispatchEventOnDestroy.h"

void DispatchEventOnDestroy::RegisterProperties()
{
    AddProperty<&DispatchEventOnDestroy::m_eventEndStr>("EventEndStr");
}

TW_REGISTER_COMPONENT(DispatchEventOnDestroy);

void DispatchEventOnDestroy::OnDestroy()
{
    QueueLevelEvent(LEVEL_EVENT_END, m_eventEndStr);
}
