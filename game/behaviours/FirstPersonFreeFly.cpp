/*
 * Flies and turns its object from player input in a fixed sequence: the reset key can end the
 * update early, then come movement, the second pad's toggle, the look and the spawn. Look input
 * adds up in m_yaw and m_pitch. The rotation is written from these sums and never read back, so a
 * rotation set by other code lasts only until the next update.
 */
#include "game/behaviours/FirstPersonFreeFly.h"

#include <algorithm>

void FirstPersonFreeFly::RegisterProperties()
{
    AddProperty<&FirstPersonFreeFly::m_rotationFactor>("RotationFactor");
    AddProperty<&FirstPersonFreeFly::m_spawnObject, kPropPrefab>("SpawnObject");
    AddProperty<&FirstPersonFreeFly::m_spawnDistance>("SpawnDistance");
    AddProperty<&FirstPersonFreeFly::m_useMouse>("UseMouse");
    AddProperty<&FirstPersonFreeFly::m_moveInput>("MoveInput");
    AddProperty<&FirstPersonFreeFly::m_riseInput>("RiseInput");
    AddProperty<&FirstPersonFreeFly::m_spawnButton>("SpawnButton");
    AddProperty<&FirstPersonFreeFly::m_rotateInput>("RotateInput");
    AddProperty<&FirstPersonFreeFly::m_speed>("Speed");
}

TW_REGISTER_COMPONENT(FirstPersonFreeFly);

void FirstPersonFreeFly::Update(float dt)
{
    Transform* own = GetTransform();
    if (!own)
        return;
    InputMgr& input = Input();
    if (input.KeyboardMouse().KeyDown(kResetKey)) {
        own->SetEulerAngles(0.0f, 0.0f, 0.0f);
        return;
    }

    const Vector2 m = m_moveInput.GetAxis(0);
    const Vector2 r = m_riseInput.GetAxis(0);
    // Moves before the new look is applied, so the step uses the previous rotation. At Speed 30
    // and full input, a 0.02 s update moves 0.6 units.
    own->Translate(m.x * dt * m_speed, r.y * dt * m_speed, m.y * dt * m_speed);

    PadStates& pads = input.Pads();
    if (pads.ButtonDown(1, kPadB) && !pads.ButtonWasDown(1, kPadB)) {
        pads.rightStickYSign[0] = -pads.rightStickYSign[0];
        input.AddMotorLevels(0, 0.5f, 0.5f);
    }

    if (m_useMouse) {
        const MouseState& mouse = input.KeyboardMouse().mouse;
        m_yaw += static_cast<float>(mouse.x) * m_rotationFactor;
        m_pitch += static_cast<float>(mouse.y) * m_rotationFactor;
    } else {
        const Vector2 k = m_rotateInput.GetAxis(0);
        m_yaw += k.x * m_rotationFactor;
        m_pitch += k.y * m_rotationFactor;
    }
    // Clamps the stored sum, not just the written angle, so input past the limit does not pile up
    // and reversing takes effect at once.
    m_pitch = std::clamp(m_pitch, -kPitchLimit, kPitchLimit);
    own->SetEulerAngles(m_pitch, m_yaw, 0.0f);

    if (m_spawnButton.IsPressed(0)) {
        if (GameObject* spawned = Instantiate(m_spawnObject)) {
            const Vector3 at = own->GetWorldPosition() + own->GetForward() * m_spawnDistance;
            spawned->GetTransform()->SetPosition(at);
        }
    }
}
