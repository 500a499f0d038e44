// The helpers that raise level and ship events with their payloads, and the typed extra data a
// level event carries.
#include "game/common/LevelEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "game/common/ShipEventType.h"
#include "support/EngineHarness.h"

namespace {

// The payloads of the events it hears, copied out.
struct Heard {
    // Both handlers share this one record, and each fills only its own half. The defaults stand
    // for what an event did not carry: a timeValue still at -1 means no float came with it, which
    // a default of 0 could not tell from a real time of 0.
    struct Entry {
        int32_t id = 0;
        std::string name;
        float timeValue = -1.0f;
        bool timeAsText = false;  // the float asked for as another type
        int32_t index = 0;
        uint32_t mask = 0;
        float value = 0.0f;
        int32_t slot = 0;
    };
    void OnLevel(const EventType& event)
    {
        // The entry is added before the payload is checked, so an event without a payload still
        // counts in entries. The ASSERT returns from this handler only, not from the test.
        Entry& e = entries.emplace_back();
        e.id = event.GetId();
        // The cast is unchecked. It holds because the test registers this handler under
        // LevelEventType keys only.
        const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
        ASSERT_NE(data, nullptr);
        e.name = data->GetName();
        if (const float* time = data->DataAs<float>())
            e.timeValue = *time;
        e.timeAsText = data->DataAs<std::string>() != nullptr;
    }
    void OnShip(const EventType& event)
    {
        Entry& e = entries.emplace_back();
        e.id = event.GetId();
        const ShipEventData* data = static_cast<const ShipEventType&>(event).GetShipData();
        ASSERT_NE(data, nullptr);
        e.index = data->m_index;
        e.mask = data->m_occupantMask;
        e.value = data->m_value;
        e.slot = data->m_playerSlot;
    }
    std::vector<Entry> entries;
};

TEST(LevelEvents, TheHelpersRaiseEventsWithTheirPayloadsAndTypedExtraData)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.Step();
    EventSystem& events = harness.engine().Events();
    Heard heard;
    // The ids come from separate lists, so each is converted to int32_t to give the loop's braced
    // list a single element type.
    for (const int32_t id : {int32_t{LEVEL_EVENT_END}, int32_t{kCinematicBeginEvent}, int32_t{kFocusChangeEvent}})
        ASSERT_TRUE(events.AddObserver(LevelEventType::MakeKey(id), MethodCallback<Heard>(&heard, &Heard::OnLevel)));
    ASSERT_TRUE(events.AddObserver(ShipEventType::MakeKey(kShipPartOffEvent), MethodCallback<Heard>(&heard, &Heard::OnShip)));

    EXPECT_TRUE(QueueLevelEvent(LEVEL_EVENT_END, "Gate"));
    EXPECT_TRUE(QueueLevelEvent(kCinematicBeginEvent, "", 0.75f));
    // Index 2, mask 6, value 0.5 and slot 3 all differ, so two fields swapped on the way would
    // show in the checks below.
    EXPECT_TRUE(QueueShipEvent(kShipPartOffEvent, ShipEventData(2, 0b0110, 0.5f, 3)));
    // Raised last but expected as entries[0]: the three events queued before it must still be
    // waiting.
    DispatchLevelEvent(kFocusChangeEvent, "T");
    ASSERT_EQ(heard.entries.size(), 1u) << "a dispatch is heard at once";
    EXPECT_EQ(heard.entries[0].id, kFocusChangeEvent);
    EXPECT_EQ(heard.entries[0].name, "T");

    harness.Step(kQueuedEventDelayFrames);
    ASSERT_EQ(heard.entries.size(), 4u) << "the queued ones a later frame, in their order";
    EXPECT_EQ(heard.entries[1].id, LEVEL_EVENT_END);
    EXPECT_EQ(heard.entries[1].name, "Gate");
    EXPECT_EQ(heard.entries[1].timeValue, -1.0f) << "no extra data";
    EXPECT_EQ(heard.entries[2].id, kCinematicBeginEvent);
    EXPECT_EQ(heard.entries[2].timeValue, 0.75f);
    EXPECT_FALSE(heard.entries[2].timeAsText) << "the extra data is given back only as its own type";
    EXPECT_EQ(heard.entries[3].id, kShipPartOffEvent);
    EXPECT_EQ(heard.entries[3].index, 2);
    EXPECT_EQ(heard.entries[3].mask, 0b0110u);
    EXPECT_EQ(heard.entries[3].value, 0.5f);
    EXPECT_EQ(heard.entries[3].slot, 3);
}

TEST(LevelEvents, ExtraDataIsGivenBackOnlyAsTheTypeItWasGivenAs)
{
    int kept = 7;
    // The false leaves ownership with the test. kept is a local variable, so the payload must not
    // delete it, and it has to outlive the payload's use of it.
    LevelEventData borrowed("n", &kept, false);
    EXPECT_EQ(borrowed.DataAs<int>(), &kept);
    EXPECT_EQ(borrowed.DataAs<const int>(), &kept);
    // An unsigned has the same size as the int behind the pointer, yet is refused: the match is by
    // type, with only const ignored.
    EXPECT_EQ(borrowed.DataAs<unsigned>(), nullptr);
    EXPECT_EQ(borrowed.DataAs<float>(), nullptr);
    // The new pointer brings its own ownership flag. The borrowed int is dropped without being
    // freed, and its type is forgotten too, as the last check on borrowed shows.
    borrowed.SetData(new std::string("owned"), true);  // freed with the payload
    ASSERT_NE(borrowed.DataAs<std::string>(), nullptr);
    EXPECT_EQ(*borrowed.DataAs<std::string>(), "owned");
    EXPECT_EQ(borrowed.DataAs<int>(), nullptr);
    const LevelEventData none("n");
    EXPECT_EQ(none.DataAs<int>(), nullptr);
}

}  // namespace
