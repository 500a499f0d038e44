#include "engine/physics/RigidBodySystem.h"

namespace {

void RowRemove(void* system, int32_t index) { static_cast<RigidBodySystem*>(system)->Remove(index); }
Component* RowGet(void* system, int32_t index) { return static_cast<RigidBodySystem*>(system)->Get(index); }
void RowNothing(void*) {}
void RowClear(void* system) { static_cast<RigidBodySystem*>(system)->Clear(); }
void RowSetPaused(void* system, bool paused) { static_cast<RigidBodySystem*>(system)->SetPaused(paused); }

}  // namespace

RigidBodySystem::RigidBodySystem()
{
    RegisterSystemOps(this, &RowRemove, &RowGet, &RowNothing, &RowNothing, &RowNothing, &RowClear, &RowSetPaused,
                      kTypeRigidBody);
}

RigidBodySystem::~RigidBodySystem()
{
    ClearSystemOps(kTypeRigidBody, this);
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
