#include "game/levels/GameManager.h"

#include "engine/physics/Collision3DSystem.h"

TW_REGISTER_COMPONENT(GameManager);

void GameManager::Start()
{
    Collision3DSystem* collision = Collision3DSystem::Instance();
    if (!collision)
        return;
    for (const LayerPair& pair : kLayerPairs)
        collision->EnableLayerPair(pair.a, pair.b);
}
