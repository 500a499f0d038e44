#pragma once
// A falling rock. At start it is given a rigid body when it has none (how it falls is the body's
// own settings) and a random tumble of up to AngularMinMax degrees a second about each axis. When
// it has come down to MinHeight (world y) it stops there: ImpactPrefab is placed at that point
// under it, the rock is set on it, its rigid body is taken away and the component switches itself
// off, so the rock lies where it fell.
#include <cstdint>

#include "game/Gameplay.h"

class RockFall : public GameComponent<RockFall, "RockFall"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_minHeight = 0.0f;
    int32_t m_impactPrefab = -1;
    float m_angularMinMax = 75.0f;  // degrees per second, each axis in -A..A

private:
    CompHandle<RigidBody> m_body;
};
