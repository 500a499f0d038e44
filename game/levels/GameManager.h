#pragma once
// The game manager: a gameplay component in each of the game's scenes whose one task is to enable,
// when it starts, the collision layer pairs the game uses (every level start leaves only the pair
// (0, 0) enabled). It publishes only the base properties "Active" and "Pausable".
#include <cstdint>

#include "game/Gameplay.h"

class GameManager : public GameComponent<GameManager, "GameManager"> {
public:
    struct LayerPair {
        CollisionLayer a, b;
    };
    // The game's layer pairs, in the order they are enabled.
    static constexpr LayerPair kLayerPairs[] = {
        {kLayerDefault, kLayerDefault},
        {kLayerHull, kLayerEnemyShot},
        {kLayerEnemy, kLayerShipShot},
        {kLayerPlatform, kLayerPlatform},
        {kLayerHull, kLayerEnemy},
        {kLayerEnemy, kLayerEnemy},
        {kLayerEnemy, kLayerTargeting},
        {kLayerHull, kLayerHazard},
        {kLayerEnemy, kLayerHazard},
        {kLayerShipShot, kLayerHazard},
        {kLayerEnemyShot, kLayerHazard},
        {kLayerEnemyShot, kLayerShield},
        {kLayerHull, kLayerSpawnCheck},
        {kLayerEnemy, kLayerSpawnCheck},
        {kLayerSpawnCheck, kLayerSpawnCheck},
        {kLayerExposedHull, kLayerCollisionSphere},
        {kLayerExposedHull, kLayerShipShot},
        {kLayerDestructible, kLayerShipShot},
        {kLayerDestructible, kLayerEnemyShot},
        {kLayerDestructible, kLayerCollisionSphere},
        {kLayerEnemy, kLayerCollisionSphere},
        {kLayerMine, kLayerEnemy},
        {kLayerMine, kLayerHull},
        {kLayerScanner, kLayerMine},
        {kLayerShellGuard, kLayerShipShot},
    };

    void Start() override;
};
