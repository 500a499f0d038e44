#pragma once
// A debug component for seeing a staged explosion by hand: a press of its binding plays the named
// object's Effect_ManyExplosion (once: the sequence does not replay).
#include "game/Gameplay.h"
#include "game/effects/Effect_ManyExplosion.h"

class ExplosionKey : public GameComponent<ExplosionKey, "ExplosionKey"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    ComponentRef<Effect_ManyExplosion> m_target;
    InputBinding m_key;
};
