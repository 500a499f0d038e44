#pragma once
// Knocks back whatever on the BitMask's collider layers (bit n for layer n, -1 for every layer)
// starts touching its object and has a GenericEffectStatus: a 1 s knockback whose impulse is the
// horizontal direction from this object to the other times HorizontalForce plus (0,
// VerticalForce, 0), a world vector. Straight above or below, the push is upward only.
#include <cstdint>

#include "game/Gameplay.h"

class KnockbackOnTrigger : public GameComponent<KnockbackOnTrigger, "KnockbackOnTrigger"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    float m_verticalForce = 1.0f;
    float m_horizontalForce = 1.0f;
    int32_t m_bitMask = -1;
};
