#pragma once
// Drops one SpawnPrefab at its object's world position when it starts (with SpawnOnAwake set) and
// plays its object's own Audio clip, when the object has an Audio. With SpawnOnAwake clear it
// does nothing.
#include <cstdint>

#include "game/Gameplay.h"

class Effect_SpawnPrefab : public GameComponent<Effect_SpawnPrefab, "Effect_SpawnPrefab"> {
public:
    static void RegisterProperties();
    void Start() override;

    int32_t m_spawnPrefab = -1;  // prefab index, -1 none
    bool m_spawnOnAwake = true;

private:
    void Spawn();
};
