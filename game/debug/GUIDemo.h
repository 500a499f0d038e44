#pragma once
// A debug component for seeing the GUI by hand: gives a GUI button a hover area of its pixel size,
// tints it while the cursor is over it, and sweeps a progress bar between empty and full. Both
// are named objects, found once and kept.
#include "game/Gameplay.h"

class GUIDemo : public GameComponent<GUIDemo, "GUIDemo"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    ComponentRef<GUIButtonComp> m_button;
    ComponentRef<GenericProgressBar> m_progressBar;
    Color m_idleColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_hoverColor{1.0f, 0.8f, 0.2f, 1.0f};
    float m_sweepSpeed = 0.5f;  // full sweeps per second

private:
    float m_time = 0.0f;
};
