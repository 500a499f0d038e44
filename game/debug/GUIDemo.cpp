#include "game/debug/GUIDemo.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIButtonComp.h"
#include "engine/gui/GenericProgressBar.h"

void GUIDemo::RegisterProperties()
{
    AddProperty<&GUIDemo::m_button>("Button");
    AddProperty<&GUIDemo::m_progressBar>("ProgressBar");
    AddProperty<&GUIDemo::m_idleColor>("IdleColor");
    AddProperty<&GUIDemo::m_hoverColor>("HoverColor");
    AddProperty<&GUIDemo::m_sweepSpeed>("SweepSpeed");
}

TW_REGISTER_COMPONENT(GUIDemo);

GameObject* GUIDemo::Find(ObjectHandle& handle, const std::string& name)
{
    GameObject* object = handle.Resolve();
    if (!object) {
        object = FindGameObject(name.c_str());
        handle = ObjectHandle(object);
    }
    return object;
}

void GUIDemo::Update(float dt)
{
    m_time += dt;
    if (GameObject* object = Find(m_buttonObject, m_button)) {
        auto* comp = static_cast<GUIButtonComp*>(object->GetLogicComponent(GUIButtonComp::TypeId()));
        if (GUIButton* button = comp ? comp->Button() : nullptr) {
            // The button's hover area is its size on the screen in pixels.
            button->colliderWidth = button->pixelScale.x;
            button->colliderHeight = button->pixelScale.y;
            const bool over = button->hoverState == kGUIHoverEntered || button->hoverState == kGUIHoverInside;
            comp->SetColor(over ? m_hoverColor : m_idleColor);
        }
    }
    if (GameObject* object = Find(m_barObject, m_progressBar)) {
        auto* bar = static_cast<GenericProgressBar*>(object->GetLogicComponent(GenericProgressBar::TypeId()));
        if (bar)
            bar->progress = 0.5f + 0.5f * std::sin(6.2831855f * m_sweepSpeed * m_time);
    }
}
