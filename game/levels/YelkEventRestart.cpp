/*
 * Waits, frame by frame, until the spawner on the same object has compiled, then orders its
 * events, drops the completed ones and generates the level.
 */
#include "game/levels/YelkEventRestart.h"

#include <algorithm>

#include "game/levels/PersistentStore.h"
#include "game/levels/YelkEventSpawner.h"

void YelkEventRestart::RegisterProperties()
{
    AddProperty<&YelkEventRestart::m_lastCompleted>("LastCompleted");
}

TW_REGISTER_COMPONENT(YelkEventRestart);

void YelkEventRestart::OrderForRestart(YelkEventSpawner& spawner, const std::string& key)
{
    YelkEventSpawner::OrderByRadius(spawner);
    PersistentStore& store = PersistentStore::Instance();
    int32_t completed = 0;
    // A key holding text or a flag counts as absent.
    if (!store.TryGetInt(key, completed))
        return;
    std::vector<uint32_t>& order = spawner.OrderList();
    const std::vector<EventSpecEntry>& compiled = spawner.CompiledList();
    // Each pass drops the first non-repeatable event still listed. With order A, B, C, where A and
    // C are non-repeatable, a count of 1 leaves B, C and a count of 2 leaves B. A count of zero or
    // less drops none.
    for (int32_t i = 0; i < completed; ++i) {
        const auto at = std::find_if(order.begin(), order.end(), [&](uint32_t index) {
            return index < compiled.size() && compiled[index].nonRepeatable;
        });
        // A count above the number of non-repeatable events ends here.
        if (at == order.end())
            break;
        order.erase(at);
    }
    store.Erase(key);
}

void YelkEventRestart::Update(float)
{
    YelkEventSpawner* spawner = GetComponent<YelkEventSpawner>();
    if (!spawner) {
        SetActive(false);
        return;
    }
    if (!spawner->IsCompiled())
        return;
    OrderForRestart(*spawner, m_lastCompleted);
    spawner->Generate();
    SetActive(false);
}
