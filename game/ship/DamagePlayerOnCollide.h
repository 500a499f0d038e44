#pragma once
// Damages whatever touches it, once per contact; with DestroyOnCollide it is gone after a contact
// that did damage (one with an object that has no health leaves it in place).
#include "game/Gameplay.h"

class DamagePlayerOnCollide : public GameComponent<DamagePlayerOnCollide, "DamagePlayerOnCollide"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    float m_damage = 1.0f;
    bool m_destroyOnCollide = true;
};
