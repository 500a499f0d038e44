/*
 * Looks the named object up afresh on each call, collects the Transforms below it and writes the
 * colour straight into each Renderer's material. Nothing is cached, so objects added since the
 * last call are painted too.
 */
#include "game/effects/SetAllRenderSameColor.h"

#include <vector>

void SetAllRenderSameColor::RegisterProperties()
{
    AddProperty<&SetAllRenderSameColor::m_sameColor>("SameColor");
    AddProperty<&SetAllRenderSameColor::m_parentName>("ParentName");
}

TW_REGISTER_COMPONENT(SetAllRenderSameColor);

void SetAllRenderSameColor::ApplyColor()
{
    const GameObject* parent = FindObject(m_parentName.c_str());
    const Transform* top = parent ? parent->GetTransform() : nullptr;
    if (!top)
        return;
    std::vector<Transform*> below;
    top->CollectDescendants(below);
    for (const Transform* transform : below) {
        const GameObject* object = transform ? transform->GetGameObject() : nullptr;
        Renderer* renderer = object ? object->GetRenderer() : nullptr;
        if (!renderer)
            continue;
        Color& colour = renderer->m_material.colour;
        // SameColor's own alpha is ignored, so a half transparent part stays half transparent.
        colour = {m_sameColor.r, m_sameColor.g, m_sameColor.b, colour.a};
    }
}
