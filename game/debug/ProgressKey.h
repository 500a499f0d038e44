#pragma once
// A debug component for seeing a progress bar by hand: each press of its binding takes Step off
// the named bar's fraction (from empty it goes back to full) and makes the bar flicker as after
// damage. With FillRate above 0 the fraction also grows by that much a second, showing the bar's
// regeneration colour while it rises, and starts again from empty once full.
#include "game/Gameplay.h"
#include "game/menus/UIBarProgress.h"

class ProgressKey : public GameComponent<ProgressKey, "ProgressKey"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    ComponentRef<UIBarProgress> m_bar;
    InputBinding m_key;
    float m_step = 0.2f;
    float m_fillRate = 0.0f;
};
