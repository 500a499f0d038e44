// Colliders against the real renderer and camera: fitting to a built-in mesh's bounds, and the
// pick ray from the cursor through the current camera, on a headless GL device.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/models/Primitives.h"
#include "engine/graphics/render/Renderer.h"
#include "support/EngineHarness.h"

namespace {

class PhysicsGraphicsTest : public ::testing::Test {
protected:
    PhysicsGraphicsTest() : harness(MakeOptions()) {}
    static EngineHarness::Options MakeOptions()
    {
        EngineHarness::Options options;
        options.window = true;
        options.width = 160;
        options.height = 120;
        return options;
    }
    GameObject* Make(const char* name, const Vector3& position)
    {
        GameObject* o = harness.engine().Scene().CreateObject(name);
        o->GetTransform()->SetPosition(position);
        harness.engine().Transforms().Update();
        return o;
    }
    EngineHarness harness;
};

TEST_F(PhysicsGraphicsTest, ColliderFitsTheRenderersMeshPart)
{
    if (!harness.Ok())
        GTEST_SKIP() << "no GL context on this machine";
    harness.Step();  // level start: the built-in meshes
    const MeshHandle sphere = BuiltInMeshHandle(BuiltInMesh::Sphere);
    ASSERT_TRUE(sphere.IsValid());
    Vector3 half, centre;
    ASSERT_TRUE(GraphicsMgr::Instance().resources->modelRows.GetBounds(sphere, half, centre));

    GameObject* o = Make("ball", {});
    Renderer* r = o->AddRenderer();
    ASSERT_NE(r, nullptr);
    r->m_mesh = sphere;
    Collision3D* c = o->AddEngineComponent<Collision3D>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetType(), kColliderBox);
    auto fitted = [](float e) { return e * e < 0.25f ? (e < 0 ? -0.5f : 0.5f) : e; };
    EXPECT_FLOAT_EQ(c->GetDimensions().x, fitted(half.x));
    EXPECT_FLOAT_EQ(c->GetDimensions().y, fitted(half.y));
    EXPECT_FLOAT_EQ(c->GetDimensions().z, fitted(half.z));
    EXPECT_EQ(c->GetOffset(), centre);

    // A renderer without a mesh leaves the collider's shape as constructed.
    GameObject* bare = Make("bare", {});
    bare->AddRenderer();
    Collision3D* b = bare->AddEngineComponent<Collision3D>();
    EXPECT_EQ(b->GetDimensions(), (Vector3{0, 0, 0}));
}

TEST_F(PhysicsGraphicsTest, CursorPicksThroughTheCurrentCamera)
{
    if (!harness.Ok())
        GTEST_SKIP() << "no GL context on this machine";
    harness.Step();  // level start
    GameObject* eye = Make("eye", {0, 0, -10});
    ASSERT_NE(eye->AddEngineComponent<Camera>(), nullptr);
    GameObject* target = Make("target", {0, 0, 0});
    Collision3D* c = target->AddEngineComponent<Collision3D>();
    c->SetType(kColliderSphere);
    c->SetDimensions(1, 1, 1);
    c->SetRaycastable(true);

    CursorPosition& cursor = harness.input().cursor;
    cursor = {80, 60, 160, 120};  // the middle of the window
    harness.Step(2);              // the camera's view is taken after the collision pass
    Collision3DSystem& collisions = harness.engine().Collisions();
    ASSERT_TRUE(collisions.HasPickRay());
    EXPECT_EQ(collisions.GetPickedObject(), target);
    const float nearZ = eye->GetCamera()->GetNearClip();
    EXPECT_NEAR(collisions.GetPickDistance(), 9.0f - nearZ, 1e-3f);

    cursor = {2, 2, 160, 120};  // a corner: nothing there
    harness.Step();
    EXPECT_EQ(collisions.GetPickedObject(), nullptr);
    EXPECT_EQ(collisions.GetPickDistance(), -1.0f);
}

}  // namespace
