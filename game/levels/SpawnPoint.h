#pragma once
// A spawn point of the tile arena. It wakes when a player (the level manager's list) comes within
// ActivationRange (Tile) grid cells of it (the cell size is the x of the TileLayout "Dimension"
// on "DM", 5 without one), the player's height counting in the distance and the point's own not;
// then, every SpawnInterval, it has the level manager ("LevelManager") make one SpawnObj, until it
// has made MaxSpawn. Each enemy stands at local height 1 below the spawn point's parent (its tile)
// and rides the tiles with the players (DMController). The "SpawnRift" in its own hierarchy, when
// there is one, opens (SpawnEffect mode 1) as the point wakes and closes (mode 2) after the last
// spawn. The timer keeps its remainder, so a long frame makes several spawns over the next frames
// (one per update).
//
// Without "DM" nothing else is looked up and the point never wakes; without "LevelManager" it
// never wakes either (one stderr line for each when missing).
#include <cstdint>

#include "game/Gameplay.h"

class DMController;
class LevelManager;
class SpawnEffect;
class TileLayout;

class SpawnPoint : public GameComponent<SpawnPoint, "SpawnPoint"> {
public:
    static constexpr float kDefaultCellSize = 5.0f;
    static constexpr float kEnemyHeight = 1.0f;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool IsAwake() const { return m_active; }
    int32_t SpawnCount() const { return m_spawnCount; }

    float m_spawnInterval = 0.1f;
    uint32_t m_maxSpawn = 10;
    int32_t m_spawnObj = -1;
    float m_activationRange = 2.0f;  // grid cells

private:
    bool PlayerInRange() const;
    void Spawn();
    void PlayRift(int32_t mode) const;

    CompHandle<Transform> m_transform;
    CompHandle<Transform> m_rift;
    CompHandle<DMController> m_placer;
    CompHandle<TileLayout> m_layout;
    CompHandle<LevelManager> m_levelManager;
    int32_t m_spawnCount = 0;
    float m_spawnTimer = 0.0f;
    bool m_active = false;
};
