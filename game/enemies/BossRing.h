#pragma once
// Scattering a prefab around the world origin, as the boss places its mine spawners and its
// enrage waves: count copies, each in its own sector of the circle (angle = draw x step + i x
// step, step = 2 pi / count) and at a radius drawn between minRadius and maxRadius (the angle's
// draw first), at height 0. A copy is placed as its root's world position. A count of 0 or less
// places nothing; a prefab that gives no object is skipped and the loop goes on. A count above
// kMaxRingCount places that many (the classes that take the count from a property report it at
// start, game/common/PropertyBounds.h).
#include <cmath>
#include <cstdint>

#include "game/Gameplay.h"

inline constexpr int32_t kMaxRingCount = 64;

inline void SpawnOnRing(int32_t prefab, int32_t count, float minRadius, float maxRadius)
{
    if (count <= 0)
        return;
    if (count > kMaxRingCount)
        count = kMaxRingCount;
    const float step = 6.2831855f / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) {
        const float angle = Random::Value01() * step + static_cast<float>(i) * step;
        const float radius = Random::Value01() * (maxRadius - minRadius) + minRadius;
        GameObject* root = GameplayComponent::Instantiate(prefab);
        if (Transform* transform = root ? root->GetTransform() : nullptr)
            transform->SetWorldPosition({radius * std::cos(angle), 0.0f, radius * std::sin(angle)});
    }
}
