#pragma once
// Removes its object the first time a collider on "CollisionLayer" starts touching it; later hits,
// in the same collision pass or after, do nothing. A "CollisionLayer" left unset matches no
// collider.
#include <cstdint>

#include "game/Gameplay.h"

class DestroyOnCollide : public GameComponent<DestroyOnCollide, "DestroyOnCollide"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    bool IsDone() const { return m_done; }

    uint32_t m_collisionLayer = kNoLayer;

private:
    bool m_done = false;
};
