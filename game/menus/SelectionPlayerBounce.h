#pragma once
// Drops its object from InitialHeight onto the floor at FinalHeight under its rigid body's
// gravity: each time it reaches the floor it comes back up with half its vertical speed, until it
// lands at 1 unit a second or slower and stays there, gravity off. Heights are world heights at
// the object's ground position, placed through the parent's inverse world matrix, and the speed
// that bounces is the world vertical one, so a turned figure bounces the same.
#include "game/Gameplay.h"

class SelectionPlayerBounce : public GameComponent<SelectionPlayerBounce, "SelectionPlayerBounce"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool Bouncing() const { return m_bouncing; }

    float m_initialHeight = 0.0f;
    float m_finalHeight = 0.0f;

private:
    // Puts the object at the world height y over its ground position.
    void PlaceAtHeight(float y);

    CompHandle<RigidBody> m_body;
    float m_groundX = 0.0f;
    float m_groundZ = 0.0f;
    bool m_bouncing = false;
};
