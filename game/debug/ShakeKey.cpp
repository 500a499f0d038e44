/*
 * Watches the key for player 0 and, at a press, passes the settings as they then stand to the
 * camera's CameraShake.
 */
#include "game/debug/ShakeKey.h"

void ShakeKey::RegisterProperties()
{
    AddProperty<&ShakeKey::m_camera>("Camera");
    AddProperty<&ShakeKey::m_key>("Key");
    AddProperty<&ShakeKey::m_duration>("Duration");
    AddProperty<&ShakeKey::m_radius>("Radius");
    AddProperty<&ShakeKey::m_interval>("Interval");
}

TW_REGISTER_COMPONENT(ShakeKey);

void ShakeKey::Start()
{
    // Asked for here so that a missing camera is reported before any press.
    Require(m_camera);
}

void ShakeKey::Update(float)
{
    if (!m_key.IsPressed(0))
        return;
    if (CameraShake* shake = Require(m_camera))
        shake->Shake(m_duration, m_radius, m_interval);
}
