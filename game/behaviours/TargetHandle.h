#pragma once
// Transform handles for the behaviours that are given their target (or the transform they move)
// by code.
#include "game/Gameplay.h"

// True with out set when the handle resolves to an alive object with a Transform; false with out
// untouched otherwise.
inline bool TransformOfObject(const ObjectHandle& object, CompHandle<Transform>& out)
{
    const GameObject* o = object.Resolve();
    const Transform* t = o ? o->GetTransform() : nullptr;
    if (!t)
        return false;
    out = CompHandle<Transform>::FromComponent(t);
    return true;
}

// The transform while it is in use: a transform handle alone still resolves after its object is
// destroyed, until the pool gives the record out again.
inline Transform* LiveTransform(const CompHandle<Transform>& handle)
{
    Transform* t = handle.Get();
    return t && t->m_inUse ? t : nullptr;
}
