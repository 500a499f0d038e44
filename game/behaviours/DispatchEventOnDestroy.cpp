#include "game/behaviours/DispatchEventOnDestroy.h"

void DispatchEventOnDestroy::RegisterProperties()
{
    AddProperty<&DispatchEventOnDestroy::m_eventEndStr>("EventEndStr");
}

TW_REGISTER_COMPONENT(DispatchEventOnDestroy);

void DispatchEventOnDestroy::OnDestroy()
{
    QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData(m_eventEndStr)));
}
