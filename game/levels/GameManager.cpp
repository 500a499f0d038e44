/*
 * Start walks the pair table once and enables its entries, or does nothing without a collision
 * system.
 */
#include "game/levels/GameManager.h"

TW_REGISTER_COMPONENT(GameManager);

void GameManager::Start()
{
    Collision3DSystem* collision = Collisions();
    if (!collision)
        return;
    for (const LayerPair& pair : kLayerPairs)
        collision->EnableLayerPair(pair.a, pair.b);
}
