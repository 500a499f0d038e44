#pragma once
// An ambient fish that shows and hides in turn around an anchor, its parent object: visible for
// AppearDuration seconds, hidden for DisappearDuration, starting in the visible phase. Start makes
// the anchor a root (it moves freely from then on) and switches the fish's Renderer off. Each
// phase change fades the fish through its Effect_RendererFade: out when the visible phase ends, in
// when the hidden one ends. At the end of a hidden phase, when "PlayerShip" is farther than
// RelocationRange from the anchor, the anchor moves 200 units ahead of the ship (along the ship's
// forward axis), so that the fish keep turning up round a ship that sails on.
//
// The Renderer is switched on as a fade-in starts and off again once a fade-out is through, so
// the fades show and a hidden fish costs no draw. (The first visible phase comes with no fade-in:
// the fish first shows after one visible and one hidden phase.)
// Without a fade component the fish never shows; on a root object it has no anchor and never
// moves.
#include "game/Gameplay.h"

class Effect_RendererFade;

class Effect_Fish : public GameComponent<Effect_Fish, "Effect_Fish"> {
public:
    static constexpr float kRelocationAhead = 200.0f;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool IsVisible() const { return m_visible; }
    float PhaseTimer() const { return m_timer; }

    float m_appearDuration = 5.0f;
    float m_disappearDuration = 10.0f;
    float m_relocationRange = 200.0f;

private:
    void Relocate() const;

    CompHandle<Effect_RendererFade> m_fade;
    CompHandle<Renderer> m_renderer;
    CompHandle<Transform> m_anchor;
    ComponentRef<Transform> m_ship{"PlayerShip"};
    float m_timer = 0.0f;
    bool m_visible = true;
};
