#pragma once
// Colliders that tests attach to objects they build by hand: a sphere of a radius or a box of
// half-extents, centred on the object, on a collision layer.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/physics/Collision3D.h"

inline Collision3D* AddSphereCollider(GameObject* o, float radius, int32_t layer = 0)
{
    Collision3D* c = o->AddEngineComponent<Collision3D>();
    c->SetType(kColliderSphere);
    c->SetDimensions(radius, radius, radius);
    c->SetMaskLayer(layer);
    return c;
}

inline Collision3D* AddBoxCollider(GameObject* o, const Vector3& half, int32_t layer = 0)
{
    Collision3D* c = o->AddEngineComponent<Collision3D>();
    c->SetBox(half, {});
    c->SetMaskLayer(layer);
    return c;
}
