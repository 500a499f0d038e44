#pragma once
// Puts a ship in the world where the spot stays clear: once CheckDuration seconds have run from
// start, a copy of ShipSpawnObj is placed at the spawner's world position (keeping the prefab's
// rotation) and the spawner removes itself, ship or not. A contact that lasts into a second
// collision pass with a collider of any layer but 8 removes the spawner first; it is gone at the
// end of that frame, so a contact reported in the frame the timer runs out does not stop that
// frame's ship.
#include <cstdint>

#include "game/Gameplay.h"

class ConditionalShipSpawner : public GameComponent<ConditionalShipSpawner, "ConditionalShipSpawner"> {
public:

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionStay(Collision3D* other) override;

    int32_t m_shipSpawnObj = -1;
    float m_checkDuration = 0.1f;  // seconds

private:
    float m_timer = 0.0f;
};
