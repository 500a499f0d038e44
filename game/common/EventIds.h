#pragma once
// How the game writes down the ids of an event type: one list with each id once, from which
// TW_EVENT_IDS makes the enumeration, and a check that no value is in the list twice (a value
// given to two ids fails to compile).
//
//     #define TW_GENERIC_EVENT_IDS(X) X(kHealthDamagedEvent, 1) X(kHealthHealedEvent, 2)
//     TW_EVENT_IDS(GenericEventId, TW_GENERIC_EVENT_IDS);
//
// gives enum GenericEventId : int32_t { kHealthDamagedEvent = 1, kHealthHealedEvent = 2 }. Every
// event type keeps its list in one header of game/common, one id on a line (each line but the
// last ending in a backslash); a new id is one more line there.
#include <cstdint>
#include <initializer_list>

// True when no value comes twice.
constexpr bool EventIdsAreDistinct(std::initializer_list<int32_t> ids)
{
    for (const int32_t* a = ids.begin(); a != ids.end(); ++a)
        for (const int32_t* b = a + 1; b != ids.end(); ++b)
            if (*a == *b)
                return false;
    return true;
}

#define TW_EVENT_ID_ENUMERATOR(name, value) name = value,
#define TW_EVENT_ID_VALUE(name, value) value,
#define TW_EVENT_IDS(Enum, LIST)                                                       \
    enum Enum : int32_t { LIST(TW_EVENT_ID_ENUMERATOR) };                              \
    static_assert(EventIdsAreDistinct({LIST(TW_EVENT_ID_VALUE)}), #Enum ": an id value is given twice")
