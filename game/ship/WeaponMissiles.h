#pragma once
// A cannon-compartment weapon that launches ship missiles (ProjectileMissile). Each player in the
// compartment turns an aim indicator with the left stick, left and right at RotationSpeed degrees
// a second within RotationLimit either way, and fires with FireButton while holding a charge and
// once MiniCooldown has passed since the last shot. Missiles leave from the salvo slots "1" to
// "4" below the weapon, the slot moving on every frame for every player present, heading where
// the player aims.
#include <array>
#include <cstdint>
#include <string>

#include "game/ship/CompartmentWeapon.h"

class WeaponMissiles : public GameComponent<WeaponMissiles, "WeaponMissiles", CompartmentWeapon> {
public:
    static constexpr int kSalvoSlots = 4;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    uint32_t Charges(int player) const { return m_state[player].charges.count; }
    float AimYaw(int player) const { return m_state[player].yaw; }

    float m_rotationSpeed = 60.0f;
    float m_rotationLimit = 90.0f;
    float m_miniCooldown = 0.25f;
    float m_cooldown = 0.0f;
    uint32_t m_charges = 3;
    InputBinding m_fireButton;
    int32_t m_projectile = -1;
    int32_t m_indicatorsPrefab = -1;
    std::string m_indicatorMountName;
    uint32_t m_salvoSlot = 0;

private:
    struct PlayerState {
        float cooldown = 0.0f;
        ChargeCounter charges;
        float yaw = 0.0f;  // degrees
    };

    void Join(int player) override;
    void Leave(int player) override;
    void Aim(int player, float dt);
    void Fire(int player);

    std::array<PlayerState, kPlayers> m_state{};
    std::array<CompHandle<Transform>, kSalvoSlots> m_slots{};
};
