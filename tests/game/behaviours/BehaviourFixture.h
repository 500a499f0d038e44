#pragma once
// A running level with no objects of its own, for tests that build their objects by hand (or
// through the component registry, as a scene would) and step whole engine frames, so the
// behaviours meet the real transform, rigid-body and collision systems in the frame's own order.
#include <gtest/gtest.h>

#include <string>

#include "BehaviourScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision3D.h"
#include "engine/physics/RigidBody.h"
#include "support/Colliders.h"

class BehaviourFixture : public BehaviourScene {
protected:
    void SetUp() override { Load("# The test builds its objects itself.\n"); }

    Engine& engine() { return harness.engine(); }

    // A root object (or a child of parent) at a local position, turned by Euler angles in degrees.
    GameObject* Make(const char* name, const Vector3& position = {}, float yawDeg = 0.0f,
                     GameObject* parent = nullptr)
    {
        GameObject* o = engine().Scene().CreateObject(name);
        Transform* t = o->GetTransform();
        if (parent)
            t->SetParentObject(parent);
        t->SetPosition(position);
        t->SetEulerAnglesDeg(0.0f, yawDeg, 0.0f);
        engine().Transforms().Update();
        return o;
    }
    // A gravity-free body moving at a world velocity.
    RigidBody* AddBody(GameObject* o, const Vector3& worldVelocity = {})
    {
        RigidBody* b = o->AddEngineComponent<RigidBody>();
        b->SetGravityEnabled(false);
        b->SetRelativeVelocity(worldVelocity);
        return b;
    }
    Collision3D* AddSphere(GameObject* o, float radius, int32_t layer = 0)
    {
        return AddSphereCollider(o, radius, layer);
    }
    Collision3D* AddBox(GameObject* o, const Vector3& half, int32_t layer = 0)
    {
        return AddBoxCollider(o, half, layer);
    }

    // Moves an object between frames, its world matrix refreshed so that the next frame's
    // collision pass already sees it there.
    void Place(GameObject* o, const Vector3& position)
    {
        o->GetTransform()->SetPosition(position);
        engine().Transforms().Update();
    }

    static Vector3 WorldPosition(GameObject* o) { return o->GetTransform()->GetWorldPosition(); }
    // The world forward axis as the last frame left it.
    static Vector3 WorldForward(const GameObject* o)
    {
        const Matrix4x4& m = o->GetTransform()->GetWorldMatrix();
        return m.TransformVector({0.0f, 0.0f, 1.0f}).Normalized();
    }

};

inline void ExpectNear(const Vector3& v, const Vector3& w, float tol = 1e-4f, const std::string& what = "")
{
    EXPECT_NEAR(v.x, w.x, tol) << what;
    EXPECT_NEAR(v.y, w.y, tol) << what;
    EXPECT_NEAR(v.z, w.z, tol) << what;
}
