#pragma once
// Throws a burst of debris at whatever damageable object hits it: when a contact begins with a
// collider on one of the BitMask layers (-1: every layer), an object with a GenericHealth gets
// Count pieces of SpawnObj launched upward from its world position, and the own Audio (when there
// is one) plays ExplodeSound, with or without pieces. It reacts to every contact that begins and
// never removes itself; with ActivateOnCollide clear it ignores them all. A Count above the most
// pieces a burst throws (debris::kMaxPiecesPerBurst) is read as that, with one line at start.
#include <cstdint>

#include "game/Gameplay.h"

class Effect_PrefabExplosion : public GameComponent<Effect_PrefabExplosion, "Effect_PrefabExplosion"> {
public:
    static void RegisterProperties();
    void Start() override;
    void OnCollisionEnter(Collision3D* other) override;

    int32_t m_spawnObj = -1;  // prefab index, -1 none
    uint32_t m_count = 1;
    float m_minForce = 1.0f;
    float m_maxForce = 1.0f;
    int32_t m_bitMask = -1;
    bool m_activateOnCollide = true;
    AudioClip m_explodeSound;
};
