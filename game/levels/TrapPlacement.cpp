/*
 * Caches handles to the trap's own Transform and Renderer at Start and shows the highlight through
 * the cached Renderer.
 */
#include "game/levels/TrapPlacement.h"

void TrapPlacement::RegisterProperties() { AddProperty<&TrapPlacement::m_trapType>("TrapType"); }

TW_REGISTER_COMPONENT(TrapPlacement);

void TrapPlacement::Start()
{
    m_transform = CompHandle<Transform>(GetTransform());
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
}

void TrapPlacement::SetHighlighted(bool lit)
{
    // The flag is kept even when there is no Renderer to show it.
    m_highlighted = lit;
    if (Renderer* renderer = m_renderer.Get())
        renderer->SetBlendState(lit ? kLitBlendState : kUnlitBlendState);
}
