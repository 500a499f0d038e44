#pragma once
// Names and type ids of the event types. A type id is HashName of the type's name; the ids are
// constants, so every observer key that copies one at file scope holds the right value before the
// program's entry function runs, whatever order the files are linked in. Observer keys store the
// type id in an int32 half (the same 32 bits).
#include <cstdint>

#include "engine/core/HashName.h"

inline constexpr const char* kGenericEventTypeName = "GenericEventType";
inline constexpr const char* kPlimEventTypeName = "PlimEventType";
inline constexpr const char* kLevelEventTypeName = "LevelEventType";
inline constexpr const char* kTriggerEventTypeName = "TriggerEventType";

inline constexpr uint32_t kGenericEventTypeId = HashName(kGenericEventTypeName);
inline constexpr uint32_t kPlimEventTypeId = HashName(kPlimEventTypeName);
inline constexpr uint32_t kLevelEventTypeId = HashName(kLevelEventTypeName);
inline constexpr uint32_t kTriggerEventTypeId = HashName(kTriggerEventTypeName);

// The type id as the int32 half of an observer key.
constexpr int32_t EventKeyTypeHalf(uint32_t typeId) { return static_cast<int32_t>(typeId); }

static_assert(kGenericEventTypeId == 2525254182u);
static_assert(kPlimEventTypeId == 1293719917u);
static_assert(kLevelEventTypeId == 3394112751u);
static_assert(kTriggerEventTypeId == 3308055225u);
