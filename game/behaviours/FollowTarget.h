#pragma once
// Chases a target transform over the ground through its object's rigid body: the body's
// horizontal velocity points at the target at Speed (its vertical velocity is kept) until the
// object is within ChaseLimit of it, horizontally, and is then set to zero. Without the limit the
// chase goes on until the target is within one frame's travel, and the object is then put on the
// target's position, height included, its body stopped. The target (and UseChaseLimit) are
// written by the components that direct the chase.
#include <cstdint>

#include "game/Gameplay.h"

class FollowTarget : public GameComponent<FollowTarget, "FollowTarget"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float m_speed = 10.0f;  // units per second
    bool m_useChaseLimit = true;
    uint32_t m_chaseLimit = 5;
    CompHandle<Transform> m_target;
};
