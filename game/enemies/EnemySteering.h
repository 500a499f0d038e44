#pragma once
// What the enemy movers share. An enemy ship is steered through its move target: a descendant
// object named "MoveTarget" that a mover places in the world each frame, which the ship's
// LockOntoTarget turns it toward while its rigid body carries it forward along its own heading.
#include "game/Gameplay.h"
#include "game/behaviours/TargetHandle.h"

inline constexpr const char* kMoveTargetName = "MoveTarget";

// The first object named "MoveTarget" below from (from itself included, depth first); null when
// there is none.
inline Transform* FindMoveTarget(const Transform* from)
{
    TransformSystem* transforms = TransformSystem::Instance();
    return from && transforms ? transforms->FindByName(from, kMoveTargetName) : nullptr;
}

inline CompHandle<Transform> HandleOf(const Transform* t) { return CompHandle<Transform>::FromComponent(t); }

// Squared distance between two transforms' world positions as the last transform pass left them.
inline float CachedDistanceSq(const Transform& a, const Transform& b)
{
    const Vector3 d = a.GetWorldPositionCached() - b.GetWorldPositionCached();
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// A gameplay component found by its registered type name on an object, for the partners that are
// named by type only; null when the object has none.
inline LogicComponent* LogicByName(const GameObject* object, const char* typeName)
{
    return object ? object->GetLogicComponent(HashName(typeName)) : nullptr;
}

// The orbiting mover that Enemy_BasicShip switches on and FlowField nudges, by its type name.
inline constexpr const char* kEnemyOrbitTypeName = "EnemyOrbit";

// Destroys the object of a move target that its mover detached from the ship (so the ship's own
// destruction does not reach it), unless it is the ship's own object or already on its way out.
inline void DestroyDetachedMoveTarget(const CompHandle<Transform>& moveTarget, const GameObject* ship)
{
    Transform* t = LiveTransform(moveTarget);
    GameObject* object = t ? t->GetGameObject() : nullptr;
    if (object && object != ship && object->m_alive && !object->IsDestroyQueued())
        object->Destroy();
}
