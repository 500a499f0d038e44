/*
 * Each frame refreshes the button's hover area and colour from its present state and sets the bar
 * from a running clock. The two halves are independent: a target that is not found skips just its
 * own half.
 */
#include "game/debug/GUIDemo.h"

#include <cmath>

void GUIDemo::RegisterProperties()
{
    AddProperty<&GUIDemo::m_button>("Button");
    AddProperty<&GUIDemo::m_progressBar>("ProgressBar");
    AddProperty<&GUIDemo::m_idleColor>("IdleColor");
    AddProperty<&GUIDemo::m_hoverColor>("HoverColor");
    AddProperty<&GUIDemo::m_sweepSpeed>("SweepSpeed");
}

TW_REGISTER_COMPONENT(GUIDemo);

void GUIDemo::Update(float dt)
{
    m_time += dt;
    if (GUIButtonComp* comp = m_button.Get()) {
        if (GUIButton* button = comp->Button()) {
            // The button's hover area is its size on the screen in pixels.
            button->colliderWidth = button->pixelScale.x;
            // Copied every frame, so the hover area follows the button when its size on the screen
            // changes.
            button->colliderHeight = button->pixelScale.y;
            const bool over = button->hoverState == kGUIHoverEntered || button->hoverState == kGUIHoverInside;
            comp->SetColor(over ? m_hoverColor : m_idleColor);
        }
    }
    // The sine is moved from -1..1 to 0..1. At a SweepSpeed of 0.5 the bar starts half full, is
    // full after 0.5 s and empty after 1.5 s.
    if (GenericProgressBar* bar = m_progressBar.Get())
        bar->progress = 0.5f + 0.5f * std::sin(6.2831855f * m_sweepSpeed * m_time);
}
