// Cloning a live object with its subtree: names, transforms and components cross as property text;
// a parent inside the copied subtree is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SceneStreamFixtures.h"
#include "core/SceneTestFixture.h"

namespace {

// The tree built here is World > Source > (C1 > G1, C2). Cloning Source therefore makes four
// objects, which is the before + 4 that the first test expects of the pool.
class CloningTest : public SceneFixture {
protected:
    void SetUp() override
    {
        // The property lists have to be filled before anything is cloned, because component values
        // cross through them and an empty list would carry nothing.
        ComponentTypeRegistry::RegisterAllProperties();
        world = Make("World", nullptr, {0, 0, 0});
        source = Make("Source", world, {1, 2, 3});
        source->GetTransform()->m_scale = {2, 2, 2};
        // The components are in w, x, y, z order, as the checks on w and x show, and form a unit
        // quaternion: 0.36 + 0.64 = 1.
        source->GetTransform()->m_rotation = {0.6f, 0.8f, 0.0f, 0.0f};
        c1 = Make("C1", source, {0, 1, 0});
        g1 = Make("G1", c1, {0, 0, 5});
        c2 = Make("C2", source, {4, 0, 0});

        auto* probe = static_cast<StreamProbe*>(source->AddComponent(StreamProbe::TypeId()));
        // Has more digits than the text form keeps, so the copy can be told from a raw memory
        // copy: 0.123456789 becomes 0.123457.
        probe->m_speed = 0.123456789f;
        // The leading, trailing and doubled spaces would be lost if reading the text back trimmed
        // it or split it at blanks.
        probe->m_label = " spaced  label ";
        probe->m_offset = {1, 2, 3};
        probe->m_flag = true;
        probe->SetPausable(false);
        auto* bare = static_cast<StreamBare*>(source->AddComponent(StreamBare::TypeId()));
        bare->SetActive(false);
        c1->GetTransform()->SetActive(false);
    }

    // The position is set before the parent is attached, and the tests read the same numbers back
    // from m_position as local values. A null parent leaves the object a root.
    GameObject* Make(const char* name, GameObject* parent, Vector3 position)
    {
        GameObject* o = scene.CreateObject(name);
        o->GetTransform()->SetPosition(position);
        if (parent)
            o->GetTransform()->SetParentObject(parent);
        return o;
    }

    GameObject* world = nullptr;
    GameObject* source = nullptr;
    GameObject* c1 = nullptr;
    GameObject* g1 = nullptr;
    GameObject* c2 = nullptr;
};

TEST_F(CloningTest, CopiesTheSubtreeWithTransformsAndComponents)
{
    const int32_t before = scene.PoolSize();
    // With a null parent handle the copy goes under the source's own parent, here World.
    const ObjectHandle h = scene.CloneObject(ObjectHandle(source), ObjectHandle());
    GameObject* copy = h.Resolve();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(scene.PoolSize(), before + 4);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->GetName(), "Source");
    EXPECT_EQ(ParentOf(copy), world);  // beside the source
    EXPECT_EQ(Names(ChildrenOf(world)), (std::vector<std::string>{"Source", "Source"}));

    const Transform* t = copy->GetTransform();
    EXPECT_EQ(t->m_position, (Vector3{1, 2, 3}));
    EXPECT_EQ(t->m_scale, (Vector3{2, 2, 2}));
    EXPECT_FLOAT_EQ(t->m_rotation.w, 0.6f);
    EXPECT_FLOAT_EQ(t->m_rotation.x, 0.8f);

    const auto children = ChildrenOf(copy);
    // An assertion rather than an expectation, because the lines below index into this list.
    ASSERT_EQ(Names(children), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_NE(children[0], c1);
    EXPECT_EQ(children[0]->GetTransform()->m_position, (Vector3{0, 1, 0}));
    EXPECT_FALSE(children[0]->GetTransform()->IsActive());
    EXPECT_EQ(children[1]->GetTransform()->m_position, (Vector3{4, 0, 0}));
    const auto grandchildren = ChildrenOf(children[0]);
    ASSERT_EQ(Names(grandchildren), (std::vector<std::string>{"G1"}));
    EXPECT_NE(grandchildren[0], g1);
    EXPECT_EQ(grandchildren[0]->GetTransform()->m_position, (Vector3{0, 0, 5}));
    EXPECT_EQ(Names(ChildrenOf(source)), (std::vector<std::string>{"C1", "C2"}));  // the source is untouched

    // Components cross as text: floats keep 6 significant digits; every published flag is copied.
    auto* probe = copy->GetLogicComponent<StreamProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(probe, source->GetLogicComponent<StreamProbe>());
    EXPECT_FLOAT_EQ(probe->m_speed, 0.123457f);
    // The two floats lie about 28 representable steps apart, far beyond the 4 that EXPECT_FLOAT_EQ
    // allows, so this line and the one above cannot both pass for an unrounded copy.
    EXPECT_NE(probe->m_speed, 0.123456789f);
    EXPECT_EQ(probe->m_label, " spaced  label ");
    EXPECT_EQ(probe->m_offset, (Vector3{1, 2, 3}));
    EXPECT_TRUE(probe->m_flag);
    EXPECT_FALSE(probe->IsPausable());
    EXPECT_TRUE(probe->IsActive());
    auto* bare = copy->GetLogicComponent<StreamBare>();
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->IsActive());

    // The source attached the probe, then the bare one; the copy gets them the other way round.
    ASSERT_EQ(copy->m_components.size(), static_cast<std::size_t>(kFirstLogicEntry) + 2);
    // Entries below kFirstLogicEntry do not belong to logic components: the copy of C1, which has
    // none, ends exactly there. The two logic components therefore sit at this index and the next.
    EXPECT_EQ(logic.Get(copy->m_components[kFirstLogicEntry])->m_typeId, StreamBare::TypeId());
    EXPECT_EQ(logic.Get(copy->m_components[kFirstLogicEntry + 1])->m_typeId, StreamProbe::TypeId());
    EXPECT_TRUE(ChildrenOf(copy)[0]->m_components.size() == static_cast<std::size_t>(kFirstLogicEntry));
}

TEST_F(CloningTest, ParentHandleAndRoots)
{
    GameObject* other = Make("Other", nullptr, {9, 9, 9});
    GameObject* copy = scene.CloneObject(ObjectHandle(c1), ObjectHandle(other)).Resolve();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ParentOf(copy), other);
    // Other stands at {9, 9, 9}, yet the copy keeps {0, 1, 0}: the clone does not convert the
    // position to hold its old place in the world.
    EXPECT_EQ(copy->GetTransform()->m_position, (Vector3{0, 1, 0}));  // local values are kept
    EXPECT_EQ(Names(ChildrenOf(copy)), (std::vector<std::string>{"G1"}));

    // World has no parent to stand beside, so a null parent handle makes this copy a root too.
    GameObject* rootCopy = scene.CloneObject(ObjectHandle(world), ObjectHandle()).Resolve();
    ASSERT_NE(rootCopy, nullptr);
    EXPECT_EQ(ParentOf(rootCopy), nullptr);
    // The C1 copy made above went under Other, so World's subtree still has Source as its one
    // direct child.
    EXPECT_EQ(Names(ChildrenOf(rootCopy)), (std::vector<std::string>{"Source"}));

    // A source that does not resolve gives the null handle.
    ObjectHandle stale(source);
    // The index still names a live slot; the generation alone makes the handle fail to resolve.
    stale.generation += 1;
    EXPECT_TRUE(scene.CloneObject(stale, ObjectHandle()).IsNull());
}

TEST_F(CloningTest, AParentInsideTheCopiedSubtreeIsRefused)
{
    const int32_t before = scene.PoolSize();
    // Capturing redirects stderr until GetCapturedStderr is called, so the two calls must stay
    // paired around the refused clones.
    testing::internal::CaptureStderr();
    // The source itself counts as part of its subtree. The next two calls try a parent two levels
    // further down, G1 below Source and C2 below World.
    EXPECT_TRUE(scene.CloneObject(ObjectHandle(source), ObjectHandle(source)).IsNull());
    EXPECT_TRUE(scene.CloneObject(ObjectHandle(source), ObjectHandle(g1)).IsNull());
    EXPECT_TRUE(scene.CloneObject(ObjectHandle(world), ObjectHandle(c2)).IsNull());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot clone"), std::string::npos);
    // A refusal must come before any object is made, or a partly built copy would be left in the
    // pool.
    EXPECT_EQ(scene.PoolSize(), before);

    // A sibling or an ancestor is a fine parent.
    EXPECT_FALSE(scene.CloneObject(ObjectHandle(c1), ObjectHandle(c2)).IsNull());
    EXPECT_FALSE(scene.CloneObject(ObjectHandle(g1), ObjectHandle(source)).IsNull());
    // The copy of C1 went under C2, so it does not appear here; the copy of G1 is appended behind
    // the existing children.
    EXPECT_EQ(Names(ChildrenOf(source)), (std::vector<std::string>{"C1", "C2", "G1"}));
}

// A clone that called itself once per level would nest 3000 calls deep on this chain.
TEST_F(CloningTest, DeepHierarchiesDoNotExhaustTheStack)
{
    GameObject* top = Make("Chain", nullptr, {0, 0, 0});
    GameObject* last = top;
    for (int i = 0; i < 3000; ++i)
        last = Make("Link", last, {0, 1, 0});
    GameObject* copy = scene.CloneObject(ObjectHandle(top), ObjectHandle()).Resolve();
    ASSERT_NE(copy, nullptr);
    int depth = 0;
    // Walks down first children in a loop, so the check itself needs no recursion. The top object
    // is not counted, which leaves one step for each of the 3000 links.
    for (GameObject* o = copy; !ChildrenOf(o).empty(); o = ChildrenOf(o)[0])
        ++depth;
    EXPECT_EQ(depth, 3000);
}

}  // namespace
