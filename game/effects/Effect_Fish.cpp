/*
 * Shows and hides the fish with one timer that both phases share and set back to 0 at each change.
 * Start gathers the handles that Update and Relocate use. Update starts the fades, and reads the
 * fade component's mode to learn when the Renderer can be switched off.
 */
#include "game/effects/Effect_Fish.h"

#include "game/effects/Effect_RendererFade.h"

void Effect_Fish::RegisterProperties()
{
    AddProperty<&Effect_Fish::m_appearDuration>("AppearDuration");
    AddProperty<&Effect_Fish::m_disappearDuration>("DisappearDuration");
    AddProperty<&Effect_Fish::m_relocationRange>("RelocationRange");
}

TW_REGISTER_COMPONENT(Effect_Fish);

void Effect_Fish::Start()
{
    m_fade = CompHandle<Effect_RendererFade>(GetComponent<Effect_RendererFade>());
    const Transform* own = GetTransform();
    Transform* anchor = own ? own->GetParent() : nullptr;
    m_anchor = CompHandle<Transform>(anchor);
    if (anchor)
        anchor->SetParent(nullptr);
    Renderer* renderer = GetComponent<Renderer>();
    m_renderer = CompHandle<Renderer>(renderer);
    if (renderer)
        renderer->SetActive(false);
}

void Effect_Fish::Update(float dt)
{
    m_timer += dt;
    Effect_RendererFade* fade = m_fade.Get();
    Renderer* renderer = m_renderer.Get();
    if (m_visible) {
        if (m_timer >= m_appearDuration) {
            m_visible = false;
            if (fade)
                fade->StartFadeOut();
            m_timer = 0.0f;
        }
        return;
    }
    // This is tested in each hidden update, because the fade-out begun at the phase change needs
    // the Renderer on until its mode is idle again. Without a fade component the Renderer goes off
    // at once.
    if (renderer && renderer->IsActive() && (!fade || fade->m_mode == Effect_RendererFade::kIdle))
        renderer->SetActive(false);
    if (m_timer >= m_disappearDuration) {
        // The anchor moves before the fade-in starts, so the fish comes up at its new place.
        Relocate();
        m_visible = true;
        if (fade) {
            fade->StartFadeIn();
            if (renderer)
                renderer->SetActive(true);
        }
        m_timer = 0.0f;
    }
}

void Effect_Fish::Relocate() const
{
    Transform* anchor = m_anchor.Get();
    Transform* ship = m_ship.Get();
    if (!anchor || !ship)
        return;
    const Vector3 shipPosition = ship->GetWorldPosition();
    const Vector3 offset = shipPosition - anchor->GetWorldPosition();
    // Squares are compared, which needs no root: at a range of 200 an offset of (150, 0, 150)
    // gives 45000 against 40000, so the anchor moves.
    if (offset.LengthSquared() > m_relocationRange * m_relocationRange) {
        anchor->SetWorldPosition(shipPosition + ship->GetForward() * kRelocationAhead);
    }
}
