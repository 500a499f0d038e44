#pragma once
// Keeps one transform (the moved one) on another's world position (the target's) every frame
// once code has given it both; until then, or once either is gone, it does nothing.
#include "game/Gameplay.h"

class KidnapFollower : public GameComponent<KidnapFollower, "KidnapFollower"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    // Each takes the object's Transform; a handle that does not resolve to an alive object with a
    // Transform changes nothing.
    void SetMoved(const ObjectHandle& object);
    void SetTarget(const ObjectHandle& object);

    float m_invulDuration = 2.0f;  // published for the content; the component does not read it
    CompHandle<Transform> m_moved;
    CompHandle<Transform> m_target;
};
