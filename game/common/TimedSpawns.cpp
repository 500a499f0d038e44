/*
 * Instantiates the prefab first and then moves its root; a copy without a transform is still
 * returned, only not placed.
 */
#include "game/common/TimedSpawns.h"

#include "game/Gameplay.h"

GameObject* SpawnPrefabAt(int32_t prefab, const Vector3& world)
{
    GameObject* made = GameplayComponent::Instantiate(prefab);
    Transform* root = made ? made->GetTransform() : nullptr;
    if (root)
        root->SetWorldPosition(world);
    return made;
}
