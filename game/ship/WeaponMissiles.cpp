/*
 * Launches missiles from four slots in rotation, along each player's own aim. Update counts down
 * the shot cooldown, aims, fires and then moves the slot on, so a shot uses this frame's aim and
 * the slot as it stood before the step. Charges, cooldown and yaw are kept per player, while the
 * slot index is shared by all.
 */
#include "game/ship/WeaponMissiles.h"

#include <algorithm>

#include "game/enemies/ProjectileMissile.h"

void WeaponMissiles::RegisterProperties()
{
    AddProperty<&WeaponMissiles::m_rotationSpeed>("RotationSpeed");
    AddProperty<&WeaponMissiles::m_rotationLimit>("RotationLimit");
    AddProperty<&WeaponMissiles::m_miniCooldown>("MiniCooldown");
    AddProperty<&WeaponMissiles::m_cooldown>("Cooldown");
    AddProperty<&WeaponMissiles::m_charges>("Charges");
    AddProperty<&WeaponMissiles::m_fireButton>("FireButton");
    AddProperty<&WeaponMissiles::m_projectile, kPropPrefab>("Projectile");
    AddProperty<&WeaponMissiles::m_indicatorsPrefab, kPropPrefab>("Indicators");
    AddProperty<&WeaponMissiles::m_indicatorMountName>("IndicatorMountName");
    AddProperty<&WeaponMissiles::m_salvoSlot>("SalvoSlot");
}

TW_REGISTER_COMPONENT(WeaponMissiles);

void WeaponMissiles::Start()
{
    CompartmentWeapon::Start();
    SetUpIndicators(m_indicatorsPrefab, m_indicatorMountName, false);
    for (int s = 0; s < kSalvoSlots; ++s)
        m_slots[s] = CompHandle<Transform>(Transforms()->FindByName(GetTransform(), std::to_string(s + 1).c_str()));
}

void WeaponMissiles::Join(int player)
{
    // The stored yaw must be reset with the pivot, since Aim rewrites the pivot from it every
    // frame and would bring the old angle back.
    m_state[player].yaw = 0.0f;
    const Indicator& ind = m_indicators[player];
    if (Transform* pivot = ind.pivot.Get())
        pivot->SetEulerAngles(0.0f, 0.0f, 0.0f);
    if (Renderer* renderer = ind.renderer.Get())
        renderer->SetActive(true);
}

void WeaponMissiles::Leave(int player)
{
    if (Renderer* renderer = m_indicators[player].renderer.Get())
        renderer->SetActive(false);
}

void WeaponMissiles::Update(float dt)
{
    for (int i = 0; i < kPlayers; ++i) {
        if (!Present(i))
            continue;
        PlayerState& state = m_state[i];
        // With a MiniCooldown of 0.25 and frames of 0.1 seconds this runs 0.15, 0.05, 0, so the
        // third frame after a shot can fire again. It stands still while the player is away.
        state.cooldown = std::max(state.cooldown - dt, 0.0f);
        Aim(i, dt);
        if (m_fireButton.IsPressed(i) && state.charges.count > 0 && state.cooldown == 0.0f)
            Fire(i);
        m_salvoSlot = (m_salvoSlot + 1) % kSalvoSlots;
        state.charges.Refill(dt, m_charges, m_cooldown);
    }
}

void WeaponMissiles::Aim(int player, float dt)
{
    const float x = Stick(player).x;
    float& yaw = m_state[player].yaw;
    // Only the sign of the stick counts, not how far it is pushed: at 60 degrees a second, centre
    // to the 90 degree limit takes 1.5 seconds.
    if (x < 0.0f)
        yaw -= m_rotationSpeed * dt;
    else if (x > 0.0f)
        yaw += m_rotationSpeed * dt;
    yaw = std::min(std::max(yaw, -m_rotationLimit), m_rotationLimit);
    if (Transform* pivot = m_indicators[player].pivot.Get())
        pivot->SetEulerAnglesDeg(0.0f, yaw, 0.0f);
}

void WeaponMissiles::Fire(int player)
{
    PlayerState& state = m_state[player];
    // SalvoSlot is also a property and may start beyond the last slot, hence the remainder: 6
    // becomes index 2, the slot named "3".
    if (Transform* slot = m_slots[m_salvoSlot % kSalvoSlots].Get()) {
        if (GameObject* shot = Instantiate(m_projectile)) {
            PlaceAt(shot, slot->GetWorldPosition());
            if (ProjectileMissile* missile = shot->GetComponent<ProjectileMissile>()) {
                const Indicator& ind = m_indicators[player];
                const Vector3 d = (WorldPosition(ind.marker) - WorldPosition(ind.pivot)).Normalized();
                missile->m_direction = Vector2{d.x, d.z};
            }
        }
    }
    // Reached even when no missile could be launched. The caller has checked that a charge is
    // left, which keeps the unsigned count from wrapping.
    --state.charges.count;
    state.cooldown = m_miniCooldown;
}
