#pragma once
// A floating sea mine. It starts invisible (its Renderer's alpha 0) with its collider grown to a
// sphere of StartDetectionAOE, so that contacts begin at that range. While the player ship (layer
// 1) is within range but not yet within TriggerAOE, the mine fades in, measured from the nearest
// point of the ship collider's box: alpha 0 at the detection range, 1 at the trigger range, and it
// only ever grows; the first child's TexWaterProjector is switched on with it. When the player ship
// or an enemy (layer 3) comes within TriggerAOE, the mine explodes: it places its OnHitFeedback
// visual (its Effect_TimedScaleFade swelling from nothing to ExplosionAOE) and its AOEDamage blast
// (scaled to ExplosionAOE, carrying the mine's Damage) at its world position, and removes its
// parent object, or itself when it has none. A mine explodes once, however many contacts qualify
// in the same collision pass. Other layers do nothing.
#include <cstdint>

#include "game/Gameplay.h"

class NavalMine : public GameComponent<NavalMine, "NavalMine"> {
public:

    static void RegisterProperties();
    void Start() override;
    void OnCollisionEnter(Collision3D* other) override { React(other); }
    void OnCollisionStay(Collision3D* other) override { React(other); }

    void React(Collision3D* other);
    void Explode();
    bool HasExploded() const { return m_exploded; }
    // The squared distance from point (world) to the collider's box (its Offset and Dimensions
    // as half extents, in its object's space); 0 inside.
    static float SquaredDistanceToBox(const Collision3D& collider, const Vector3& point);

    float m_damage = 1.0f;
    float m_explosionAOE = 50.0f;
    int32_t m_onHitFeedback = -1;
    int32_t m_aoeDamage = -1;
    float m_triggerAOE = 7.2f;
    float m_startDetectionAOE = 20.0f;

private:
    void FadeTowards(float distance);

    CompHandle<Renderer> m_renderer;
    bool m_exploded = false;
};
