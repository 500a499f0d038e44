#pragma once
// A tester's shortcut for enemies, read from player 0's bindings while HOME is held:
// ActivationKey pressed places a copy of SpawnPrefab, ActivationKey2 (NUMPAD_8 unless set) one of
// SpawnPrefab2 ("Enemy_Mortar_Ship.pf" unless set), SpawnDistance from the player ship
// ("PlayerShip") at its height, in a random direction. When both keys go down in one frame both
// prefabs appear and only the second is placed. DestroyKey pressed wipes out the enemy ships:
// every object named "Enemy_Ship", "Enemy_Mortar_Ship" or "Enemy_Seaflag" takes 1e11 damage
// through its GenericHealth, or is destroyed outright when it has none; nothing else is touched.
// Without a player ship a spawn keeps the position its prefab gave it.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/ship/DefaultPrefab.h"

class SpawnCheat : public GameComponent<SpawnCheat, "SpawnCheat"> {
public:
    static constexpr const char* kDefaultSpawnPrefab2 = "Enemy_Mortar_Ship.pf";
    static constexpr const char* kEnemyNames[] = {"Enemy_Ship", "Enemy_Mortar_Ship", "Enemy_Seaflag"};
    static constexpr float kWipeDamage = 1.0e11f;

    SpawnCheat() : m_spawnPrefab2(FindDefaultPrefab(kDefaultSpawnPrefab2)) {}

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    InputBinding m_activationKey;
    InputBinding m_activationKey2{"NUMPAD_8"};
    InputBinding m_destroyKey;
    int32_t m_spawnPrefab = -1;
    int32_t m_spawnPrefab2;
    float m_spawnDistance = 10.0f;

private:
    void Place(GameObject& spawned);
    void WipeEnemies();

    InputBinding m_hold{"HOME"};
    CompHandle<Transform> m_playerShip;
};
