#pragma once
// A stun zone: whatever on one of the BitMask's collider layers runs into it (bit n for layer n,
// -1 for every layer) is stunned for Duration seconds through its GenericEffectStatus. A stun on
// an object already stunned is the status component's business.
#include <cstdint>

#include "game/Gameplay.h"

class StunOnTrigger : public GameComponent<StunOnTrigger, "StunOnTrigger"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    float m_duration = 2.0f;
    int32_t m_bitMask = -1;
};
