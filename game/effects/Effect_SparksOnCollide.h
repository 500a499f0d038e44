#pragma once
// Plays the colour run (ColourRun.h) on its object's Renderer each time a collider whose
// MaskLayer equals CollisionLayer begins to touch its object; a contact while a run plays is
// ignored. CollisionLayer starts at 0, a layer the game's content leaves empty, so a scene gives
// it.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/effects/ColourRun.h"

class Effect_SparksOnCollide : public GameComponent<Effect_SparksOnCollide, "Effect_SparksOnCollide", ColourRun> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    uint32_t m_collisionLayer = kLayerDefault;
};
