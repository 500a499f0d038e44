#pragma once
// Enemy ships built by hand on the running headless engine: a ship with its move target, its
// LockOntoTarget and a gravity-free body, turned by a yaw in degrees so that every mover also
// runs with its body turned a quarter, where a wrong frame shows.
#include <gtest/gtest.h>

#include "engine/physics/Collision3DSystem.h"
#include "game/behaviours/BehaviourFixture.h"
#include "game/behaviours/LockOntoTarget.h"

class EnemyFixture : public BehaviourFixture {
protected:
    // A ship at position facing yawDeg, with a "MoveTarget" child 5 ahead, a LockOntoTarget that
    // turns only about its vertical axis, and a body moving forward at speed (body frame).
    GameObject* MakeShip(const char* name, const Vector3& position, float yawDeg, float speed = 0.0f)
    {
        GameObject* ship = Make(name, position, yawDeg);
        moveTarget = Make("MoveTarget", {0, 0, 5}, 0.0f, ship);
        body = AddBody(ship);
        body->SetVelocity({0.0f, 0.0f, speed});
        lock = ship->AddComponent<LockOntoTarget>();
        lock->SetRotateXAxis(false);
        lock->m_turnSpeedY = 3.0f;
        return ship;
    }
    static void EnablePair(int32_t a, int32_t b) { Collision3DSystem::Instance()->EnableLayerPair(a, b); }

    GameObject* moveTarget = nullptr;
    RigidBody* body = nullptr;
    LockOntoTarget* lock = nullptr;
};
