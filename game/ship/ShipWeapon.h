#pragma once
// A cannon-compartment weapon that launches homing magic missiles (ShipMagicMissile). Each player
// in the compartment turns an aim indicator with the left stick (shown while the stick is off
// centre) and fires with FireButton while holding a charge; charges come back one every
// Cooldown seconds up to Charges, while the player stays. A missile appears at a random point
// within SpawnDistance of the player's aim pivot, leaves in a random upward direction and homes
// on the nearest target that the aim marker's targeting volume sees, or on the aim marker's
// position when it sees none.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/ship/CompartmentWeapon.h"

class ShipWeapon : public GameComponent<ShipWeapon, "ShipWeapon", CompartmentWeapon> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    uint32_t Charges(int player) const { return m_state[player].charges.count; }
    bool IndicatorShown(int player) const { return m_state[player].shown != 0; }

    float m_spawnDistance = 10.0f;
    float m_cooldown = 1.0f;
    uint32_t m_charges = 1;
    InputBinding m_fireButton;
    int32_t m_projectile = -1;
    int32_t m_indicatorsPrefab = -1;
    std::string m_indicatorMountName;
    bool m_hasSpawned = false;
    float m_maxUpward = 2.0f;  // the largest upward component of a missile's starting direction

private:
    struct PlayerState {
        ChargeCounter charges;
        uint8_t shown = 0;
    };

    void Join(int player) override;
    void Leave(int player) override;
    void Aim(int player);
    void Fire(int player);
    void ShowIndicator(int player, bool shown);

    std::array<PlayerState, kPlayers> m_state{};
};
