#pragma once
// A progress bar on the GUI image of the same object. SetProgress shows a fraction from 0 to 1:
// the image shrinks along one axis (x when ScaleByX, else y) in proportion, and its centre moves
// from halfway between MinPos and MaxPos (full) to MinPos (empty), so the edge at MinPos stays in
// place. After damage the bar flickers between FlickerColor and NormalColor while flicker time
// runs down; a heal shows RegenColor for one frame. The ship's core writes the three public
// fields below directly.
#include "game/Gameplay.h"

class UIBarProgress : public GameComponent<UIBarProgress, "UIBarProgress"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Not clamped: callers pass values from 0 to 1.
    void SetProgress(float fraction);
    float Progress() const { return m_fraction; }

    bool m_scaleByX = true;
    float m_minPos = 0.26f;
    float m_maxPos = 0.74f;
    Color m_normalColor{};
    Color m_flickerColor{};
    Color m_regenColor{};

    // Written by the ship's core: a heal to show, and the flicker after damage.
    bool m_regenPending = false;
    float m_flickerTimeLeft = 0.0f;
    float m_flickerPeriod = 0.1f;

private:
    Vector2 m_startScale{};
    Vector2 m_startPosition{};
    float m_fraction = 1.0f;
};
