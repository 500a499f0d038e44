#pragma once
// A cannon-compartment weapon that fires a straight shot from every fire point of the ship at
// once. Each player in the compartment fires with FireButton once their cooldown has run out;
// every player's cooldown counts down, present or not. A fire point is a transform with a first
// child that marks its direction; the shot gets the launch speed along it, as a RigidBody's
// velocity or as a ProjectileCannonball's Direction and Speed.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/ship/CompartmentWeapon.h"

class WeaponCannon : public GameComponent<WeaponCannon, "WeaponCannon", CompartmentWeapon> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    std::size_t FirePointCount() const { return m_firePoints.size(); }
    float Cooldown(int player) const { return m_playerCooldown[player]; }

    float m_cooldown = 2.5f;
    float m_projectileSpeed = 25.0f;
    InputBinding m_fireButton;
    int32_t m_projectile = -1;
    bool m_immediateFirePoints = false;
    std::string m_firePointName;

private:
    void Fire();

    // (point, direction marker)
    std::vector<std::pair<CompHandle<Transform>, CompHandle<Transform>>> m_firePoints;
    std::array<float, kPlayers> m_playerCooldown{};
};
