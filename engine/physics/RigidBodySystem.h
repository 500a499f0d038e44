#pragma once
// The rigid-body system (system-table row 8): the pool of rigid bodies (reserved to 5000 records)
// and the world gravity they fall under. The engine calls the two passes in the running frame,
// unless the system is paused.
#include <cstdint>

#include "engine/core/System.h"
#include "engine/physics/RigidBody.h"

class RigidBodySystem : public System<RigidBodySystem, RigidBody> {
public:
    static constexpr float kDefaultGravity = -49.0f;

    RigidBodySystem();
    ~RigidBodySystem() override;

    // A body for owner: the last freed index is reused, else a record is appended; the record is
    // stamped (generation + 1, in use, Active, index) and initialised for the owner.
    RigidBody* AddComponent(int32_t owner = -1);
    // Row Remove: clears the in-use and Active bytes and frees the index (nothing for an index
    // outside the pool or one already free).
    void Remove(int32_t index);
    // The record at index (in use or not); null outside the pool.
    RigidBody* Get(int32_t index) { return GetRecord(index); }
    // Row Clear (level unload): drops every record and the free indices.
    void Clear();

    // The two passes over every in-use and Active body, in pool order.
    void ApplyVelocity(float dt);
    void ApplyForces(float dt);

    // The world y component of gravity (-49 from construction).
    float GetGravity() const { return m_gravity; }

    // Counts the bodies added, removed and cleared: while it stands, every object keeps the body
    // (or the lack of one) it had.
    uint32_t Changes() const { return m_changes; }

private:
    float m_gravity = kDefaultGravity;
    uint32_t m_changes = 0;
};
