/*
 * Looks up three parts once and then moves each of them on by a step proportional to the frame
 * time. The parts share the one routine Animate and differ only in the growth, turn and fade
 * passed to it. Their current scale and colour live in the parts themselves, not here.
 */
#include "game/effects/Explosion_RingSphere.h"

#include <algorithm>

void Explosion_RingSphere::RegisterProperties()
{
    AddProperty<&Explosion_RingSphere::m_ringScaleSpeed>("RingScaleSpeed");
    AddProperty<&Explosion_RingSphere::m_ringFadeSpeed>("RingFadeSpeed");
    AddProperty<&Explosion_RingSphere::m_innerScaleSpeed>("InnerScaleSpeed");
    AddProperty<&Explosion_RingSphere::m_innerFadeSpeed>("InnerFadeSpeed");
    AddProperty<&Explosion_RingSphere::m_innerRotateSpeed>("InnerRotateSpeed");
    AddProperty<&Explosion_RingSphere::m_outerScaleSpeed>("OuterScaleSpeed");
    AddProperty<&Explosion_RingSphere::m_outerFadeSpeed>("OuterFadeSpeed");
    AddProperty<&Explosion_RingSphere::m_outerRotateSpeed>("OuterRotateSpeed");
    AddProperty<&Explosion_RingSphere::m_destroyTime>("DestroyTime");
}

TW_REGISTER_COMPONENT(Explosion_RingSphere);

void Explosion_RingSphere::Start()
{
    m_ring = ObjectHandle(FindBelow(kRingName));
    m_inner = ObjectHandle(FindBelow(kInnerName));
    m_outer = ObjectHandle(FindBelow(kOuterName));
}

void Explosion_RingSphere::Update(float dt)
{
    m_destroyTime -= dt;
    // The countdown starts from the property itself, so one left at its default of 0 ends the
    // explosion on the first update.
    if (m_destroyTime <= 0.0f)
        GetGameObject()->Destroy();
    // Growth on y is 0, which keeps the ring flat, and a turn of 0 leaves its rotation alone.
    Animate(m_ring, Vector3{m_ringScaleSpeed, 0.0f, m_ringScaleSpeed} * dt, 0.0f, m_ringFadeSpeed * dt);
    const float inner = m_innerScaleSpeed * dt;
    Animate(m_inner, Vector3{inner, inner, inner}, m_innerRotateSpeed * dt, m_innerFadeSpeed * dt);
    const float outer = m_outerScaleSpeed * dt;
    Animate(m_outer, Vector3{outer, outer, outer}, m_outerRotateSpeed * dt, m_outerFadeSpeed * dt);
}

void Explosion_RingSphere::Animate(const ObjectHandle& part, const Vector3& growth, float turnDeg, float fade)
{
    GameObject* object = part.Resolve();
    if (!object)
        return;
    if (Transform* t = object->GetTransform()) {
        // Growth is added, not multiplied, so the size rises evenly: a speed of 2 over a 0.05 s
        // frame adds 0.1 whatever the present scale.
        t->SetScale(t->GetScale() + growth);
        if (turnDeg != 0.0f)
            t->RotateDeg(0.0f, turnDeg, 0.0f);
    }
    if (Renderer* renderer = object->GetRenderer()) {
        Color colour = renderer->GetColor();
        // Without the clamp a large step would leave the range: alpha 0.1 less a fade of 0.25
        // becomes 0, not -0.15.
        colour.a = std::clamp(colour.a - fade, 0.0f, 1.0f);
        renderer->SetColor(colour);
    }
}
