#pragma once
// An automatic gun: every FireRate seconds it fires its Projectile prefab (by default
// "Basic_Projectile.pf") from its position along its forward direction. With a magazine
// (MaxRound above 0) it stops after MaxRound shots and reloads for ReloadRate seconds. A frame
// longer than FireRate still fires one shot.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/ship/DefaultPrefab.h"

class GenericWeapon : public GameComponent<GenericWeapon, "GenericWeapon"> {
public:
    static constexpr const char* kDefaultProjectile = "Basic_Projectile.pf";

    GenericWeapon() : m_projectile(FindDefaultPrefab(kDefaultProjectile)) {}
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    int32_t RoundsLeft() const { return m_roundsLeft; }

    float m_fireRate = 0.1f;
    float m_reloadRate = 0.0f;
    uint32_t m_maxRound = 0;
    int32_t m_projectile;

private:
    void Fire();

    float m_fireTimer = 0.0f;
    float m_reloadTimer = 0.0f;
    int32_t m_roundsLeft = 0;
};
