/*
 * Turns a player's input into rigid-body velocity and turns the visible body to match. EarlyUpdate
 * writes the walking velocity, takes jumps and decides when one has ended; Update then faces the
 * body along the velocity EarlyUpdate stored. The event handlers registered in Start change what
 * EarlyUpdate may do: freezing zeroes the input, and a stun stops the velocity writes.
 */
#include "game/behaviours/CharacterController.h"

#include <cmath>

#include "game/ship/GenericEffectStatus.h"
#include "game/ship/GenericHealth.h"

namespace {

// The effects under which the body is left to the physics.
constexpr unsigned kBlockingEffects = kEffectKnockback | kEffectStun | kEffectEntangle;

// v turned about the vertical axis by yaw radians (a positive yaw turns +z toward +x).
Vector3 TurnedByYaw(const Vector3& v, float yaw)
{
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    return Vector3{v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

}  // namespace

void CharacterController::RegisterProperties()
{
    AddProperty<&CharacterController::m_playerIndex>("PlayerIndex");
    AddProperty<&CharacterController::m_moveInput>("MoveInput");
    AddProperty<&CharacterController::m_speed>("Speed");
    AddProperty<&CharacterController::m_jumpBtn>("JumpBtn");
    AddProperty<&CharacterController::m_jumpForce>("JumpForce");
}

TW_REGISTER_COMPONENT(CharacterController);

void CharacterController::Start()
{
    m_jumping = false;
    const GameObject* body = FindBelow("body");
    // Looked up once here; without such a descendant Update turns nothing.
    m_body = CompHandle(body ? body->GetTransform() : nullptr);
    ObserveOwnEvent(GenericEventType::MakeKey(kHealthDamagedEvent), &CharacterController::OnDamaged);
    ObserveOwnEvent(GenericEventType::MakeKey(kCharacterFreezeEvent), &CharacterController::OnFreeze);
    ObserveOwnEvent(GenericEventType::MakeKey(kCharacterReleaseEvent), &CharacterController::OnRelease);
}

void CharacterController::OnDamaged(const EventType&)
{
    GenericHealth* health = GetComponent<GenericHealth>();
    if (!health || health->GetHealth() > 0.0f)
        return;
    // Without a GenericEffectStatus there is no stun, but the health is still refilled.
    if (GenericEffectStatus* status = GetComponent<GenericEffectStatus>())
        status->ApplyEffect(kEffectStun, StunEffect(kStunSeconds));
    health->ResetToMax();
}

void CharacterController::OnFreeze(const EventType&)
{
    m_frozen = true;
}

void CharacterController::OnRelease(const EventType&)
{
    m_frozen = false;
}

void CharacterController::EarlyUpdate(float)
{
    RigidBody* body = GetComponent<RigidBody>();
    const Vector3 v = body ? body->GetRelativeVelocity() : Vector3{};
    const int player = static_cast<int>(m_playerIndex);
    const Vector2 a = m_frozen ? Vector2(0.0f, 0.0f) : m_moveInput.GetAxis(player);

    // The axis's y becomes forward z, and the vertical speed passes through the turn unchanged, so
    // walking does not cancel a fall. At speed 20, axis (0, 1) and a yaw of 90 degrees, the result
    // is x 20, z 0.
    const Vector3 w = TurnedByYaw(Vector3{m_speed * a.x, v.y, m_speed * a.y}, CameraYaw());

    const GenericEffectStatus* status = GetComponent<GenericEffectStatus>();
    // While an effect blocks, m_velocity keeps its last value, so the body goes on facing its last
    // walking heading.
    if (body && !(status && status->Holds(kBlockingEffects))) {
        // World vectors: the walk follows the camera however the character's root is turned.
        body->SetRelativeVelocity(w);
        m_velocity = body->GetRelativeVelocity();
        if (m_jumpBtn.IsPressed(player) && !m_jumping && !m_frozen) {
            body->SetRelativeVelocity(m_velocity + Vector3{0.0f, m_jumpForce, 0.0f});
            // Gravity has to be on before the landing check below, which reads gravity off as
            // landed and would end the jump in this same update.
            body->SetGravityEnabled(true);
            m_jumping = true;
        }
    }

    if (m_jumping) {
        Transform* own = GetTransform();
        const bool below = own && own->GetWorldPosition().y < 0.0f;
        // A floor that stopped the fall switched the gravity the jump turned on off again.
        const bool landed = body && !body->IsGravityEnabled();
        if (below || landed)
            m_jumping = false;
    }
}

float CharacterController::CameraYaw()
{
    // While no camera is found, the search by name runs again on every call.
    const GameObject* camera = m_camera.Resolve();
    if (!camera) {
        camera = FindObject("GameCamera");
        m_camera = ObjectHandle(camera);
    }
    const Transform* rig = camera ? camera->GetTransform() : nullptr;
    return rig ? rig->GetRotation().ToEuler().y : 0.0f;
}

void CharacterController::Update(float)
{
    Transform* body = m_body.Get();
    if (!body)
        return;
    const Vector3 heading{m_velocity.x, 0.0f, m_velocity.z};
    // Below about a millionth of a unit per second there is no usable direction to look along.
    if (heading.LengthSquared() < 1e-12f)
        return;
    // The heading is a world direction; the body turns in its parent's frame.
    body->LookAt(body->GetWorldPosition() + heading, Vector3{0.0f, 1.0f, 0.0f});
}
