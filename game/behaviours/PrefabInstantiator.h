#pragma once
// Places one copy of Prefab at its object's world position when it starts, with SpawnOnAwake set;
// with SpawnOnAwake clear it does nothing at all.
#include <cstdint>

#include "game/Gameplay.h"

class PrefabInstantiator : public GameComponent<PrefabInstantiator, "PrefabInstantiator"> {
public:
    static void RegisterProperties();
    void Start() override;

    bool m_spawnOnAwake = false;
    int32_t m_prefab = -1;  // prefab index, -1 none
};
