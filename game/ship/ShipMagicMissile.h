#pragma once
// The homing missile of ShipWeapon. It leaves along StartingDirection and bends, over
// InterpolateDuration seconds, onto the straight line toward its target point, at Speed units a
// second; while a target object is set the point follows it. It damages the first object on
// TargetLayer that it touches and is gone; reaching the point untouched, it rests there and goes
// in the next frame. Its rotation is left alone.
#include <cstdint>

#include "game/Gameplay.h"

class ShipMagicMissile : public GameComponent<ShipMagicMissile, "ShipMagicMissile"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;
    void OnCollisionStay(Collision3D* other) override;

    Vector3 m_startingDirection{};
    Vector3 m_targetPosition{};
    float m_interpolateTime = 0.0f;
    float m_interpolateDuration = 2.5f;
    float m_speed = 25.0f;
    int32_t m_damage = 1;
    uint32_t m_targetLayer = kLayerEnemy;

    CompHandle<Transform> m_target;  // set by the launcher; null: fly to TargetPosition

private:
    bool OnTargetLayer(const Collision3D* other) const;
};
