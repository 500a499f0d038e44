#pragma once
// Damages whatever touches it on the layers of BitMask (bit n: layer n; -1 every layer), at
// every new contact; it stays.
#include <cstdint>

#include "game/Gameplay.h"

class DealDamageOnTrigger : public GameComponent<DealDamageOnTrigger, "DealDamageOnTrigger"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    // Whether a collider on layer is damaged: a negative layer is on no bit.
    bool Damages(int32_t layer) const;

    float m_damage = 1.0f;
    int32_t m_bitMask = -1;
};
