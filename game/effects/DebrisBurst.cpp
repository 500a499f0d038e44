/*
 * Turns random angles into a launch velocity and sends off one prefab instance with it.
 */
#include "game/effects/DebrisBurst.h"

#include <cmath>

#include "game/Gameplay.h"

namespace debris {

Vector3 LaunchDirection(float pitchDeg, float yawDeg)
{
    const float p = pitchDeg * kDegToRad;
    const float y = yawDeg * kDegToRad;
    // A negative pitch points upward: pitch -30 with yaw 90 gives about (0.87, 0.5, 0).
    return {std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
}

GameObject* LaunchPiece(int32_t prefab, const Vector3& point, float minForce, float maxForce)
{
    GameObject* piece = GameplayComponent::Instantiate(prefab);
    if (!piece)
        return nullptr;
    // A draw of 0 gives -30 and a draw of 1 gives -80. Separate statements fix the order of the
    // draws: pitch, yaw, speed.
    const float pitch = Random::Value01() * -50.0f - 30.0f;
    const float yaw = Random::Value01() * 360.0f;
    const float speed = Random::Range(minForce, maxForce);
    if (RigidBody* body = piece->GetRigidBody())
        body->SetRelativeVelocity(LaunchDirection(pitch, yaw) * speed);
    if (Transform* t = piece->GetTransform())
        t->SetWorldPosition(point);
    return piece;
}

}  // namespace debris
