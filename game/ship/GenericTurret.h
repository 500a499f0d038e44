#pragma once
// Mounts its Weapon prefab (by default "GenericWeapon.pf") on its object when it starts.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/ship/DefaultPrefab.h"

class GenericTurret : public GameComponent<GenericTurret, "GenericTurret"> {
public:
    static constexpr const char* kDefaultWeapon = "GenericWeapon.pf";

    GenericTurret() : m_weapon(FindDefaultPrefab(kDefaultWeapon)) {}
    static void RegisterProperties();
    void Start() override;

    int32_t m_weapon;
};
