/*
 * Fires one shot from every fire point at each accepted press. Start collects pairs of point and
 * direction marker from the ship's children, Update runs a separate cooldown per player, and Fire
 * walks the shared pairs, so two players pressing in one frame launch two full volleys.
 */
#include "game/ship/WeaponCannon.h"

#include <algorithm>

#include "game/enemies/ProjectileCannonball.h"

void WeaponCannon::RegisterProperties()
{
    AddProperty<&WeaponCannon::m_cooldown>("Cooldown");
    AddProperty<&WeaponCannon::m_projectileSpeed>("ProjectileSpeed");
    AddProperty<&WeaponCannon::m_fireButton>("FireButton");
    AddProperty<&WeaponCannon::m_projectile, kPropPrefab>("Projectile");
    AddProperty<&WeaponCannon::m_immediateFirePoints>("ImmediateFirePoints");
    AddProperty<&WeaponCannon::m_firePointName>("FirePointName");
    AddProperty<&WeaponCannon::m_players>("Players");
}

TW_REGISTER_COMPONENT(WeaponCannon);

void WeaponCannon::Start()
{
    CompartmentWeapon::Start();
    const std::vector<int32_t> children = GetTransform()->m_children;
    for (const int32_t index : children) {
        Transform* child = Transforms()->Get(index);
        if (!child)
            continue;
        // The point is either the child itself or a transform of the given name found from it. One
        // without a child of its own has no direction and is left out.
        Transform* point = m_immediateFirePoints ? child : Transforms()->FindByName(child, m_firePointName.c_str());
        if (!point)
            continue;
        if (Transform* marker = point->GetFirstChild())
            m_firePoints.emplace_back(CompHandle<Transform>(point), CompHandle<Transform>(marker));
    }
}

void WeaponCannon::Update(float dt)
{
    for (int i = 0; i < kPlayers; ++i) {
        float& cooldown = m_playerCooldown[i];
        // Clamping at exactly zero is what makes the equality test below work: 0.01 left minus a
        // 0.016 frame gives 0, and a press fires in that same frame.
        cooldown = std::max(cooldown - dt, 0.0f);
        if (!Present(i) || !m_fireButton.IsPressed(i) || cooldown != 0.0f)
            continue;
        cooldown = m_cooldown;
        Fire();
    }
}

void WeaponCannon::Fire()
{
    for (const auto& [pointHandle, markerHandle] : m_firePoints) {
        GameObject* shot = Instantiate(m_projectile);
        if (!shot)
            return;
        const Vector3 point = WorldPosition(pointHandle);
        PlaceAt(shot, point);
        const Vector3 d = (WorldPosition(markerHandle) - point).Normalized();
        if (RigidBody* body = shot->GetRigidBody()) {
            // The body keeps its velocity in its own frame; the launch direction is a world one.
            body->SetRelativeVelocity(body->GetRelativeVelocity() + d * m_projectileSpeed);
        } else if (ProjectileCannonball* ball = shot->GetComponent<ProjectileCannonball>()) {
            ball->m_direction = d;
            ball->m_speed = m_projectileSpeed;
        } else {
            // All shots share one prefab, so a shot that can carry no launch speed ends the
            // volley.
            shot->Destroy();
            return;
        }
    }
}
