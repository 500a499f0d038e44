#pragma once
// A plain shot for checking what stops enemy fire by hand: its object flies on its own RigidBody,
// and when a contact begins with a collider on one of the StopLayers (bit n: layer n) it places
// HitPrefab at its position and is destroyed. It deals no damage.
#include <cstdint>

#include "game/Gameplay.h"

class DebugShot : public GameComponent<DebugShot, "DebugShot"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    uint32_t m_stopLayers = 0;
    int32_t m_hitPrefab = -1;
};
