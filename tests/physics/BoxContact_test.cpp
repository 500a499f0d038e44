// The contact point of a new contact between moving boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsFixture.h"

namespace {

class BoxContactTest : public PhysicsFixture {
protected:
    static bool IsNoPoint(const Vector3& p)
    {
        return p.x == kNoPointValue && p.y == kNoPointValue && p.z == kNoPointValue;
    }
    // Two boxes 1.7 apart along world x (0.7 between their faces), with the given world velocities (no body for zero).
    void Pair(const Vector3& turnDeg, const Vector3& va, const Vector3& vb)
    {
        a = Make("A", {}, turnDeg);
        b = Make("B", {1.7f, 0, 0}, turnDeg);
        ca = AddBox(a, {0.5f, 0.5f, 0.5f});
        // Taller and wider, so A's corners never sit exactly on B's side faces.
        // (0.5, 1, 1) in world axes, whatever the quarter turn.
        const Vector3 half = turnDeg.z != 0 ? Vector3{1, 0.5f, 1} : turnDeg.y != 0 ? Vector3{1, 1, 0.5f} : Vector3{0.5f, 1, 1};
        cb = AddBox(b, half);
        if (va.LengthSquared() > 0)
            AddBody(a)->SetRelativeVelocity(va);
        if (vb.LengthSquared() > 0)
            AddBody(b)->SetRelativeVelocity(vb);
    }
    GameObject *a = nullptr, *b = nullptr;
    Collision3D *ca = nullptr, *cb = nullptr;
};

constexpr float kDt = 0.016f;
// The forward step of a contact found at the first sub-step: (N + 1) sub-steps of dt / N.
constexpr float kForward = 100.0f * kDt / 6.0f * 7.0f;

TEST_F(BoxContactTest, BoxSweepingIntoARestingBoxGetsAPointInside)
{
    const Vector3 turns[] = {{0, 0, 0}, {0, 90, 0}, {0, 0, 90}};
    for (const Vector3& turn : turns) {
        SCOPED_TRACE(std::to_string(turn.y) + "/" + std::to_string(turn.z));
        Pair(turn, {100, 0, 0}, {});
        collisions.Update(kDt);
        ASSERT_TRUE(ca->HasContactWith(cb->m_index));
        const Vector3 p = ca->Contacts()[0].point;
        // A's trailing corners after the step forward, which lie inside B.
        ExpectVec(p, -0.5f + kForward, 0, 0, 1e-4f);
        ExpectVec(cb->Contacts()[0].point, p);
        // Later frames of the same contact carry no point.
        collisions.Update(kDt);
        EXPECT_TRUE(IsNoPoint(ca->Contacts()[0].point));
        EXPECT_TRUE(IsNoPoint(cb->Contacts()[0].point));
        a->Destroy();
        b->Destroy();
        scene.PostUpdate();
    }
}

TEST_F(BoxContactTest, TheMovingSideDoesNotChangeThePointRelativeToB)
{
    // The same approach seen from either box: B comes to A instead of A going to B. The point
    // lies as deep inside the moved B in both.
    Pair({}, {100, 0, 0}, {});
    collisions.Update(kDt);
    const float depthWhenAMoves = ca->Contacts()[0].point.x - (1.7f - 0.5f);
    a->Destroy();
    b->Destroy();
    scene.PostUpdate();

    Pair({}, {}, {-100, 0, 0});
    collisions.Update(kDt);
    ASSERT_TRUE(ca->HasContactWith(cb->m_index));
    const Vector3 p = ca->Contacts()[0].point;
    const float movedNearFaceOfB = 1.7f - 0.5f - kForward;
    ExpectVec(p, -0.5f, 0, 0, 1e-4f);
    EXPECT_NEAR(p.x - movedNearFaceOfB, depthWhenAMoves, 1e-4f);
}

TEST_F(BoxContactTest, OnlyBoxPairsGetAPoint)
{
    // A sphere sweeping into a box: the entries keep what the contact's entry held.
    GameObject* s = Make("S");
    GameObject* box = Make("Box", {1.3f, 0, 0});
    Collision3D* cs = AddSphere(s, 0.5f);
    Collision3D* cbox = AddBox(box, {0.5f, 0.5f, 0.5f});
    AddBody(s)->SetRelativeVelocity({100, 0, 0});
    collisions.Update(kDt);
    ASSERT_TRUE(cs->HasContactWith(cbox->m_index));
    ExpectVec(cs->Contacts()[0].point, 0, 0, 0);
    ExpectVec(cbox->Contacts()[0].point, 0, 0, 0);

    Vector3 point = kNoContactPoint;
    EXPECT_FALSE(collisions.ComputeContactPoint(*cs, *cbox, point));
    EXPECT_TRUE(IsNoPoint(point));
}

TEST_F(BoxContactTest, FailedSweptTestWritesNothing)
{
    Pair({}, {}, {});
    collisions.Update(kDt);
    Vector3 point{7, 7, 7};
    EXPECT_FALSE(collisions.ComputeContactPoint(*ca, *cb, point));
    ExpectVec(point, 7, 7, 7);
    EXPECT_FALSE(collisions.OverlapSwept(*ca, *cb, {0.5f, 0, 0}));
    EXPECT_TRUE(collisions.OverlapSwept(*ca, *cb, {1, 0, 0}));
    // The sweep does not reach past the distance rejection.
    b->GetTransform()->SetPosition({5, 0, 0});
    transforms.Update();
    EXPECT_FALSE(collisions.OverlapSwept(*ca, *cb, {10, 0, 0}));
}

TEST_F(BoxContactTest, DeepOverlapWorksFromTheLastSubStep)
{
    // Boxes overlapping by far more than the stepping back can undo record no separating face.
    // Side by side and parallel, nothing crosses either: no point.
    Pair({}, {1, 0, 0}, {});
    b->GetTransform()->SetPosition({0.9f, 0.2f, 0});
    transforms.Update();
    collisions.Update(kDt);
    Vector3 point = kNoContactPoint;
    EXPECT_FALSE(collisions.ComputeContactPoint(*ca, *cb, point));
    EXPECT_TRUE(IsNoPoint(point));
    // B turned about z: A's leading face crosses B's slanted faces, and the crossings give a point
    // in the region both boxes cover.
    b->GetTransform()->SetEulerAnglesDeg(0, 0, 30);
    transforms.Update();
    ASSERT_TRUE(collisions.ComputeContactPoint(*ca, *cb, point));
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
    EXPECT_GE(point.x, 0.0f);
    EXPECT_LE(point.x, 0.6f);
    EXPECT_LE(std::fabs(point.z), 1.0f);
}

}  // namespace
