// The collision pass: overlap tests between spheres and boxes, contacts through the frames with
// their callbacks, layer pairs, relative motion (sweeping and separating bodies) and the pick ray.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"

namespace {

using Log = std::vector<std::string>;

class CollisionTest : public PhysicsFixture {
protected:
    bool Touch(Collision3D* a, Collision3D* b)
    {
        bool wantPoint = false;
        Vector3 point = kNoContactPoint;
        collisions.Update(0.016f);  // sets the frame's dt
        return collisions.Overlap(*a, *b, wantPoint, point);
    }
};

TEST_F(CollisionTest, SpheresAreRejectedSearchedAndTouching)
{
    struct Case {
        float distance;
        bool touching;
    } cases[] = {{2.1f, false}, {2.05f, false}, {1.9f, true}, {0.0f, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.distance);
        GameObject* a = Make("a");
        GameObject* b = Make("b", {k.distance, 0, 0});
        Collision3D* ca = AddSphere(a, 1);
        Collision3D* cb = AddSphere(b, 1);
        EXPECT_EQ(Touch(ca, cb), k.touching);
        EXPECT_EQ(Touch(cb, ca), k.touching);
        a->Destroy();
        b->Destroy();
        scene.PostUpdate();
    }
}

TEST_F(CollisionTest, SpheresAndBoxesIncludingTurnedOnes)
{
    struct Case {
        const char* name;
        bool sphereA, sphereB;
        Vector3 positionB;
        float turnBDeg;  // about z
        bool touching;
    } cases[] = {
        {"sphere-box overlapping", true, false, {1.9f, 0, 0}, 0, true},
        {"sphere-box apart", true, false, {2.1f, 0, 0}, 0, false},
        {"sphere-box corner reaches", true, false, {2.3f, 0, 0}, 45, true},
        {"sphere-box face short", true, false, {2.3f, 0, 0}, 0, false},
        {"box-box overlapping", false, false, {1.9f, 0, 0}, 0, true},
        {"box-box apart", false, false, {2.1f, 0, 0}, 0, false},
        {"box-box corner reaches", false, false, {2.3f, 0, 0}, 45, true},
        {"box-box diagonal gap", false, false, {2.05f, 2.05f, 0}, 0, false},
        {"box-sphere overlapping", false, true, {1.9f, 0.5f, 0}, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* a = Make("a");
        GameObject* b = Make("b", k.positionB, {0, 0, k.turnBDeg});
        Collision3D* ca = k.sphereA ? AddSphere(a, 1) : AddBox(a, {1, 1, 1});
        Collision3D* cb = k.sphereB ? AddSphere(b, 1) : AddBox(b, {1, 1, 1});
        EXPECT_EQ(Touch(ca, cb), k.touching);
        EXPECT_EQ(Touch(cb, ca), k.touching);
        a->Destroy();
        b->Destroy();
        scene.PostUpdate();
    }
}

// Every kind of pair, turned at random, against an exact answer worked out in double precision:
// the distance from a sphere's centre to the other sphere or to the box, and the separating-axis
// test for two boxes. Pairs within a hair of touching are left out: there rounding decides.
TEST_F(CollisionTest, OverlapAgreesWithAnExactAnswerOverRandomTurnedPairs)
{
    struct D3 {
        double x, y, z;
    };
    auto dot = [](D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto sub = [](D3 a, D3 b) { return D3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto cross = [](D3 a, D3 b) { return D3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
    auto toD = [](const Vector3& v) { return D3{v.x, v.y, v.z}; };
    struct Shape {
        bool sphere;
        D3 centre;
        D3 axis[3];  // unit axes of a box
        double half[3];
        double radius;
    };
    auto shapeOf = [&](Collision3D* c) {
        Shape s{};
        const Matrix4x4 m = c->GetWorldMatrix();
        s.sphere = c->GetType() == kColliderSphere;
        s.centre = toD(c->GetWorldCenter());
        s.radius = c->GetWorldRadius();
        for (int k = 0; k < 3; ++k) {
            const D3 col = toD(m.GetColumn(k));
            const double len = std::sqrt(dot(col, col));
            s.axis[k] = {col.x / len, col.y / len, col.z / len};
            s.half[k] = std::fabs((&c->GetDimensions().x)[k]) * len;
        }
        return s;
    };
    // Signed distance from a point to a box (negative inside).
    auto boxDistance = [&](const Shape& box, D3 p) {
        const D3 d = sub(p, box.centre);
        double outside = 0.0, inside = -1e300;
        for (int k = 0; k < 3; ++k) {
            const double e = std::fabs(dot(d, box.axis[k])) - box.half[k];
            outside += e > 0.0 ? e * e : 0.0;
            inside = std::max(inside, e);
        }
        return outside > 0.0 ? std::sqrt(outside) : inside;
    };
    // Largest gap over the separating axes (negative: the shallowest overlap).
    auto boxGap = [&](const Shape& a, const Shape& b) {
        std::vector<D3> axes(a.axis, a.axis + 3);
        axes.insert(axes.end(), b.axis, b.axis + 3);
        for (const D3& u : a.axis)
            for (const D3& v : b.axis) {
                const D3 w = cross(u, v);
                const double len = std::sqrt(dot(w, w));
                if (len > 1e-6)
                    axes.push_back({w.x / len, w.y / len, w.z / len});
            }
        const D3 t = sub(b.centre, a.centre);
        double gap = -1e300;
        for (const D3& l : axes) {
            double ra = 0.0, rb = 0.0;
            for (int k = 0; k < 3; ++k) {
                ra += a.half[k] * std::fabs(dot(a.axis[k], l));
                rb += b.half[k] * std::fabs(dot(b.axis[k], l));
            }
            gap = std::max(gap, std::fabs(dot(t, l)) - ra - rb);
        }
        return gap;
    };
    std::mt19937 rng(31337u);
    std::uniform_real_distribution<float> size(0.2f, 2.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    struct Kind {
        const char* name;
        bool sphereA, sphereB;
    };
    for (const Kind& kind : {Kind{"sphere-sphere", true, true}, Kind{"sphere-box", true, false},
                             Kind{"box-sphere", false, true}, Kind{"box-box", false, false}}) {
        SCOPED_TRACE(kind.name);
        int tested = 0, overlapping = 0, wrong = 0;
        for (int n = 0; n < 3000; ++n) {
            GameObject* a = Make("a", {unit(rng), unit(rng), unit(rng)}, {angle(rng), angle(rng), angle(rng)});
            Collision3D* ca = kind.sphereA ? AddSphere(a, size(rng)) : AddBox(a, {size(rng), size(rng), size(rng)});
            // B somewhere from deep inside A to beyond the reach of both.
            GameObject* b = Make("b", {}, {angle(rng), angle(rng), angle(rng)});
            Collision3D* cb = kind.sphereB ? AddSphere(b, size(rng)) : AddBox(b, {size(rng), size(rng), size(rng)});
            auto bound = [](Collision3D* c) {
                return c->GetType() == kColliderSphere ? c->GetWorldRadius() : c->GetWorldBoundingRadius();
            };
            const float reach = 1.2f * (bound(ca) + bound(cb));
            Vector3 dir{unit(rng), unit(rng), unit(rng)};
            dir = dir * (1.0f / (dir.Length() + 1e-6f));
            const float along = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) * reach;
            b->GetTransform()->SetPosition(a->GetTransform()->GetWorldPosition() + dir * along);
            transforms.Update();
            const Shape sa = shapeOf(ca), sb = shapeOf(cb);
            double gap;
            if (sa.sphere && sb.sphere) {
                const D3 d = sub(sa.centre, sb.centre);
                gap = std::sqrt(dot(d, d)) - sa.radius - sb.radius;
            } else if (sa.sphere) {
                gap = boxDistance(sb, sa.centre) - sa.radius;
            } else if (sb.sphere) {
                gap = boxDistance(sa, sb.centre) - sb.radius;
            } else {
                gap = boxGap(sa, sb);
            }
            if (std::fabs(gap) > 1e-3) {
                const bool exact = gap < 0.0;
                bool wantPoint = false;
                Vector3 point = kNoContactPoint;
                const bool found = collisions.Overlap(*ca, *cb, wantPoint, point);
                ++tested;
                overlapping += exact ? 1 : 0;
                if (found != exact && ++wrong <= 5)
                    ADD_FAILURE() << "pair " << n << ": exact gap " << gap << ", overlap reported " << found;
            }
            a->Destroy();
            b->Destroy();
            scene.PostUpdate();
        }
        EXPECT_EQ(wrong, 0);
        // Both answers are well represented.
        EXPECT_GT(overlapping, tested / 5);
        EXPECT_LT(overlapping, tested * 9 / 10);
    }
}

// A shape whose centre lies inside a box overlaps it without a search: the answer is the search's,
// for boxes sheared by a parent's uneven scale, far from the origin, swept by a moving body, and for
// a small shape inside a large box as for a large one around a small box's centre.
TEST_F(CollisionTest, CentreInsideABoxOverlapsAsTheSearchFinds)
{
    std::mt19937 rng(2024u);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::uniform_real_distribution<float> inside(-0.95f, 0.95f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int tested = 0;
    for (int n = 0; n < 2000; ++n) {
        const float far = (n % 4 == 0) ? 500.0f : 0.0f;
        GameObject* parent = Make("parent", {far, far * 0.5f, -far}, {angle(rng), angle(rng), angle(rng)});
        parent->GetTransform()->SetScale({scale(rng), scale(rng), scale(rng)});
        GameObject* b = Make("b", {unit(rng), unit(rng), unit(rng)}, {angle(rng), angle(rng), angle(rng)});
        b->GetTransform()->SetParent(parent->GetTransform());
        transforms.Update();
        Collision3D* cb = AddBox(b, {size(rng), size(rng), size(rng)});
        // A's centre: a point of B's box, by B's own half-axes.
        const Matrix4x4 w = cb->GetWorldMatrix();
        const Vector3 half = cb->GetDimensions();
        const float t[3] = {inside(rng), inside(rng), inside(rng)};
        Vector3 centre = cb->GetWorldCenter();
        for (int k = 0; k < 3; ++k)
            centre = centre + w.GetColumn(k) * ((&half.x)[k] * t[k]);
        GameObject* a = Make("a", centre, {angle(rng), angle(rng), angle(rng)});
        const bool big = n % 3 == 0;
        const float s = big ? 10.0f * size(rng) : 0.2f * size(rng);
        Collision3D* ca = (n % 2 == 0) ? AddSphere(a, s) : AddBox(a, {s, 0.5f * s, s});
        Vector3 sweep{};
        if (n % 5 == 0) {
            AddBody(a, {20.0f * unit(rng), 20.0f * unit(rng), 20.0f * unit(rng)});
            Vector3 v;
            collisions.OwnerWorldVelocity(*ca, v);
            sweep = v * 0.016f;
        }
        // A box sheared by its parent's scale reaches past its bounding radius (the length of its
        // scaled dimensions), which the rejection trusts: such points are not asked about.
        const bool reachable = (centre - cb->GetWorldCenter()).Length() < 0.95f * cb->GetWorldBoundingRadius();
        if (reachable) {
            ++tested;
            EXPECT_TRUE(collisions.OverlapSwept(*ca, *cb, sweep)) << "case " << n << ": the search";
            EXPECT_TRUE(Touch(ca, cb)) << "case " << n;
            EXPECT_TRUE(Touch(cb, ca)) << "case " << n << ", the other way round";
        }
        a->Destroy();
        b->Destroy();
        parent->Destroy();
        scene.PostUpdate();
    }
    EXPECT_GT(tested, 1000);
}

TEST_F(CollisionTest, EnterStayExitOnTheRightFramesInPoolOrder)
{
    GameObject* a = Make("A");
    GameObject* b = Make("B", {1.5f, 0, 0});
    AddSphere(a, 1);
    AddSphere(b, 1);
    AddRecorder(a, "a1");
    AddRecorder(a, "a2");
    AddRecorder(b, "b");

    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a2.Enter(B)", "a1.Enter(B)", "b.Enter(A)"}));
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a2.Stay(B)", "a1.Stay(B)", "b.Stay(A)"}));
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a2.Stay(B)", "a1.Stay(B)", "b.Stay(A)"}));
    b->GetTransform()->SetPosition({5, 0, 0});
    transforms.Update();
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a2.Exit(B)", "a1.Exit(B)", "b.Exit(A)"}));
    RunFrame();
    EXPECT_TRUE(TakeLog().empty());
    // Both entries were freed for reuse.
    EXPECT_EQ(a->GetCollision3D()->Contacts()[0].other, -1);
    EXPECT_EQ(b->GetCollision3D()->FreeContactSlots().size(), 1u);
}

TEST_F(CollisionTest, ContactOrderFollowsThePairLoops)
{
    // Three mutually touching colliders on two layers: the pairs are tested layer pair by layer
    // pair, slot by slot, so each collider's list (and its calls) follow that order.
    collisions.EnableLayerPair(0, 2);
    GameObject* p = Make("P");
    GameObject* q = Make("Q", {0.5f, 0, 0});
    GameObject* r = Make("R", {0, 0.5f, 0});
    AddSphere(p, 1, 2);
    AddSphere(q, 1, 0);
    AddSphere(r, 1, 0);
    AddRecorder(p, "p");
    AddRecorder(q, "q");
    AddRecorder(r, "r");
    RunFrame();
    // Pair (0, 0): Q-R. Pair (0, 2): Q-P, R-P.
    EXPECT_EQ(TakeLog(), (Log{"p.Enter(Q)", "p.Enter(R)", "q.Enter(R)", "q.Enter(P)", "r.Enter(Q)", "r.Enter(P)"}));
}

TEST_F(CollisionTest, DisabledLayerPairsNeverMeet)
{
    GameObject* a = Make("A");
    GameObject* b = Make("B", {1, 0, 0});
    Collision3D* ca = AddSphere(a, 1, 3);
    Collision3D* cb = AddSphere(b, 1, 5);
    AddRecorder(a, "a");
    AddRecorder(b, "b");
    for (int i = 0; i < 3; ++i)
        RunFrame();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(ca->Contacts().empty());

    // Either order enables the pair both ways.
    collisions.EnableLayerPair(5, 3);
    EXPECT_TRUE(collisions.IsLayerPairEnabled(3, 5));
    EXPECT_FALSE(collisions.IsLayerPairEnabled(3, 3));
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a.Enter(B)", "b.Enter(A)"}));

    // The roles swap when the layers do.
    ca->SetMaskLayer(5);
    cb->SetMaskLayer(3);
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a.Stay(B)", "b.Stay(A)"}));

    // A level start leaves only (0, 0).
    collisions.Start();
    for (int layer = 0; layer < kCollisionLayerCount; ++layer)
        EXPECT_EQ(collisions.LayerMask(layer), layer == 0 ? 1u : 0u) << layer;
    collisions.AddToLayer(ca->m_index, 5);
    collisions.AddToLayer(cb->m_index, 3);
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a.Exit(B)", "b.Exit(A)"}));
}

TEST_F(CollisionTest, LayersOutsideTheSixteenAreRefused)
{
    const uint32_t before[2] = {collisions.LayerMask(0), collisions.LayerMask(2)};
    struct Pair {
        int a, b;
    } pairs[] = {{16, 0}, {0, 16}, {-1, 2}, {20, 20}, {2, -1}};
    for (const Pair& p : pairs) {
        testing::internal::CaptureStderr();
        collisions.EnableLayerPair(p.a, p.b);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << p.a << "," << p.b << ": " << err;
    }
    EXPECT_EQ(collisions.LayerMask(0), before[0]);
    EXPECT_EQ(collisions.LayerMask(2), before[1]);
    for (int layer = 0; layer < kCollisionLayerCount; ++layer)
        EXPECT_EQ(collisions.LayerMask(layer), layer == 0 ? 1u : 0u);

    testing::internal::CaptureStderr();
    collisions.AddToLayer(0, 16);
    collisions.AddToLayer(0, -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    collisions.RemoveFromLayer(0, 99);  // nothing, and no crash
}

// The layer lists against a plain model (slots searched from the front, freed slots reused last
// first) under random additions and removals, including indices listed twice and -1.
TEST_F(CollisionTest, LayerListsKeepTheirSlotsUnderAnyMixOfChanges)
{
    struct Model {
        std::vector<int32_t> list, freed;
    };
    Model models[3];
    std::mt19937 rng(77u);
    std::uniform_int_distribution<int> layerOf(0, 2), indexOf(-1, 12), op(0, 9);
    for (int step = 0; step < 20000; ++step) {
        const int layer = layerOf(rng);
        const int32_t index = indexOf(rng);
        Model& m = models[layer];
        if (op(rng) < 5) {
            collisions.AddToLayer(index, layer);
            if (!m.freed.empty()) {
                m.list[static_cast<std::size_t>(m.freed.back())] = index;
                m.freed.pop_back();
            } else {
                m.list.push_back(index);
            }
        } else {
            collisions.RemoveFromLayer(index, layer);
            const auto at = std::find(m.list.begin(), m.list.end(), index);
            if (at != m.list.end()) {
                *at = -1;
                m.freed.push_back(static_cast<int32_t>(at - m.list.begin()));
            }
        }
        ASSERT_EQ(collisions.LayerColliders(layer), m.list) << "step " << step;
        ASSERT_EQ(collisions.LayerFreeSlots(layer), m.freed) << "step " << step;
    }
}

TEST_F(CollisionTest, RelativeMotionSweepsAndSeparates)
{
    struct Case {
        const char* name;
        Vector3 positionB;
        bool bodyA;
        Vector3 worldVelocityA;
        bool bodyB;
        Vector3 worldVelocityB;
        bool touching;
    } cases[] = {
        // Boxes 0.7 apart; A's body covers 1.6 in the frame.
        {"resting, apart", {1.7f, 0, 0}, false, {}, false, {}, false},
        {"A sweeps into B", {1.7f, 0, 0}, true, {100, 0, 0}, false, {}, true},
        {"B sweeps into A", {1.7f, 0, 0}, false, {}, true, {-100, 0, 0}, true},
        {"A sweeps away", {1.7f, 0, 0}, true, {-100, 0, 0}, false, {}, false},
        // Overlapping boxes: moving apart on both sides is not a contact.
        {"both part", {0.8f, 0, 0}, true, {-1, 0, 0}, true, {1, 0, 0}, false},
        {"A parts, B rests", {0.8f, 0, 0}, true, {-1, 0, 0}, true, {}, false},
        {"A parts, B follows", {0.8f, 0, 0}, true, {-1, 0, 0}, true, {-3, 0, 0}, true},
        {"A parts, no body on B", {0.8f, 0, 0}, true, {-1, 0, 0}, false, {}, true},
        {"both close in", {0.8f, 0, 0}, true, {1, 0, 0}, true, {-1, 0, 0}, true},
    };
    const Vector3 turns[] = {{0, 0, 0}, {0, 0, 90}, {0, 90, 0}};
    for (const Vector3& turn : turns) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + " turned " + std::to_string(turn.y) + "/" + std::to_string(turn.z));
            GameObject* a = Make("a", {}, turn);
            GameObject* b = Make("b", k.positionB, turn);
            Collision3D* ca = AddBox(a, {0.5f, 0.5f, 0.5f});
            Collision3D* cb = AddBox(b, {0.5f, 0.5f, 0.5f});
            if (k.bodyA)
                AddBody(a)->SetRelativeVelocity(k.worldVelocityA);
            if (k.bodyB)
                AddBody(b)->SetRelativeVelocity(k.worldVelocityB);
            collisions.Update(0.016f);
            EXPECT_EQ(ca->HasContactWith(cb->m_index), k.touching);
            EXPECT_EQ(cb->HasContactWith(ca->m_index), k.touching);
            a->Destroy();
            b->Destroy();
            scene.PostUpdate();
        }
    }
}

// The pass takes each collider's motion and world shape once per frame; they must agree with what
// the overlap test finds from the colliders themselves, frame after frame, while bodies are switched
// off, removed and added and the colliders move, turn and change shape.
TEST_F(CollisionTest, PassAgreesWithTheDirectOverlapAsBodiesAndShapesChange)
{
    GameObject* a = Make("a", {}, {0, 30, 0});
    GameObject* b = Make("b", {1.5f, 0, -0.2f});
    GameObject* c = Make("c", {0.6f, 0, 1.05f}, {0, 0, 45});
    Collision3D* ca = AddBox(a, {0.5f, 0.5f, 0.5f});
    Collision3D* cb = AddBox(b, {0.5f, 0.4f, 0.5f});
    Collision3D* cc = AddSphere(c, 0.45f);
    RigidBody* bodyA = AddBody(a, {90, 0, 0});  // turned with a: sweeps a over b
    RigidBody* bodyB = AddBody(b);
    const int32_t indexB = bodyB->m_index;
    RigidBody* bodyC = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"start", [] {}},
        {"a's body off", [&] { bodyA->SetActive(false); }},
        {"a's body on, b's removed", [&] {
             bodyA->SetActive(true);
             bodies.Remove(indexB);
         }},
        {"c gains a body moving at b", [&] { bodyC = AddBody(c, {40, 0, -60}); }},
        {"c's body comes to rest", [&] { bodyC->SetVelocity({}); }},
        {"b's offset moves", [&] { cb->SetOffset(-0.3f, 0, 0.1f); }},
        {"b becomes a sphere", [&] {
             cb->SetType(kColliderSphere);
             cb->SetDimensions(0.3f, 0, 0);
         }},
        {"a moves and turns away", [&] {
             a->GetTransform()->SetPosition({-2.5f, 0, 0});
             a->GetTransform()->SetEulerAnglesDeg(0, 200, 0);
             transforms.Update();
         }},
        {"a turns back", [&] {
             a->GetTransform()->SetEulerAnglesDeg(0, 0, 0);
             transforms.Update();
         }},
    };
    const std::pair<Collision3D*, Collision3D*> pairs[] = {{ca, cb}, {ca, cc}, {cb, cc}};
    collisions.Update(0.016f);  // the frame's dt for the direct tests
    int touching = 0, apart = 0;
    for (const auto& [name, change] : steps) {
        change();
        for (int frame = 0; frame < 2; ++frame) {
            bool expected[3];
            for (int p = 0; p < 3; ++p) {
                bool wantPoint = false;
                Vector3 point = kNoContactPoint;
                expected[p] = collisions.Overlap(*pairs[p].first, *pairs[p].second, wantPoint, point);
            }
            collisions.Update(0.016f);
            for (int p = 0; p < 3; ++p) {
                SCOPED_TRACE(std::string(name) + ", frame " + std::to_string(frame) + ", pair " + std::to_string(p));
                EXPECT_EQ(pairs[p].first->HasContactWith(pairs[p].second->m_index), expected[p]);
                EXPECT_EQ(pairs[p].second->HasContactWith(pairs[p].first->m_index), expected[p]);
                ++(expected[p] ? touching : apart);
            }
        }
    }
    EXPECT_GT(touching, 4);
    EXPECT_GT(apart, 4);
}

// A moving body's world velocity turns with its own rotation (also when gameplay writes it without
// marking the transform), with its parent's turn and with its velocity: the pass must see each
// change on the frame it is made, as the direct test does.
TEST_F(CollisionTest, SweepFollowsTheBodysHeadingItsParentAndItsVelocity)
{
    GameObject* parent = Make("parent");
    GameObject* a = Make("a");
    a->GetTransform()->SetParent(parent->GetTransform());
    GameObject* b = Make("b", {1.7f, 0, 0});
    Collision3D* ca = AddBox(a, {0.5f, 0.5f, 0.5f});
    Collision3D* cb = AddBox(b, {0.5f, 0.5f, 0.5f});
    RigidBody* body = AddBody(a, {100, 0, 0});  // 1.6 in the frame: reaches b when it heads along +x
    transforms.Update();
    const std::vector<std::tuple<const char*, std::function<void()>, bool>> steps = {
        {"heading +x", [] {}, true},
        {"the parent turns about", [&] {
             parent->GetTransform()->SetEulerAnglesDeg(0, 180, 0);
             transforms.Update();
         }, false},
        {"its own rotation written unmarked", [&] {
             a->GetTransform()->m_rotation = Quaternion::FromAxisAngle({0, 1, 0}, 3.14159265f);
         }, true},
        {"the velocity turns to z", [&] { body->SetVelocity({0, 0, 100}); }, false},
        {"the velocity turns back", [&] { body->SetVelocity({100, 0, 0}); }, true},
        {"the parent turns back", [&] {
             parent->GetTransform()->SetEulerAnglesDeg(0, 0, 0);
             transforms.Update();
         }, false},
    };
    collisions.Update(0.016f);  // the frame's dt for the direct tests
    for (const auto& [name, change, touching] : steps) {
        change();
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(std::string(name) + ", frame " + std::to_string(frame));
            bool wantPoint = false;
            Vector3 point = kNoContactPoint;
            EXPECT_EQ(collisions.Overlap(*ca, *cb, wantPoint, point), touching) << "the direct test";
            collisions.Update(0.016f);
            EXPECT_EQ(ca->HasContactWith(cb->m_index), touching);
            EXPECT_EQ(cb->HasContactWith(ca->m_index), touching);
        }
    }
}

TEST_F(CollisionTest, InactiveColliderFreezesItsContacts)
{
    GameObject* a = Make("A");
    GameObject* b = Make("B", {1, 0, 0});
    Collision3D* ca = AddSphere(a, 1);
    AddSphere(b, 1);
    AddRecorder(a, "a");
    AddRecorder(b, "b");
    RunFrame();
    TakeLog();
    ca->SetActive(false);
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"b.Exit(A)"}));
    ASSERT_EQ(ca->Contacts().size(), 1u);
    EXPECT_EQ(ca->Contacts()[0].state, kContactNew);
    ca->SetActive(true);
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a.Stay(B)", "b.Enter(A)"}));
}

TEST_F(CollisionTest, ContactWithAVanishedColliderEndsWithoutACall)
{
    GameObject* a = Make("A");
    GameObject* b = Make("B", {1, 0, 0});
    Collision3D* ca = AddSphere(a, 1);
    AddSphere(b, 1);
    AddRecorder(a, "a");
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"a.Enter(B)"}));
    b->Destroy();
    scene.PostUpdate();
    RunFrame();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(ca->Contacts()[0].other, -1);
    EXPECT_EQ(ca->FreeContactSlots().size(), 1u);
}

TEST_F(CollisionTest, PausedEngineStepsAreTheCallersToSkip)
{
    // The system's own pause byte is what the frame loop reads.
    collisions.SetPaused(true);
    EXPECT_TRUE(collisions.IsPaused());
    const SystemOps& row = SystemRow(kTypeCollision3D);
    ASSERT_EQ(row.system, &collisions);
    row.SetPaused(row.system, false);
    EXPECT_FALSE(collisions.IsPaused());
    EXPECT_EQ(SystemRow(kTypeRigidBody).system, &bodies);
}

// Pick ------------------------------------------------------------------------------------------

PickView g_view;
bool FakeView(PickView& out)
{
    out = g_view;
    return true;
}

// Runs an action from its object's first Enter or Stay call.
class Meddler : public LogicComponent {
public:
    explicit Meddler(std::function<void()> act) : m_act(std::move(act)) {}
    void OnCollisionEnter(Collision3D*) override { Act(); }
    void OnCollisionStay(Collision3D*) override { Act(); }

private:
    void Act()
    {
        if (m_act)
            std::exchange(m_act, nullptr)();
    }
    std::function<void()> m_act;
};

// What a handler does to colliders later in the pool is seen by their dispatch in the same pass: a
// contact given to an empty list, and a switched-off collider switched on again.
TEST_F(CollisionTest, HandlersChangesReachLaterCollidersInTheSamePass)
{
    GameObject* a = Make("A");
    GameObject* c = Make("C", {1, 0, 0});
    GameObject* b = Make("B", {50, 0, 0});
    GameObject* d = Make("D", {80, 0, 0});
    GameObject* e = Make("E", {81, 0, 0});
    AddSphere(a, 1);
    Collision3D* cc = AddSphere(c, 1);
    Collision3D* cb = AddSphere(b, 1);
    Collision3D* cd = AddSphere(d, 1);
    AddSphere(e, 1);
    AddRecorder(b, "b");
    AddRecorder(d, "d");
    AttachLogic(logic, a, new Meddler([cb, cc] { cb->AddContact(cc->m_index); }));
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"b.Enter(C)", "d.Enter(E)"}));

    cd->SetActive(false);
    AttachLogic(logic, c, new Meddler([cd] { cd->SetActive(true); }));
    RunFrame();
    // B's entry ended; D's list, frozen while it was off, is dispatched as it stood.
    EXPECT_EQ(TakeLog(), (Log{"b.Exit(C)", "d.Enter(E)"}));
}

class PickTest : public CollisionTest {
protected:
    PickTest()
    {
        g_view = PickView{};
        g_view.cursorX = 50;
        g_view.cursorY = 50;
        g_view.width = 100;
        g_view.height = 100;
        g_view.position = {0, 0, -10};
        g_view.forward = {0, 0, 1};
        g_view.up = {0, 1, 0};
        g_view.fieldOfView = 60.0f * kDegToRad;
        g_view.nearZ = 0.1f;
        g_view.farZ = 1000.0f;
        g_view.aspect = 1.0f;
        SetPickViewProvider(&FakeView);
    }
    Collision3D* Target(const char* name, const Vector3& position, bool sphere, bool raycastable, float size = 1)
    {
        GameObject* o = Make(name, position);
        Collision3D* c = sphere ? AddSphere(o, size, 9) : AddBox(o, {size, size, size}, 9);
        c->SetRaycastable(raycastable);
        return c;
    }
};

TEST_F(PickTest, RayRunsFromTheNearPlaneThroughTheCursor)
{
    PickRay ray;
    ASSERT_TRUE(ComputePickRay(g_view, ray));
    ExpectVec(ray.origin, 0, 0, -9.9f, 1e-4f);
    ExpectVec(ray.direction, 0, 0, 1, 1e-5f);
    // The top-right corner of the view, at 45 degrees from the axis for a 90-degree view.
    g_view.fieldOfView = 90.0f * kDegToRad;
    g_view.cursorX = 100;
    g_view.cursorY = 0;
    ASSERT_TRUE(ComputePickRay(g_view, ray));
    const float s = 1.0f / std::sqrt(3.0f);
    ExpectVec(ray.direction, s, s, s, 1e-4f);
    // Nothing to cast from.
    g_view.width = 0;
    EXPECT_FALSE(ComputePickRay(g_view, ray));
}

TEST_F(PickTest, NearestRaycastableColliderIsPicked)
{
    Target("far sphere", {0, 0, 5}, true, true);
    Collision3D* nearSphere = Target("near sphere", {0, 0, 0}, true, true);
    Target("hidden", {0, 0, -3}, true, false);
    Target("behind", {0, 0, -12}, true, true);
    // A sphere around the ray's origin whose centre lies behind it.
    Target("around", {0, 0, -10.5f}, true, true, 2);
    collisions.Update(0.016f);
    ASSERT_NE(collisions.GetPickedObject(), nullptr);
    EXPECT_EQ(collisions.GetPickedObject(), nearSphere->GetGameObject());
    EXPECT_NEAR(collisions.GetPickDistance(), 8.9f, 1e-3f);

    Collision3D* box = Target("box", {0, 0, -5}, false, true, 0.5f);
    collisions.Update(0.016f);
    EXPECT_EQ(collisions.GetPickedObject(), box->GetGameObject());
    EXPECT_NEAR(collisions.GetPickDistance(), 4.4f, 1e-3f);

    // A cursor that misses everything.
    g_view.cursorX = 0;
    collisions.Update(0.016f);
    EXPECT_EQ(collisions.GetPickedObject(), nullptr);
    EXPECT_EQ(collisions.GetPickDistance(), -1.0f);

    // The engine's own view needs a graphics device; without one there is no ray and no pick.
    SetPickViewProvider(nullptr);
    g_view.cursorX = 50;
    collisions.Update(0.016f);
    EXPECT_FALSE(collisions.HasPickRay());
    EXPECT_EQ(collisions.GetPickedObject(), nullptr);
}

TEST_F(PickTest, SphereAndBoxHitDistances)
{
    const PickRay ray{{0, 0, -10}, {0, 0, 1}};
    Collision3D* sphere = Target("s", {0, 0, 0}, true, true, 2);
    float t = 0;
    // Straight through the centre.
    ASSERT_TRUE(collisions.PickSphere(ray, *sphere, t));
    EXPECT_NEAR(t, 8.0f, 1e-5f);
    sphere->GetGameObject()->GetTransform()->SetPosition({1.5f, 0, 0});
    transforms.Update();
    ASSERT_TRUE(collisions.PickSphere(ray, *sphere, t));
    EXPECT_NEAR(t, 10.0f - std::sqrt(4.0f - 2.25f), 1e-4f);
    sphere->GetGameObject()->GetTransform()->SetPosition({2.5f, 0, 0});
    transforms.Update();
    EXPECT_FALSE(collisions.PickSphere(ray, *sphere, t));

    // A turned, offset box.
    GameObject* o = Make("b", {0, 0, 0}, {0, 45, 0});
    Collision3D* box = AddBox(o, {1, 1, 1});
    ASSERT_TRUE(collisions.PickBox(ray, *box, t));
    EXPECT_NEAR(t, 10.0f - std::sqrt(2.0f), 1e-4f);
    // The offset turns with the object: the box now sits off the ray's line.
    box->SetOffset(0, 0, 3);
    EXPECT_NEAR(std::fabs(box->GetWorldCenter().x), 3.0f * std::sin(45.0f * kDegToRad), 1e-4f);
    EXPECT_FALSE(collisions.PickBox(ray, *box, t));
    box->SetOffset(0, 0, 0);
    // A box behind the origin, and a degenerate (flat) object.
    o->GetTransform()->SetPosition({0, 0, -20});
    transforms.Update();
    EXPECT_FALSE(collisions.PickBox(ray, *box, t));
    o->GetTransform()->SetPosition({0, 0, 0});
    o->GetTransform()->SetScale({1, 0, 1});
    transforms.Update();
    EXPECT_FALSE(collisions.PickBox(ray, *box, t));
}

}  // namespace
