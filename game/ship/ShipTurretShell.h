#pragma once
// The shell a cannon turret fires. It flies straight at Speed toward its target object (followed
// while it moves) or toward TargetPosition, facing it; reaching the point untouched it hands
// itself to its RigidBody, which carries it on along its facing under gravity. A contact with
// TargetLayer or a destructible (kLayerDestructible) damages the other object's GenericHealth,
// places OnHitFeedback there, queues LEVEL_EVENT_END named HitEventId and destroys the shell; a
// contact with a shell guard (kLayerShellGuard) places OnGuardFeedback and destroys it; other
// layers leave it flying.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class ShipTurretShell : public GameComponent<ShipTurretShell, "ShipTurretShell"> {
public:

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override { OnContact(other); }
    void OnCollisionStay(Collision3D* other) override { OnContact(other); }

    // The object followed; set by the turret right after instantiation.
    void SetTarget(const ObjectHandle& target) { m_target = target; }
    bool IsLaunched() const { return m_launched != 0; }

    Vector3 m_targetPosition{0.0f, 0.0f, 0.0f};
    float m_speed = 125.0f;
    float m_damage = 2.0f;
    uint32_t m_targetLayer = kLayerEnemy;
    int32_t m_onHitFeedback = -1;
    int32_t m_onGuardFeedback = -1;
    std::string m_hitEventId{"ShipCamShake"};

private:
    void OnContact(Collision3D* other);
    void Launch();
    void FollowTarget();
    void PlaceFeedback(int32_t prefab) const;

    uint8_t m_launched = 0;
    ObjectHandle m_target;
};
