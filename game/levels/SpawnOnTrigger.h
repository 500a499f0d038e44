#pragma once
// Spawns SpawnPrefab at the world place of each of its object's direct children, keeping the
// prefab's rotation, the first time a collider of layer 1 touches it; it never fires again.
#include <cstdint>

#include "game/Gameplay.h"

class SpawnOnTrigger : public GameComponent<SpawnOnTrigger, "SpawnOnTrigger"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    bool HasFired() const { return m_triggered; }

    int32_t m_spawnPrefab = -1;

private:
    bool m_triggered = false;
};
