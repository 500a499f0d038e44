#pragma once
// Tests build gameplay components by hand (classes the type registry does not know). This takes
// one into the logic system and, given an object, attaches it there as the object's factory path
// would.
#include "engine/core/GameObject.h"
#include "engine/core/LogicSystem.h"

template <class T>
T* AttachLogic(LogicSystem& logic, GameObject* object, T* component)
{
    logic.AddComponent(component);
    if (object) {
        component->m_owner = object->m_index;
        object->AttachLogicComponent(component);
    }
    return component;
}
