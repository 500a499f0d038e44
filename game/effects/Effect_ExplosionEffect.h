#pragma once
// A one-time burst of debris: in its first update it throws between MinCount and MaxCount pieces
// of SpawnObj (each needs a RigidBody to fly) upward from its world position, at speeds between
// MinForce and MaxForce, and destroys its own object. ExplodeSound is published for the content;
// this component plays no sound. Counts above the most pieces a burst throws
// (debris::kMaxPiecesPerBurst) are read as that, with one line at start.
#include <cstdint>

#include "game/Gameplay.h"

class Effect_ExplosionEffect : public GameComponent<Effect_ExplosionEffect, "Effect_ExplosionEffect"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The number of pieces for one random integer: MinCount + draw mod (MaxCount - MinCount + 1);
    // MinCount when MaxCount is below it.
    int64_t PieceCount(int draw) const;

    int32_t m_spawnObj = -1;  // prefab index, -1 none
    uint32_t m_minCount = 5;
    uint32_t m_maxCount = 10;
    float m_minForce = 1.0f;
    float m_maxForce = 1.5f;
    AudioClip m_explodeSound;
};
