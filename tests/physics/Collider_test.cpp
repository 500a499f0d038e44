// Colliders: fitting to the renderer, shape setters and their text forms, world shape queries,
// layer membership and the contact list's own bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace {

class ColliderTest : public PhysicsFixture {};

// A fake renderer table: object index -> bounds.
struct FakeBounds {
    int32_t object = -1;
    RendererBoundsResult result = RendererBoundsResult::NoRenderer;
    Vector3 half, centre;
};
FakeBounds g_fake;

RendererBoundsResult FakeProvider(int32_t object, Vector3& half, Vector3& centre)
{
    if (object != g_fake.object)
        return RendererBoundsResult::NoRenderer;
    if (g_fake.result == RendererBoundsResult::Bounds) {
        half = g_fake.half;
        centre = g_fake.centre;
    }
    return g_fake.result;
}

TEST_F(ColliderTest, FitsToTheRenderersMeshBounds)
{
    // No renderer: a unit box at the origin, layer 0, not raycastable.
    GameObject* plain = Make("plain");
    Collision3D* c = plain->AddEngineComponent<Collision3D>();
    EXPECT_EQ(c->GetType(), kColliderBox);
    ExpectVec(c->GetDimensions(), 0.5f, 0.5f, 0.5f);
    ExpectVec(c->GetOffset(), 0, 0, 0);
    EXPECT_EQ(c->GetMaskLayer(), 0);
    EXPECT_FALSE(c->IsRaycastable());
    ASSERT_EQ(collisions.LayerColliders(0).size(), 1u);
    EXPECT_EQ(collisions.LayerColliders(0)[0], c->m_index);
    ASSERT_EQ(c->Corners().size(), 8u);
    ExpectVec(c->Corners()[0], 0.5f, 0.5f, 0.5f);
    ExpectVec(c->Corners()[4], -0.5f, -0.5f, -0.5f);

    // Small extents grow to 0.5 keeping their sign.
    SetMeshBoundsProvider(&FakeProvider);
    GameObject* mesh = Make("mesh");
    g_fake = {mesh->m_index, RendererBoundsResult::Bounds, {0.2f, 3, -0.1f}, {0, 1, 0}};
    Collision3D* fitted = mesh->AddEngineComponent<Collision3D>();
    EXPECT_EQ(fitted->GetType(), kColliderBox);
    ExpectVec(fitted->GetDimensions(), 0.5f, 3, -0.5f);
    ExpectVec(fitted->GetOffset(), 0, 1, 0);

    // A renderer without a mesh leaves the constructed shape.
    GameObject* empty = Make("empty");
    g_fake = {empty->m_index, RendererBoundsResult::NoMesh, {}, {}};
    Collision3D* untouched = empty->AddEngineComponent<Collision3D>();
    EXPECT_EQ(untouched->GetType(), kColliderBox);
    ExpectVec(untouched->GetDimensions(), 0, 0, 0);
    ASSERT_EQ(untouched->Corners().size(), 8u);
}

TEST_F(ColliderTest, TypeAndDimensionSetters)
{
    GameObject* o = Make("shape");
    Collision3D* c = o->AddEngineComponent<Collision3D>();
    // "Type" text outside 0 and 1 reads as a box; 2 from code changes nothing.
    for (const char* text : {"7", "-1"}) {
        SetProperty(*c, "Type", "0");
        ASSERT_EQ(c->GetType(), kColliderSphere);
        SetProperty(*c, "Type", text);
        EXPECT_EQ(c->GetType(), kColliderBox) << text;
    }
    c->SetType(2);
    EXPECT_EQ(c->GetType(), kColliderBox);
    SetProperty(*c, "Type", "nonsense");
    EXPECT_EQ(c->GetType(), kColliderBox);

    // Box (2, 3, 4) -> sphere (2, 2, 2) -> box keeps the cube of half-size 2.
    SetProperty(*c, "Dimensions", "2 3 4");
    ExpectVec(c->Corners()[0], 2, 3, 4);
    c->SetType(kColliderSphere);
    ExpectVec(c->GetDimensions(), 2, 2, 2);
    c->SetType(kColliderBox);
    ExpectVec(c->GetDimensions(), 2, 2, 2);
    ExpectVec(c->Corners()[0], 2, 2, 2);
    ExpectVec(c->Corners()[7], 2, -2, -2);

    c->SetType(kColliderSphere);
    c->SetDimensions(1, 2, 3);
    ExpectVec(c->GetDimensions(), 1, 1, 1);
    // Missing components read as 0.
    SetProperty(*c, "Offset", "1.5");
    ExpectVec(c->GetOffset(), 1.5f, 0, 0);
    SetProperty(*c, "Raycastable", "1");
    EXPECT_TRUE(c->IsRaycastable());
    EXPECT_EQ(GetProperty(*c, "Type"), "0");
    EXPECT_EQ(GetProperty(*c, "Dimensions"), "1 1 1");

    Serializable* s = nullptr;
    c->GetSerializable(s);
    const char* expected[] = {"Active", "Type", "Dimensions", "Offset", "MaskLayer", "Raycastable"};
    ASSERT_EQ(s->PropertyCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(s->PropertyName(i), expected[i]);
    EXPECT_EQ(s->PropertyType(1), 13);
}

TEST_F(ColliderTest, WorldShapeFollowsTheObject)
{
    GameObject* o = Make("scaled", {1, 2, 3});
    o->GetTransform()->SetScale({2, 7, 0.5f});
    transforms.Update();
    Collision3D* sphere = AddSphere(o, 1);
    EXPECT_FLOAT_EQ(sphere->GetWorldRadius(), 2.0f);
    sphere->SetOffset(1, 0, 0);
    ExpectVec(sphere->GetWorldCenter(), 3, 2, 3);
    ExpectVec(sphere->GetSurfacePoint(), 5, 2, 3);
    ExpectVec(sphere->Support({0, 0, 1}, {}), 3, 2, 5);
    // The sweep is taken only when it goes farther along the direction.
    ExpectVec(sphere->Support({0, 0, 1}, {0, 0, 1}), 3, 2, 6);
    ExpectVec(sphere->Support({0, 0, 1}, {0, 0, -1}), 3, 2, 5);

    GameObject* turned = Make("turned", {10, 0, 0}, {0, 0, 90});
    Collision3D* box = AddBox(turned, {2, 1, 1});
    // Turned a quarter about z, the long axis lies along world y.
    ExpectVec(box->Support({-1, 1, 1}, {}), 9, 2, 1);
    ExpectVec(box->GetSurfacePoint(), turned->GetTransform()->GetWorldMatrix().TransformPoint({-2, 1, 1}));
    EXPECT_NEAR(box->GetWorldBoundingRadius(), std::sqrt(6.0f), 1e-5f);
}

TEST_F(ColliderTest, MaskLayerMovesBetweenListsAndRefusesOutOfRange)
{
    GameObject* o = Make("layered");
    Collision3D* c = o->AddEngineComponent<Collision3D>();
    SetProperty(*c, "MaskLayer", "3");
    EXPECT_EQ(c->GetMaskLayer(), 3);
    EXPECT_EQ(collisions.LayerColliders(0)[0], -1);
    EXPECT_EQ(collisions.LayerFreeSlots(0).size(), 1u);
    ASSERT_EQ(collisions.LayerColliders(3).size(), 1u);
    c->SetMaskLayer(3);  // the same layer: nothing
    EXPECT_EQ(collisions.LayerColliders(3).size(), 1u);

    for (const char* text : {"16", "-1", "4294967295"}) {
        testing::internal::CaptureStderr();
        SetProperty(*c, "MaskLayer", text);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c->GetMaskLayer(), 3) << text;
        EXPECT_NE(err.find("layered"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    testing::internal::CaptureStderr();
    c->SetMaskLayer(-1);
    c->SetMaskLayer(16);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(c->GetMaskLayer(), 3);

    // A freed slot is reused by the next collider on that layer.
    GameObject* other = Make("other");
    Collision3D* d = other->AddEngineComponent<Collision3D>();
    EXPECT_EQ(collisions.LayerColliders(0).size(), 1u);
    EXPECT_EQ(collisions.LayerColliders(0)[0], d->m_index);

    // Removal takes the collider out of its list and frees the record.
    collisions.Remove(c->m_index);
    EXPECT_EQ(collisions.LayerColliders(3)[0], -1);
    EXPECT_FALSE(c->m_inUse);
    EXPECT_FALSE(c->m_active);
    collisions.Remove(c->m_index);  // twice: nothing
    collisions.Remove(9999);
    Collision3D* reused = collisions.AddComponent(o->m_index);
    EXPECT_EQ(reused->m_index, c->m_index);
    EXPECT_EQ(reused->GetMaskLayer(), 0);
    EXPECT_TRUE(reused->Contacts().empty());
}

TEST_F(ColliderTest, ContactEntriesAreReusedWithTheirPoint)
{
    GameObject* o = Make("listed");
    Collision3D* c = o->AddEngineComponent<Collision3D>();
    c->AddContact(c->m_index);  // its own index: nothing
    EXPECT_TRUE(c->Contacts().empty());
    c->AddContact(7);
    c->AddContact(8);
    ASSERT_EQ(c->Contacts().size(), 2u);
    EXPECT_EQ(c->Contacts()[0].state, kContactNew);
    ExpectVec(c->Contacts()[0].point, 0, 0, 0);
    c->SetContactPoint(7, {1, 2, 3});
    c->AddContact(7);
    EXPECT_EQ(c->Contacts()[0].state, kContactContinuing);

    // Entries naming colliders outside the pool are freed by the dispatch without a call.
    c->DispatchContacts();
    EXPECT_EQ(c->Contacts()[0].other, -1);
    EXPECT_EQ(c->Contacts()[1].other, -1);
    ASSERT_EQ(c->FreeContactSlots().size(), 2u);
    // The last freed entry is reused first and keeps its point.
    c->SetContactPoint(-1, {9, 9, 9});
    c->AddContact(5);
    EXPECT_EQ(c->Contacts()[1].other, 5);
    EXPECT_EQ(c->Contacts()[1].state, kContactNew);
    ExpectVec(c->Contacts()[1].point, 9, 9, 9);
    EXPECT_EQ(c->Contacts().size(), 2u);
}

}  // namespace
