#include "game/debug/EventTrace.h"

#include <cinttypes>
#include <cstdio>

#include "game/common/ShipEventType.h"

namespace {

constexpr int32_t kShipEventIds = 10;  // the ids with keys: 1 to 10

}  // namespace

TW_REGISTER_COMPONENT(EventTrace);

// The count goes on while the game is paused.
EventTrace::EventTrace() { SetPausable(false); }

void EventTrace::Start()
{
    for (int32_t id = 0; id < kLevelEventIdCount; ++id)
        ObserveGlobalEvent(LevelEventType::MakeKey(id), &EventTrace::OnLevelEvent);
    for (int32_t id = 1; id <= kShipEventIds; ++id)
        ObserveGlobalEvent(ShipEventType::MakeKey(id), &EventTrace::OnShipEvent);
}

// Queued events are dispatched before the logic passes: this counts the frame the next dispatch
// belongs to.
void EventTrace::EarlyUpdate(float) { ++m_frame; }

void EventTrace::OnLevelEvent(const EventType& event)
{
    std::printf("EventTrace %" PRId32 " %s ", m_frame, LevelEventType::kTypeName);
    if (const char* name = LevelEventIdName(event.GetId()))
        std::printf("%s", name);
    else
        std::printf("%" PRId32, event.GetId());
    if (const auto* data = dynamic_cast<const LevelEventData*>(event.GetData()))
        std::printf(" \"%s\"", data->GetName().c_str());
    std::printf("\n");
    std::fflush(stdout);
}

void EventTrace::OnShipEvent(const EventType& event)
{
    std::printf("EventTrace %" PRId32 " %s %" PRId32, m_frame, ShipEventType::kTypeName, event.GetId());
    if (const auto* data = dynamic_cast<const ShipEventData*>(event.GetData()))
        std::printf(" index %" PRId32 " mask 0x%" PRIx32 " value %g player %" PRId32, data->m_index,
                    data->m_occupantMask, static_cast<double>(data->m_value), data->m_playerSlot);
    std::printf("\n");
    std::fflush(stdout);
}
