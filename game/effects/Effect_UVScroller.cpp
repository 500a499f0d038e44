/*
 * Keeps no scroll position of its own: each update reads the offset back from the Renderer,
 * advances it and writes it again.
 */
#include "game/effects/Effect_UVScroller.h"

#include <cmath>

void Effect_UVScroller::RegisterProperties()
{
    AddProperty<&Effect_UVScroller::m_scrollAmount>("ScrollAmount");
}

TW_REGISTER_COMPONENT(Effect_UVScroller);

void Effect_UVScroller::Start()
{
    const GameObject* own = GetGameObject();
    m_renderer = CompHandle<Renderer>(own ? own->GetRenderer() : nullptr);
}

Vector2 Effect_UVScroller::Scrolled(const Vector2& offset, const Vector2& amount, float dt)
{
    const float u = offset.x + amount.x * dt;
    const float v = offset.y + amount.y * dt;
    // Floor rather than truncation keeps a backward scroll in range: 0.1 moved by -0.3 is -0.2,
    // whose floor is -1, which gives 0.8.
    return {u - std::floor(u), v - std::floor(v)};
}

void Effect_UVScroller::Update(float dt)
{
    if (Renderer* renderer = m_renderer.Get())
        renderer->SetUV1(Scrolled(renderer->GetUV1(), m_scrollAmount, dt));
}
