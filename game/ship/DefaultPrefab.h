#pragma once
// A prefab property with a named default: the constructor takes the default's registry index when
// the registry has it, else leaves kUnresolved, which the component's start replaces by the index
// of the default loaded then (-1 when it cannot be read).
#include <cstdint>

#include "engine/core/GameplayComponent.h"

inline constexpr int32_t kUnresolvedPrefab = -2;

inline int32_t FindDefaultPrefab(const char* name)
{
    const int32_t index = GameplayComponent::Prefabs().FindIndex(name);
    return index >= 0 ? index : kUnresolvedPrefab;
}

inline void ResolveDefaultPrefab(int32_t& prefab, const char* name)
{
    if (prefab != kUnresolvedPrefab)
        return;
    GameplayComponent::Prefabs().Preload(name);
    prefab = GameplayComponent::Prefabs().FindIndex(name);
}
