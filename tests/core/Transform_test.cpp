/*
 * Exercises a transform hierarchy from local values and parent links to the world matrices, and
 * the pool that holds the records. Tests build objects with Make, set local values, run
 * transforms.Update() and compare the cached world values; reads made before an Update check the
 * on-demand path or the dirty flag instead. Several tests compare root lists and pool sizes with
 * literal numbers, so they need a pool that is empty at the start of the test and hands out
 * indices in creation order.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestFixture.h"
#include "engine/core/ComponentTypeRegistry.h"

namespace {

// Absolute tolerance for values near 1; checks that go through angle extraction pass a wider one.
constexpr float kTol = 1e-5f;

void ExpectVec(const Vector3& v, float x, float y, float z, float tol = kTol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

class TransformTest : public SceneFixture {
protected:
    // Returns the new object's transform, and hands the object itself back only when the caller
    // passes somewhere to store it. The name is what FindByName later searches for.
    Transform* Make(const char* name, GameObject** object = nullptr)
    {
        GameObject* o = scene.CreateObject(name);
        if (object)
            *object = o;
        return o->GetTransform();
    }
};

TEST_F(TransformTest, WorldMatrixOfAScaledRootAndItsChild)
{
    Transform* root = Make("root");
    Transform* child = Make("child");
    root->SetPosition({1, 2, 3});
    root->SetScale({2, 2, 2});
    child->SetParent(root);
    child->SetPosition({1, 0, 0});
    transforms.Update();

    const Matrix4x4& w = root->GetWorldMatrix();
    // Each of the first three columns is a world axis multiplied by the scale, so an unrotated
    // root scaled by 2 has 2 on the diagonal.
    ExpectVec(w.GetColumn(0), 2, 0, 0);
    ExpectVec(w.GetColumn(1), 0, 2, 0);
    ExpectVec(w.GetColumn(2), 0, 0, 2);
    ExpectVec(w.GetTranslation(), 1, 2, 3);
    ExpectVec(root->GetWorldScale(), 2, 2, 2);
    // The child's local x of 1 is scaled by the root's 2 and then moved by the root's position: 1
    // + 2 * 1 = 3, while y and z are the root's 2 and 3.
    ExpectVec(child->GetWorldPositionCached(), 3, 2, 3);
    EXPECT_FALSE(root->IsDirty());
    EXPECT_FALSE(child->IsDirty());
}

TEST_F(TransformTest, WorldPositionOnDemandSeesThisFramesMove)
{
    Transform* root = Make("root");
    Transform* child = Make("child");
    child->SetParent(root);
    root->SetEulerAnglesDeg(0, 90, 0);
    root->SetPosition({10, 0, 0});
    transforms.Update();

    // No Update follows this write, so the cached position still holds the parent's 10, 0, 0 from
    // the last one, while the on-demand read gives 10 + 1 = 11.
    child->SetPosition({0, 0, 1});
    ExpectVec(child->GetWorldPositionCached(), 10, 0, 0);
    // Yaw of +90 degrees turns +Z into +X.
    ExpectVec(child->GetWorldPosition(), 11, 0, 0);
    EXPECT_TRUE(child->IsDirty()) << "the on-demand refresh leaves the flag for the frame update";
}

// Gameplay may write a transform's local values without marking it: the world update of a moving
// parent still takes the child's values as they are now.
TEST_F(TransformTest, ChildOfAMovingParentTakesLocalValuesWrittenWithoutMarking)
{
    Transform* root = Make("root");
    Transform* child = Make("child");
    child->SetParent(root);
    child->SetPosition({1, 0, 0});
    transforms.Update();
    ExpectVec(child->GetWorldPositionCached(), 1, 0, 0);

    for (int step = 1; step <= 3; ++step) {
        root->SetPosition({10.0f * step, 0, 0});
        // Direct field writes bypass the setters, so nothing marks the child here; the root's
        // SetPosition is the only marked change in each step.
        child->m_position = {1, 0, static_cast<float>(step)};
        child->m_scale = {1, 1, 1.0f + step};
        child->m_rotation = Quaternion::FromAxisAngle({0, 1, 0}, 0.5f * static_cast<float>(step));
        transforms.Update();
        // The expected matrix is built in a fixed order: rotation, then scaled columns, then
        // translation, then parent times local. The elements are compared exactly, and the same
        // maths done in another order could round differently and fail.
        Matrix4x4 local = Matrix4x4::FromQuaternion(child->m_rotation);
        local.ScaleColumns(child->m_scale);
        local.SetTranslation(child->m_position);
        Matrix4x4 expected;
        MultiplyMatrix4x4(root->GetWorldMatrix(), local, expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(child->GetWorldMatrix().m[i], expected.m[i]) << "step " << step << " element " << i;
    }
}

TEST_F(TransformTest, WorldMatricesFollowTheNewParentAfterAReparent)
{
    Transform* left = Make("left");
    Transform* right = Make("right");
    Transform* child = Make("child");
    Transform* grandchild = Make("grandchild");
    left->SetPosition({-5, 0, 0});
    right->SetPosition({5, 0, 0});
    right->SetScale({1, 3, 1});
    child->SetParent(left);
    grandchild->SetParent(child);
    child->SetPosition({0, 1, 0});
    grandchild->SetPosition({0, 1, 0});
    transforms.Update();
    // The offsets add up along the chain: x is -5 from left, y is 1 + 1 = 2.
    ExpectVec(grandchild->GetWorldPositionCached(), -5, 2, 0);

    // Only the re-parented transform is dirty; its clean child follows all the same.
    child->SetParent(right);
    EXPECT_TRUE(child->IsDirty());
    EXPECT_FALSE(grandchild->IsDirty());
    transforms.Update();
    // The new parent's y scale of 3 applies to everything below it: the child is at 3 * 1 = 3 and
    // the grandchild at 3 * (1 + 1) = 6.
    ExpectVec(child->GetWorldPositionCached(), 5, 3, 0);
    ExpectVec(grandchild->GetWorldPositionCached(), 5, 6, 0);
    EXPECT_EQ(child->GetParent(), right);
    EXPECT_EQ(right->GetFirstChild(), child);
    // The old parent's child list must drop the entry too, or the child would be listed under two
    // parents.
    EXPECT_TRUE(left->m_children.empty());

    // A moved parent refreshes its clean subtree too.
    right->SetPosition({7, 0, 0});
    transforms.Update();
    ExpectVec(grandchild->GetWorldPositionCached(), 7, 6, 0);
}

TEST_F(TransformTest, HierarchyStaysAForest)
{
    Transform* a = Make("a");
    Transform* b = Make("b");
    Transform* c = Make("c");
    // The chain a, b, c has to exist for the refusals below to mean anything, so a failure here
    // ends the test.
    ASSERT_TRUE(b->SetParent(a));
    ASSERT_TRUE(c->SetParent(b));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_FALSE(a->SetParent(c)) << "a descendant cannot become the parent";
    // The pool holds three transforms, so index 999 names no record; the call is refused whichever
    // argument carries it.
    EXPECT_FALSE(transforms.SetParent(a->m_index, 999));
    EXPECT_FALSE(transforms.SetParent(999, a->m_index));
    // After four refused calls a is still a root, which is stored as parent -1, and it appears in
    // the root list once.
    EXPECT_EQ(a->m_parent, -1);
    EXPECT_EQ(transforms.RootList(), (std::vector<int32_t>{a->m_index}));
    // Walks over the hierarchy end.
    EXPECT_EQ(transforms.FindByName(a, "missing"), nullptr);
    transforms.UpdateWorldMatrix(c->m_index);
}

TEST_F(TransformTest, ReparentingToNoneAppendsToTheRootList)
{
    Transform* a = Make("a");
    Transform* b = Make("b");
    Transform* c = Make("c");
    b->SetParent(a);
    // Indices follow creation order, so a is 0, b is 1 and c is 2; b has left the list because it
    // now has a parent.
    EXPECT_EQ(transforms.RootList(), (std::vector<int32_t>{0, 2}));
    b->SetParent(nullptr);
    // b goes to the end instead of back between a and c, so root order can differ from index
    // order.
    EXPECT_EQ(transforms.RootList(), (std::vector<int32_t>{0, 2, 1}));
    // A handle that does not resolve, or an object without a transform, makes it a root as well.
    c->SetParent(a);
    c->SetParentHandle(ObjectHandle());
    EXPECT_EQ(c->m_parent, -1);
    EXPECT_EQ(transforms.RootList().back(), c->m_index);
    GameObject* aObject = a->GetGameObject();
    c->SetParentObject(aObject);
    EXPECT_EQ(c->GetParentObject(), aObject);
    c->SetParentHandle(ObjectHandle(aObject));
    EXPECT_EQ(c->GetParent(), a);
}

TEST_F(TransformTest, EulerAnglesRoundTripAndThePoleBranch)
{
    Transform* t = Make("t");
    struct Case {
        Vector3 degrees;
    };
    // Z is the middle turn of the three, so a set of angles comes back unchanged only while Z
    // stays strictly between -90 and 90. Y may go further, as 150 does.
    const Case cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 45, 0}}, {{0, 0, -60}}, {{10, 20, 30}}, {{-70, 150, 40}}};
    for (const Case& tc : cases) {
        t->SetEulerAnglesDegVec(tc.degrees);
        ExpectVec(t->GetEulerAnglesDeg(), tc.degrees.x, tc.degrees.y, tc.degrees.z, 1e-3f);
    }
    // +90 degrees about Z goes through the pole branch.
    t->SetEulerAngles(0, 0, kHalfPi);
    const Vector3 e = t->GetRotation().ToEuler();
    ExpectVec(e, 0, 0, kHalfPi, 1e-4f);

    // The Euler rotation is qY(b) qZ(c) qX(a): X first, then Z, then Y.
    t->SetEulerAnglesDeg(90, 0, 90);
    // X takes +Y to +Z, and the Z turn leaves +Z alone. With Z applied first, +Y would end at -X,
    // so this one vector tells the two orders apart.
    ExpectVec(t->GetRotation().Rotate({0, 1, 0}), 0, 0, 1, 1e-5f);
}

TEST_F(TransformTest, RotateTurnsInTheLocalFrameAndTranslateFollowsTheAxes)
{
    Transform* t = Make("t");
    t->SetEulerAnglesDeg(0, 90, 0);
    t->RotateDeg(-90, 0, 0);  // pitch up in the turned frame
    // The local pitch takes +Z to +Y, which the yaw leaves in place. A turn about the world X axis
    // would have left forward at +X.
    ExpectVec(t->GetForward(), 0, 1, 0);
    ExpectVec(t->GetRight(), 0, 0, -1);

    // Setting the angles replaces the whole rotation, so the pitch from above is gone and only the
    // yaw of 90 remains.
    t->SetEulerAnglesDeg(0, 90, 0);
    t->SetPosition({1, 1, 1});
    t->Translate(0, 0, 2);  // forward is +X now
    ExpectVec(t->GetPosition(), 3, 1, 1);
    t->Translate(1, 0, 0);  // right is -Z
    ExpectVec(t->GetPosition(), 3, 1, 0);
}

TEST_F(TransformTest, AxesAndWorldRotationUseTheParentsWorldMatrix)
{
    Transform* parent = Make("parent");
    Transform* child = Make("child");
    child->SetParent(parent);
    parent->SetEulerAnglesDeg(0, 90, 0);
    parent->SetScale({4, 4, 4});
    transforms.Update();
    // The parent's scale of 4 must not show in the axes: they come back with length 1.
    ExpectVec(child->GetForward(), 1, 0, 0);
    ExpectVec(child->GetRight(), 0, 0, -1);
    ExpectVec(child->GetUp(), 0, 1, 0);
    const Quaternion q = child->GetWorldRotation();
    ExpectVec(q.Rotate({0, 0, 1}), 1, 0, 0);

    // The world offset of 12 along X lies along the parent's own +Z after its yaw, and dividing by
    // the scale of 4 gives the local position 0, 0, 3.
    child->SetWorldPosition({12, 0, 0});
    transforms.Update();
    ExpectVec(child->GetPosition(), 0, 0, 3);
    ExpectVec(child->GetWorldPositionCached(), 12, 0, 0);
}

// The three axes at once, and the world rotation built from them, give the bits of the single
// getters, with a scaled and turned parent and without one.
TEST_F(TransformTest, AxesTogetherMatchTheSingleGetters)
{
    GameObject* parent = scene.CreateObject("parent");
    parent->GetTransform()->SetEulerAnglesDeg(10, 250, -30);
    // An uneven scale above a turned child shears the combined matrix, which makes the child the
    // hard case; an even scale would only lengthen its axes.
    parent->GetTransform()->SetScale({2, 0.5f, 3});
    GameObject* child = scene.CreateObject("child");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->GetTransform()->SetEulerAnglesDeg(-70, 15, 95);
    transforms.Update();
    // The parent stands for the case without a parent of its own, the child for the case with one.
    for (const Transform* t : {parent->GetTransform(), child->GetTransform()}) {
        Vector3 r, u, f;
        t->GetAxes(r, u, f);
        EXPECT_EQ(r, t->GetRight());
        EXPECT_EQ(u, t->GetUp());
        EXPECT_EQ(f, t->GetForward());
        EXPECT_EQ(t->WorldRotationMatrix(),
                  Matrix4x4::FromQuaternion(QuaternionFromAxes(t->GetRight(), t->GetUp(), t->GetForward())));
    }
}

TEST_F(TransformTest, LookAtTurnsForwardTowardsThePointUnlessDegenerate)
{
    Transform* t = Make("t");
    t->SetPosition({1, 0, 0});
    t->LookAt({1, 0, 5}, {0, 1, 0});
    ExpectVec(t->GetForward(), 0, 0, 1);
    // The up vector has length 2 on purpose: it only gives a direction, and the resulting up axis
    // still has length 1.
    t->LookAtLocalPoint({6, 0, 0}, {0, 2, 0});
    ExpectVec(t->GetForward(), 1, 0, 0);
    ExpectVec(t->GetUp(), 0, 1, 0);
    ExpectVec(t->GetRight(), 0, 0, -1);

    // None of the inputs below defines a direction together with a sideways axis, so the rotation
    // must stay exactly as it was, facing +X.
    const Quaternion before = t->GetRotation();
    const struct {
        Vector3 point, up;
    } degenerate[] = {
        {{1, 0, 0}, {0, 1, 0}},      // the point is the position
        {{1, 5, 0}, {0, 1, 0}},      // up parallel to the direction
        {{1, 0, 9}, {0, 0, 0}},      // no up at all
        {{1, 0, 9}, {0, 0, 0.5f}},   // a short up along the direction
    };
    for (const auto& d : degenerate) {
        t->LookAtLocalPoint(d.point, d.up);
        EXPECT_EQ(t->GetRotation(), before);
    }

    // Into the parent's space first.
    Transform* parent = Make("parent");
    Transform* child = Make("child");
    child->SetParent(parent);
    parent->SetPosition({0, 0, 10});
    transforms.Update();
    child->LookAt({0, 0, 20}, {0, 1, 0});
    ExpectVec(child->GetForward(), 0, 0, 1);
    child->LookAtTransform(*t, {0, 1, 0});
    // In the parent's space the target 1, 0, 0 becomes 1, 0, 0 - 10 = -10. Without that conversion
    // the child would face +X.
    const Vector3 toT = Vector3{1, 0, -10}.Normalized();
    ExpectVec(child->GetRotation().ForwardAxis(), toT.x, toT.y, toT.z);
    child->LookInDirection({-1, 0, 0});
    ExpectVec(child->GetForward(), -1, 0, 0);
}

TEST_F(TransformTest, DriftedRotationIsRenormalisedOnlyPastTheThreshold)
{
    Transform* t = Make("t");
    for (float length : {0.95f, 0.99f}) {
        // The first component is w, so this is the identity rotation with a wrong length. Update
        // restores 0.95 to length 1 but leaves 0.99 as it is, so the threshold lies between them.
        t->SetRotation({length, 0, 0, 0});
        transforms.Update();
        const float expected = length == 0.95f ? 1.0f : 0.99f;
        EXPECT_NEAR(t->GetRotation().w, expected, 1e-6f) << length;
    }
    // A zero rotation (a bad file) becomes the identity instead of non-finite values.
    t->SetRotation({0, 0, 0, 0});
    transforms.Update();
    EXPECT_EQ(t->GetRotation(), Quaternion::Identity());
    EXPECT_TRUE(std::isfinite(t->GetWorldMatrix()[0]));
}

TEST_F(TransformTest, DescendantsAndNameSearchFollowTheirOrders)
{
    GameObject* o = nullptr;
    Transform* r = Make("r", &o);
    Transform* a = Make("a");
    Transform* b = Make("b");
    Transform* a1 = Make("a1");
    // Two objects share the name x so that the search below has to choose between them.
    Transform* b1 = Make("x");
    Transform* b2 = Make("x");
    a->SetParent(r);
    b->SetParent(r);
    a1->SetParent(a);
    b1->SetParent(b);
    b2->SetParent(b);

    std::vector<Transform*> out;
    r->CollectDescendants(out);
    // The children of one parent are listed together, and the last child's children come before
    // those of earlier ones: a and b, then b's b1 and b2, then a's a1. Breadth-first order would
    // have put a1 before b1.
    EXPECT_EQ(out, (std::vector<Transform*>{a, b, b1, b2, a1}));

    EXPECT_EQ(transforms.FindByName(r, "r"), r) << "the start itself comes first";
    EXPECT_EQ(transforms.FindByName(r, "x"), b1);
    // The search stays within the start's own subtree, and both objects named x are under b.
    EXPECT_EQ(transforms.FindByName(a, "x"), nullptr);
    EXPECT_EQ(transforms.FindByName(r, nullptr), nullptr);
    EXPECT_EQ(transforms.FindByName(nullptr, "x"), nullptr);
    EXPECT_EQ(transforms.FindByName(r->m_index, "a1"), a1);

    std::vector<Transform*> children;
    // Turns a list of indices into pointers in the same order, here the order in which the
    // children were attached.
    transforms.GetTransforms(b->m_children, children);
    EXPECT_EQ(children, (std::vector<Transform*>{b1, b2}));
    (void)o;
}

TEST_F(TransformTest, RemovedTransformsAreReusedWithANewGeneration)
{
    Transform* a = Make("a");
    const auto handle = CompHandle<Transform>::FromComponent(a);
    EXPECT_EQ(handle.Get(), a);
    const int32_t index = a->m_index;

    const SystemOps& row = SystemRow(kTypeTransform);
    ASSERT_EQ(row.system, &transforms);
    // Removal goes through the type's row of system operations, which takes the system and an
    // index and needs no Transform type.
    row.Remove(row.system, index);
    EXPECT_FALSE(a->m_inUse);
    EXPECT_FALSE(a->IsActive());
    EXPECT_EQ(handle.Get(), nullptr) << "null from the record's release on";
    EXPECT_TRUE(transforms.RootList().empty());
    // The row's Get checks the range, not whether the record is in use: a released index still
    // gives its record, while one past the end gives null.
    EXPECT_EQ(row.Get(row.system, index), a);
    EXPECT_EQ(row.Get(row.system, transforms.PoolSize()), nullptr);

    // The released record is handed out again at the same address, so a pointer cannot tell the
    // old component from the new one. The generation can: it is 2 now, and the old handle stays
    // null.
    Transform* b = transforms.AddComponent(7);
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->m_owner, 7);
    EXPECT_EQ(b->m_generation, 2);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(CompHandle<Transform>{}.Get(), nullptr);
    EXPECT_EQ((CompHandle<Transform>{transforms.PoolSize(), 1}).Get(), nullptr);
}

TEST_F(TransformTest, ChildLeftUnderARemovedParentBecomesARoot)
{
    Transform* parent = Make("parent");
    Transform* child = Make("child");
    child->SetParent(parent);
    // Removing a parent does not remove its child; the child loses its link and joins the root
    // list.
    transforms.Remove(parent->m_index);
    EXPECT_EQ(child->m_parent, -1);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(transforms.RootList(), (std::vector<int32_t>{child->m_index}));
    Transform* reused = transforms.AddComponent(-1);
    EXPECT_EQ(reused, parent);
    // A reused record must start without children, or the new transform would take over the old
    // one's.
    EXPECT_TRUE(reused->m_children.empty());
}

// Ruling: a reference held across the creation of many objects never dangles.
TEST_F(TransformTest, ReferencesStayValidAcrossThousandsOfCreations)
{
    GameObject* first = nullptr;
    Transform& t = *Make("first", &first);
    t.SetPosition({4, 5, 6});
    // A pool that moved its records as it grew would leave both t and first dangling after this
    // loop.
    for (int i = 0; i < 10000; ++i)
        scene.CreateObject("filler");
    EXPECT_EQ(&t, first->GetTransform());
    EXPECT_EQ(first, scene.FindObject("first"));
    ExpectVec(t.GetPosition(), 4, 5, 6);
    t.SetPosition({1, 1, 1});
    transforms.Update();
    // The value written through the old reference is read back through the object, which shows
    // that both reach the same record.
    ExpectVec(first->GetTransform()->GetWorldPositionCached(), 1, 1, 1);
    // One record for the first object and 10000 for the fillers.
    EXPECT_EQ(transforms.PoolSize(), 10001);
}

TEST_F(TransformTest, CopyFromTakesLocalValuesAndTheParent)
{
    Transform* parent = Make("parent");
    Transform* source = Make("source");
    Transform* copy = Make("copy");
    source->SetParent(parent);
    source->SetPosition({1, 2, 3});
    source->SetEulerAnglesDeg(0, 30, 0);
    source->SetScale({2, 3, 4});
    source->SetActive(false);
    // Update clears the dirty flags, so the flag seen on the copy at the end was set by CopyFrom.
    transforms.Update();
    Transform::CopyFrom(*copy, *source);
    EXPECT_EQ(copy->GetParent(), parent);
    EXPECT_EQ(copy->GetPosition(), source->GetPosition());
    EXPECT_EQ(copy->GetRotation(), source->GetRotation());
    EXPECT_EQ(copy->GetScale(), source->GetScale());
    EXPECT_FALSE(copy->IsActive());
    EXPECT_TRUE(copy->IsDirty());
}

TEST_F(TransformTest, RegisteredTypePublishesOnlyActive)
{
    const ComponentTypeEntry* entry = ComponentTypeRegistry::Find(HashName("Transform"));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "Transform");
    EXPECT_EQ(Transform::TypeId(), HashName("Transform"));
    entry->RegisterBaseProperties();
    entry->RegisterProperties();
    // Position, rotation and scale are not among the published properties; Active is the only
    // entry.
    ASSERT_EQ(Transform::Properties().size(), 1u);
    EXPECT_STREQ(Transform::Properties()[0].name, "Active");

    // The factory goes through the transform system.
    Component* c = entry->Create(3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_owner, 3);
    EXPECT_EQ(c->m_typeId, HashName("Transform"));
    // Finding the component under its index in this system shows that the factory took a record
    // from the same pool.
    EXPECT_EQ(transforms.Get(c->m_index), c);
    Serializable* s = nullptr;
    c->GetSerializable(s);
    ASSERT_EQ(s, c);
    EXPECT_STREQ(s->TypeName(), "Transform");
}

}  // namespace
