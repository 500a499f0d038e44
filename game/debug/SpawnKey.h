#pragma once
// A debug component for setting off effects by hand: each press of its binding (player 0) places
// a new copy of Prefab at its own object's world position, and with Every above zero it places
// one in its first update and then one every Every seconds as well.
#include <cstdint>

#include "game/Gameplay.h"

class SpawnKey : public GameComponent<SpawnKey, "SpawnKey"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    InputBinding m_key;
    int32_t m_prefab = -1;
    float m_every = 0.0f;  // seconds between spawns of their own; 0: on the key only

private:
    void Spawn();

    float m_timer = 0.0f;
    bool m_started = false;  // the first of the timed copies is placed
};
