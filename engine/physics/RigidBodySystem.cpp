/*
 * Keeps the pool of bodies and its change counter in step: adding, removing and clearing each bump
 * the counter, and the two passes hand dt to the bodies.
 */
#include "engine/physics/RigidBodySystem.h"

RigidBodySystem::RigidBodySystem()
{
    RegisterSystemRow(this, kTypeRigidBody);
}

RigidBodySystem::~RigidBodySystem()
{
    ClearSystemRow(kTypeRigidBody, this);
}

RigidBody* RigidBodySystem::AddComponent(int32_t owner)
{
    RigidBody* body = AddRecord();
    body->Init(owner);
    ++m_changes;
    return body;
}

void RigidBodySystem::Remove(int32_t index)
{
    RigidBody* body = GetRecord(index);
    // An index already free must not be freed twice, nor count as a change.
    if (!body || !body->m_inUse)
        return;
    body->m_active = 0;
    FreeRecord(index);
    ++m_changes;
}

void RigidBodySystem::Clear()
{
    ClearRecords();
    ++m_changes;
}

void RigidBodySystem::ApplyVelocity(float dt)
{
    ForEachUpdatable([dt](RigidBody& body) { body.ApplyVelocity(dt); });
}

void RigidBodySystem::ApplyForces(float dt)
{
    ForEachUpdatable([dt](RigidBody& body) { body.ApplyForces(dt); });
}
