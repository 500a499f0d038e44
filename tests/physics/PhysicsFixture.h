/*
 * Gives each test a scene and four systems of its own, with the scene published through
 * SetSceneMgr for as long as the test lives. Tests build objects with Make and the Add helpers,
 * then either call single passes on the systems or let RunFrame drive the shared frame steps.
 * Recorders append to one log that outlives the fixture, so the constructor empties it and TakeLog
 * drains it. Teardown clears the scene and systems before the scene pointer is withdrawn.
 */
#pragma once
// A headless physics scene: the scene manager, transforms, logic, rigid bodies and colliders, with
// the running frame's physics steps in the engine's order, and a gameplay component that records
// its collision calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/physics/Collision3D.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBodySystem.h"
#include "engine/runtime/FrameSteps.h"
#include "support/AttachLogic.h"
#include "support/Colliders.h"

// Being an inline function with a local static, this yields the same vector in every source file
// that includes the header.
inline std::vector<std::string>& CollisionLog()
{
    static std::vector<std::string> log;
    return log;
}

// Logs "<name>.Enter(<other object's name>)" and the like.
class CollisionRecorder : public LogicComponent {
public:
    // All recorders carry the same fixed type id, so m_name is what tells their entries apart.
    explicit CollisionRecorder(std::string name) : m_name(std::move(name)) { m_typeId = 0x5EC0DE; }

    void OnCollisionEnter(Collision3D* other) override { Record("Enter", other); }
    void OnCollisionStay(Collision3D* other) override { Record("Stay", other); }
    void OnCollisionExit(Collision3D* other) override { Record("Exit", other); }

private:
    // A null collider, or one without an object, is logged as "?", so a recorder named "a" would
    // write "a.Enter(?)".
    void Record(const char* call, Collision3D* other)
    {
        const GameObject* o = other ? other->GetGameObject() : nullptr;
        CollisionLog().push_back(m_name + "." + call + "(" + (o ? o->m_name : std::string("?")) + ")");
    }
    std::string m_name;
};

// The tolerance is absolute and applies to each component. Near 10 adjacent floats lie about 1e-6
// apart, so 1e-5 leaves room for some ten rounding steps. Failures are reported here, so a caller
// that loops needs SCOPED_TRACE to show which case failed.
inline void ExpectVec(const Vector3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

inline void ExpectVec(const Vector3& v, const Vector3& w, float tol = 1e-5f)
{
    ExpectVec(v, w.x, w.y, w.z, tol);
}

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture()
    {
        ComponentTypeRegistry::RegisterAllProperties();
        CollisionLog().clear();
        SetSceneMgr(&scene);
        collisions.Start();
    }
    ~PhysicsFixture() override
    {
        // The providers are set through free functions, not on a member, so one installed by a
        // test would otherwise outlast it.
        SetMeshBoundsProvider(nullptr);
        SetPickViewProvider(nullptr);
        scene.Clear();
        collisions.Clear();
        bodies.Clear();
        transforms.Clear();
        logic.Clear();
        SetSceneMgr(nullptr);
    }

    GameObject* Make(const char* name, const Vector3& position = {}, const Vector3& eulerDeg = {})
    {
        GameObject* o = scene.CreateObject(name);
        Transform* t = o->GetTransform();
        t->SetPosition(position);
        t->SetEulerAnglesDeg(eulerDeg.x, eulerDeg.y, eulerDeg.z);
        // Brings the cached world values up to date, so a test can use them before any frame has
        // run.
        transforms.Update();
        return o;
    }
    Collision3D* AddSphere(GameObject* o, float radius, int32_t layer = 0)
    {
        return AddSphereCollider(o, radius, layer);
    }
    Collision3D* AddBox(GameObject* o, const Vector3& half, int32_t layer = 0)
    {
        return AddBoxCollider(o, half, layer);
    }
    // The velocity is in the body's own frame. Gravity is off unless asked for, although a fresh
    // RigidBody has it on.
    RigidBody* AddBody(GameObject* o, const Vector3& velocity = {}, bool gravity = false)
    {
        RigidBody* b = o->AddEngineComponent<RigidBody>();
        b->SetVelocity(velocity);
        b->SetGravityEnabled(gravity);
        return b;
    }
    CollisionRecorder* AddRecorder(GameObject* o, const std::string& name)
    {
        return AttachLogic(logic, o, new CollisionRecorder(name));
    }
    // The physics part of a running frame, as the engine runs it.
    void RunFrame(float dt = 0.016f)
    {
        const FrameSystems systems{.scene = &scene,
                                   .logic = &logic,
                                   .collisions = &collisions,
                                   .bodies = &bodies,
                                   .transforms = &transforms};
        RunUpdateSteps(systems, dt);
        RunEndOfFrame(systems);
    }
    // Level unload and the next level start.
    void RestartLevel()
    {
        // The clears run in the destructor's order, but the scene stays published. Treat object
        // and component pointers taken earlier as invalid; the collision log is kept.
        scene.Clear();
        collisions.Clear();
        bodies.Clear();
        transforms.Clear();
        logic.Clear();
        collisions.Start();
    }
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> out;
        // The swap leaves the shared log empty, so each call returns only what was recorded since
        // the last one.
        out.swap(CollisionLog());
        return out;
    }
    // Sets a property by name from text, as the scene reader does.
    static void SetProperty(Component& c, const char* name, const std::string& text)
    {
        Serializable* s = nullptr;
        c.GetSerializable(s);
        // A fatal failure returns from this helper only; the calling test carries on with the
        // property unset.
        ASSERT_NE(s, nullptr);
        std::stringstream scratch;
        for (int i = 0; i < s->PropertyCount(); ++i) {
            if (std::string(s->PropertyName(i)) == name) {
                s->ReadProperty(i, text, scratch);
                return;
            }
        }
        FAIL() << "no property " << name;
    }
    static std::string GetProperty(Component& c, const char* name)
    {
        // A null Serializable skips the loop and ends in the same failure as an unknown name. The
        // function returns a value, so it cannot use ASSERT and gives back an empty string
        // instead.
        Serializable* s = nullptr;
        c.GetSerializable(s);
        std::stringstream scratch;
        std::string out;
        for (int i = 0; s && i < s->PropertyCount(); ++i) {
            if (std::string(s->PropertyName(i)) == name) {
                s->WriteProperty(i, out, scratch);
                return out;
            }
        }
        ADD_FAILURE() << "no property " << name;
        return out;
    }

    // Declared first and therefore destroyed last, after the systems.
    SceneMgr scene;
    TransformSystem transforms;
    LogicSystem logic;
    RigidBodySystem bodies;
    Collision3DSystem collisions;
};
