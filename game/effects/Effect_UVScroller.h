#pragma once
// Scrolls its object's Renderer's texture offset "UV1" by ScrollAmount per second, each
// coordinate kept in [0, 1) (the texture repeats, so the wrap does not show).
#include "game/Gameplay.h"

class Effect_UVScroller : public GameComponent<Effect_UVScroller, "Effect_UVScroller"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // offset + amount x dt, each coordinate reduced to its fractional part (value - floor).
    static Vector2 Scrolled(const Vector2& offset, const Vector2& amount, float dt);

    Vector2 m_scrollAmount{};

private:
    CompHandle<Renderer> m_renderer;
};
