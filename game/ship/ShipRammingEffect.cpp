/*
 * Plays the ram's look in two stages, a growing flash and then a steady effect. Start gathers the
 * objects and hides them, SetRamming resets the flash and sets m_growing, and Update grows the
 * flash while that flag is set, then hands over to ShowMidEffect. Objects are held by handle and
 * resolved at each use, and a missing one is skipped.
 */
#include "game/ship/ShipRammingEffect.h"

#include <algorithm>

namespace {

void Show(Renderer* renderer, bool on)
{
    if (renderer)
        renderer->SetActive(on);
}

}  // namespace

void ShipRammingEffect::RegisterProperties()
{
    AddProperty<&ShipRammingEffect::m_startEffStartScale>("StartEffStartScale");
    AddProperty<&ShipRammingEffect::m_startEffEndScale>("StartEffEndScale");
    AddProperty<&ShipRammingEffect::m_startEffScaleSpd>("StartEffScaleSpd");
    AddProperty<&ShipRammingEffect::m_startEffPf, kPropPrefab>("StartEffPf");
}

TW_REGISTER_COMPONENT(ShipRammingEffect);

void ShipRammingEffect::Start()
{
    GameObject* flash = Instantiate(m_startEffPf);
    m_flash = ObjectHandle(flash);
    m_startImage = ObjectHandle(FindBelow(flash, "RamEffStartImg"));
    m_mid = ObjectHandle(FindBelow("RamEffMid"));
    m_midImage = ObjectHandle(FindBelow(m_mid.Resolve(), "RamEffMidImg"));

    m_growing = 0;
    Show(StartImage(), false);
    Show(MidImage(), false);
    SetMidBody(false);
    const float span = m_startEffEndScale - m_startEffStartScale;
    // Alpha falls from 1 to 0 in the time the scale needs for the span: with the defaults 500 /
    // 24.99 is about 20 per second, so both take about 0.05 seconds. A span of 0 gives no fade
    // rather than a division by zero.
    m_fadeRate = span != 0.0f ? m_startEffScaleSpd / span : 0.0f;
}

Renderer* ShipRammingEffect::StartImage() const
{
    GameObject* image = m_startImage.Resolve();
    return image ? image->GetRenderer() : nullptr;
}

Renderer* ShipRammingEffect::MidImage() const
{
    GameObject* image = m_midImage.Resolve();
    return image ? image->GetRenderer() : nullptr;
}

void ShipRammingEffect::SetMidBody(bool on) const
{
    GameObject* mid = m_mid.Resolve();
    if (RigidBody* body = mid ? mid->GetEngineComponent<RigidBody>() : nullptr)
        body->SetActive(on);
}

void ShipRammingEffect::SetRamming(bool on)
{
    if (!on) {
        // Clearing the flag keeps Update from finishing the growth and showing the steady effect
        // after the ram was disarmed.
        m_growing = 0;
        Show(StartImage(), false);
        Show(MidImage(), false);
        SetMidBody(false);
        return;
    }
    m_growing = 1;
    GameObject* flash = m_flash.Resolve();
    Transform* self = GetTransform();
    if (flash && self) {
        Transform* t = flash->GetTransform();
        t->SetWorldPosition(self->GetWorldPositionCached());
        Vector3 right, up, forward;
        self->GetAxes(right, up, forward);
        Quaternion rotation = QuaternionFromAxes(right, up, forward);
        // The axes give a world rotation, but SetRotation takes one relative to the parent, so the
        // parent's turn is taken out first. With this object at a yaw of 90 degrees and the
        // flash's parent at 30, the flash gets 60.
        if (const Transform* parent = t->GetParent())
            rotation = parent->GetWorldRotation().Conjugate() * rotation;
        t->SetRotation(rotation);
        t->SetScale({m_startEffStartScale, m_startEffStartScale, m_startEffStartScale});
    }
    if (Renderer* image = StartImage()) {
        Color colour = image->GetColor();
        // The previous run left the image faded, so its alpha is put back before it is shown.
        colour.a = 1.0f;
        image->SetColor(colour);
        image->SetActive(true);
    }
}

void ShipRammingEffect::ShowMidEffect()
{
    if (GameObject* mid = m_mid.Resolve())
        mid->GetTransform()->SetEulerAngles(0.0f, 0.0f, 0.0f);
    Show(MidImage(), true);
    SetMidBody(true);
}

void ShipRammingEffect::Update(float dt)
{
    if (!m_growing)
        return;
    GameObject* flash = m_flash.Resolve();
    Transform* t = flash ? flash->GetTransform() : nullptr;
    float s = (t ? t->GetScale().x : m_startEffStartScale) + m_startEffScaleSpd * dt;
    // With the defaults at 60 frames a second the scale goes 0.01, 8.34, 16.68, 25.01, so the
    // third update ends the growth and the scale is set to exactly 25.
    if (s >= m_startEffEndScale) {
        m_growing = 0;
        Show(StartImage(), false);
        ShowMidEffect();
        s = m_startEffEndScale;
    }
    if (t)
        t->SetScale({s, s, s});
    if (Renderer* image = StartImage()) {
        Color colour = image->GetColor();
        colour.a = std::max(colour.a - m_fadeRate * dt, 0.0f);
        image->SetColor(colour);
    }
}
