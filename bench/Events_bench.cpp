// Event throughput: dispatch of one key to many observers (entity and global tables), the cost of
// a key lookup that finds no list, and queueing plus the per-frame processing of many events.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Event.h"
#include "engine/core/EventSystem.h"
#include "engine/core/EventType.h"
#include "game/common/ShipEventType.h"

namespace {

struct Counter {
    void On(const EventType& e) { sum += e.GetId(); }
    int64_t sum = 0;
};

void BM_EntityDispatch(benchmark::State& state)
{
    EventSystem events;
    Event* ev = events.AddComponent(0);
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    const EventKey key = GenericEventType::MakeKey(3);
    for (Counter& c : counters)
        ev->AddObserver(key, MethodCallback<Counter>(&c, &Counter::On));
    // Other keys in the table, so the lookup is not trivially the only bucket.
    for (int32_t id = 4; id < 20; ++id)
        ev->AddObserver(GenericEventType::MakeKey(id), MethodCallback<Counter>(&counters[0], &Counter::On));
    const GenericEventType event(3);
    for (auto _ : state)
        ev->Dispatch(event);
    benchmark::DoNotOptimize(counters[0].sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EntityDispatch)->Arg(1)->Arg(16)->Arg(256)->Arg(4096);

void BM_GlobalDispatch(benchmark::State& state)
{
    EventSystem events;
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    const EventKey key = LevelEventType::MakeKey(LEVEL_EVENT_END);
    for (Counter& c : counters)
        events.AddObserver(key, MethodCallback<Counter>(&c, &Counter::On));
    const LevelEventType event(LEVEL_EVENT_END);
    for (auto _ : state)
        events.Dispatch(event);
    benchmark::DoNotOptimize(counters[0].sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GlobalDispatch)->Arg(1)->Arg(16)->Arg(256)->Arg(4096);

void BM_DispatchWithoutObservers(benchmark::State& state)
{
    EventSystem events;
    Counter c;
    for (int32_t id = 0; id < 9; ++id)
        events.AddObserver(ShipEventType::MakeKey(id), MethodCallback<Counter>(&c, &Counter::On));
    const LevelEventType event(LEVEL_START);
    for (auto _ : state)
        events.Dispatch(event);
}
BENCHMARK(BM_DispatchWithoutObservers);

// One frame's worth of queued level events with payloads: queue, hand over, dispatch, delete.
void BM_QueueThroughput(benchmark::State& state)
{
    EventSystem events;
    std::vector<Counter> counters(8);
    for (int32_t id = 6; id <= 8; ++id)
        for (Counter& c : counters)
            events.AddObserver(LevelEventType::MakeKey(id), MethodCallback<Counter>(&c, &Counter::On));
    const int64_t perFrame = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < perFrame; ++i)
            events.Queue(new LevelEventType(6 + static_cast<int32_t>(i % 3), new LevelEventData("evt")));
        events.ProcessQueue();
        events.ProcessQueue();
    }
    benchmark::DoNotOptimize(counters[0].sum);
    state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(BM_QueueThroughput)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
