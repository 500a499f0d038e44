// Colliders: fitting to the renderer, shape setters and their text forms, world shape queries,
// layer membership and the contact list's own bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/ColliderShape.h"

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

// A box's support point is the first corner (in corner order) of the greatest dot product, as a
// walk that keeps the first strictly greater one finds it: ties along the axes and at a zero
// direction, zeros of both signs, and directions that are not finite (NaN: corner 0).
TEST_F(ColliderTest, BoxSupportIsTheFirstCornerOfTheGreatestDot)
{
    GameObject* turned = Make("turned", {1, -2, 3}, {0, 30, 0});
    Collision3D* box = AddBox(turned, {1, 0.5f, 2});
    GameObject* flat = Make("flat", {0, 0, 0});
    Collision3D* thin = AddBox(flat, {1, 0, 1});  // corners coincide in pairs
    transforms.Update();
    const float inf = INFINITY;
    const std::vector<Vector3> directions = {
        {1, 0, 0},  {-1, 0, 0}, {0, 1, 0},     {0, -1, 0},      {0, 0, 1},  {0, 0, -1}, {0, 0, 0},
        {-0.0f, 0, -0.0f},      {1, 1, 0},     {-1, 0, 1},      {0.3f, -0.7f, 0.2f},    {inf, 0, 0},
        {-inf, inf, 0},         {NAN, 0, 0},   {0, NAN, 1},     {1, 0, NAN}};
    for (Collision3D* c : {box, thin}) {
        ColliderShape shape;
        BuildColliderShape(*c, shape);
        ASSERT_EQ(shape.cornerCount, 8);
        for (const Vector3& d : directions) {
            auto dot = [&](int i) { return (shape.cornerX[i] * d.x + shape.cornerY[i] * d.y) + shape.cornerZ[i] * d.z; };
            int expected = 0;
            float best = dot(0);
            for (int i = 1; i < 8; ++i) {
                if (dot(i) > best) {
                    best = dot(i);
                    expected = i;
                }
            }
            const Vector3 got = ShapeSupport(shape, d, {});
            const Vector3 corner = shape.Corner(expected);
            EXPECT_EQ(std::memcmp(&got, &corner, sizeof got), 0)
                << "direction " << d.x << " " << d.y << " " << d.z << ": corner " << expected;
        }
    }
}

// The collider's world matrix, taken four entries at a time, has the bits of the full product
// W * Translation(offset): over random matrices with zeros of both signs and offsets of both
// kinds, and with entries that are not finite.
TEST_F(ColliderTest, WorldMatrixHasTheFullProductsBits)
{
    std::mt19937 rng(99u);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::uniform_int_distribution<int> kind(0, 9);
    auto pick = [&]() {
        switch (kind(rng)) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        default: return value(rng);
        }
    };
    auto bitsOf = [](const Matrix4x4& m) {
        std::vector<uint32_t> b(16);
        std::memcpy(b.data(), m.m, sizeof m.m);
        return b;
    };
    for (int n = 0; n < 5000; ++n) {
        Matrix4x4 w;
        for (float& f : w.m)
            f = pick();
        if (n % 50 == 0)
            w.m[n % 16] = (n % 100 == 0) ? INFINITY : NAN;
        const Vector3 offset = (n % 3 == 0) ? Vector3{} : Vector3{pick(), pick(), pick()};
        Matrix4x4 full, fast;
        MultiplyMatrix4x4(w, Matrix4x4::Translation(offset), full);
        MultiplyByTranslation(w, offset, fast);
        ASSERT_EQ(bitsOf(fast), bitsOf(full)) << "case " << n;
    }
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

// The contact lists against a plain model of them (a vector of entries searched from the front and
// a stack of freed positions) under a long random mix of adds, points, frame marks and dispatches:
// the same entries in the same places, states, points and freed positions, as lists grow far past
// their first room, shrink and fill their holes again, and several colliders share the store.
TEST_F(ColliderTest, ContactListsBehaveAsPlainListsUnderAnyMixOfChanges)
{
    struct Model {
        std::vector<ContactInfo> entries;
        std::vector<int32_t> freed;
    };
    constexpr int kColliders = 6;
    constexpr int kOthers = 90;  // colliders that entries name: 0 to 89 are in the pool
    std::vector<Collision3D*> lists;
    for (int i = 0; i < kOthers; ++i) {
        Collision3D* c = Make("c")->AddEngineComponent<Collision3D>();
        if (i < kColliders)
            lists.push_back(c);
    }
    std::vector<Model> models(kColliders);
    std::mt19937 rng(4242u);
    std::uniform_int_distribution<int> which(0, kColliders - 1), op(0, 99), otherOf(-1, kOthers + 3);
    std::uniform_real_distribution<float> coord(-5.0f, 5.0f);
    auto modelAdd = [](Model& m, int32_t self, int32_t other) {
        if (other == self)
            return;
        for (ContactInfo& e : m.entries)
            if (e.other == other) {
                e.state = kContactContinuing;
                return;
            }
        if (!m.freed.empty()) {
            const int32_t slot = m.freed.back();
            m.freed.pop_back();
            m.entries[static_cast<std::size_t>(slot)].other = other;
            m.entries[static_cast<std::size_t>(slot)].state = kContactNew;
            return;
        }
        m.entries.push_back({other, kContactNew, Vector3{}});
    };
    auto modelDispatch = [](Model& m, int32_t pool) {
        for (std::size_t e = 0; e < m.entries.size(); ++e) {
            const int32_t other = m.entries[e].other;
            const bool inside = static_cast<uint32_t>(other) < static_cast<uint32_t>(pool);
            if ((!inside && other != -1) || (inside && m.entries[e].state == kContactEnded)) {
                m.freed.push_back(static_cast<int32_t>(e));
                m.entries[e].other = -1;
            }
        }
    };
    std::size_t longest = 0;
    for (int step = 0; step < 30000; ++step) {
        const int k = which(rng);
        Collision3D* c = lists[static_cast<std::size_t>(k)];
        Model& m = models[static_cast<std::size_t>(k)];
        const int r = op(rng);
        // Phases: lists fill up for a while, then empty out, and again.
        const bool filling = (step / 5000) % 2 == 0;
        if (r < (filling ? 55 : 20)) {
            const int32_t other = otherOf(rng);
            c->AddContact(other);
            modelAdd(m, c->m_index, other);
        } else if (r < 70) {
            const int32_t other = otherOf(rng);
            const Vector3 p{coord(rng), coord(rng), coord(rng)};
            c->SetContactPoint(other, p);
            for (ContactInfo& e : m.entries)
                if (e.other == other)
                    e.point = p;
        } else if (r < 85) {
            c->MarkContactsEnded();
            for (ContactInfo& e : m.entries)
                e.state = kContactEnded;
        } else if (r < 99) {
            c->DispatchContacts();
            modelDispatch(m, collisions.PoolSize());
        } else {
            const int32_t other = otherOf(rng);
            bool named = false;
            for (const ContactInfo& e : m.entries)
                named = named || e.other == other;
            ASSERT_EQ(c->HasContactWith(other), named) << "step " << step;
        }
        const auto got = c->Contacts();
        ASSERT_EQ(got.size(), m.entries.size()) << "step " << step;
        for (std::size_t e = 0; e < got.size(); ++e) {
            ASSERT_EQ(got[e].other, m.entries[e].other) << "step " << step << " entry " << e;
            ASSERT_EQ(got[e].state, m.entries[e].state) << "step " << step << " entry " << e;
            ASSERT_EQ(got[e].point, m.entries[e].point) << "step " << step << " entry " << e;
        }
        const auto freed = c->FreeContactSlots();
        ASSERT_TRUE(std::equal(freed.begin(), freed.end(), m.freed.begin(), m.freed.end())) << "step " << step;
        longest = std::max(longest, got.size());
    }
    EXPECT_GT(longest, 40u);  // well past the first room of four

    // A reused record starts with an empty list again.
    Collision3D* first = lists[0];
    const int32_t index = first->m_index;
    collisions.Remove(index);
    Collision3D* reused = collisions.AddComponent(first->GetGameObject()->m_index);
    ASSERT_EQ(reused->m_index, index);
    EXPECT_TRUE(reused->Contacts().empty());
    EXPECT_TRUE(reused->FreeContactSlots().empty());
    EXPECT_FALSE(reused->HasContactWith(7));
}

}  // namespace
