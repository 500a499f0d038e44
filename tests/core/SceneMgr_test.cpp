/*
 * Drives a scene and its component pools through whole frames or single steps, then checks object
 * state, pool lists and the ordered log that the recording components write. An object holds pool
 * indices rather than pointers: its list has 12 engine entries, then one entry per gameplay
 * component, with -1 for an empty place. Destruction requests go into a queue that PostUpdate
 * empties, so tests look at an object both before and after that call. Many expected lists depend
 * on pools handing out 0, 1, 2 and so on in creation order, so adding or moving a creation shifts
 * the numbers below it.
 */
#include "engine/core/SceneMgr.h"

#include <gtest/gtest.h>

#include "SceneTestFixture.h"
#include "engine/core/ComponentTypeRegistry.h"
#include "game/effects/FoamTrail.h"

using Log = std::vector<std::string>;

namespace {

class SceneMgrTest : public SceneFixture {
protected:
    // Makes child a child of parent's transform.
    void Attach(GameObject* child, GameObject* parent)
    {
        // SetParent takes positions in the transform pool, not object indices. A failed ASSERT in
        // this helper leaves the helper but not the calling test, which would go on with the
        // objects unattached.
        ASSERT_TRUE(transforms.SetParent(child->GetTransform()->m_index, parent->GetTransform()->m_index));
    }
};

TEST_F(SceneMgrTest, CreatedObjectIsAliveNamedAndHasATransform)
{
    GameObject* a = scene.CreateObject("Ship");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->m_alive);
    EXPECT_TRUE(a->m_enabled);
    EXPECT_EQ(a->m_index, 0);
    // The generation counts uses of a record. It is 1 for the first object and 2 once the record
    // is reused, which is how old handles are told apart from new ones.
    EXPECT_EQ(a->m_generation, 1);
    EXPECT_EQ(a->GetName(), "Ship");
    // A new object already has its 12 engine entries, with -1 for each type it lacks. Gameplay
    // components therefore start at entry 12.
    ASSERT_EQ(a->m_components.size(), 12u);
    Transform* t = a->GetTransform();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_owner, 0);
    EXPECT_EQ(t->GetGameObject(), a);
    EXPECT_EQ(t->m_typeId, HashName("Transform"));
    // Creating an object raises the changed flag and PreUpdate lowers it, so the flag covers what
    // happened since the last PreUpdate.
    EXPECT_TRUE(scene.HasChanged());
    scene.PreUpdate();
    EXPECT_FALSE(scene.HasChanged());

    GameObject* unnamed = scene.CreateObject(nullptr);
    EXPECT_EQ(unnamed->GetName(), "");
}

// A handle pairs a record's index with its generation and resolves while both match a live record.
// Here the handle holds index 0, generation 1; after the reuse the record is at generation 2, so
// the old handle stays null even though the address is the same.
TEST_F(SceneMgrTest, HandlesGoStaleWhenTheRecordIsReused)
{
    GameObject* a = scene.CreateObject("a");
    const ObjectHandle ha(a);
    EXPECT_EQ(ha.Resolve(), a);

    a->Destroy();
    EXPECT_EQ(ha.Resolve(), a) << "destruction waits for the end of the frame";
    scene.PostUpdate();
    EXPECT_EQ(ha.Resolve(), nullptr);
    EXPECT_FALSE(ha.IsValid());

    GameObject* b = scene.CreateObject(nullptr);
    EXPECT_EQ(b, a) << "the freed record is reused";
    EXPECT_EQ(b->m_generation, 2);
    EXPECT_EQ(b->GetName(), "") << "a reused record does not keep the old name";
    EXPECT_FALSE(b->IsDestroyQueued());
    EXPECT_EQ(ha.Resolve(), nullptr);
    EXPECT_EQ(ObjectHandle(b).Resolve(), b);
    EXPECT_EQ(FindGameObject("a"), nullptr);

    // Covers a default handle, one made from a null object, an index one past the end of the pool
    // and a negative index. Each must give null without reading outside the pool.
    const ObjectHandle bad[] = {ObjectHandle(), ObjectHandle(nullptr), ObjectHandle(scene.PoolSize(), 1),
                                ObjectHandle(-5, 2)};
    for (const ObjectHandle& h : bad)
        EXPECT_EQ(h.Resolve(), nullptr);
    EXPECT_TRUE(ObjectHandle().IsNull());
    EXPECT_EQ(ObjectHandle().generation, 0xffff);
}

TEST_F(SceneMgrTest, FreedRecordsAreReusedLastFreedFirst)
{
    GameObject* objects[3];
    for (int i = 0; i < 3; ++i)
        objects[i] = scene.CreateObject("o");
    // DestroyObject takes a pool index. Records 0 and 2 are queued and record 1 stays alive
    // between them.
    scene.DestroyObject(0);
    scene.DestroyObject(2);
    scene.PostUpdate();
    // The last queued is freed first, so the first queued is reused first.
    EXPECT_EQ(scene.FreeIndices(), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(scene.CreateObject("x"), objects[0]);
    EXPECT_EQ(scene.CreateObject("y"), objects[2]);
    // Both freed records are taken again by now, so the pool grows: 0 to 2 are in use and the next
    // index is 3.
    EXPECT_EQ(scene.CreateObject("z")->m_index, 3);
}

TEST_F(SceneMgrTest, DestructionIsDeferredAndTakesTheWholeSubtreeOnce)
{
    GameObject* root = scene.CreateObject("Root");
    GameObject* child = scene.CreateObject("Child");
    GameObject* grandchild = scene.CreateObject("Grandchild");
    GameObject* sibling = scene.CreateObject("Sibling");
    GameObject* other = scene.CreateObject("Other");
    Attach(child, root);
    Attach(grandchild, child);
    Attach(sibling, root);

    // Queues the child (1) and then its grandchild (2). The later request for the root adds 0,
    // skips the child's branch because it is already queued, and adds the sibling (3), which gives
    // 1, 2, 0, 3. Without the skip, a record would be freed twice.
    scene.DestroyObject(child->m_index);
    child->Destroy();  // already queued: nothing
    scene.DestroyObject(root->m_index);
    EXPECT_EQ(scene.DestroyQueue(), (std::vector<int32_t>{1, 2, 0, 3}));
    for (GameObject* o : {root, child, grandchild, sibling})
        EXPECT_TRUE(o->IsDestroyQueued());

    // Still there, with components, for the rest of the frame.
    EXPECT_EQ(FindGameObject("Grandchild"), grandchild);
    EXPECT_NE(grandchild->GetTransform(), nullptr);

    scene.PostUpdate();
    for (GameObject* o : {root, child, grandchild, sibling}) {
        EXPECT_FALSE(o->m_alive) << o->GetName();
        // The queued mark outlives the object. It is cleared when the record is reused, so it
        // can't be read as a sign that the object still exists.
        EXPECT_TRUE(o->IsDestroyQueued());
        EXPECT_EQ(o->EngineEntry(kTypeTransform), -1);
    }
    EXPECT_EQ(FindGameObject("Grandchild"), nullptr);
    EXPECT_TRUE(other->m_alive);
    EXPECT_TRUE(scene.DestroyQueue().empty());
    // Every transform went back to the pool; only the survivor is a root.
    EXPECT_EQ(transforms.RootList(), (std::vector<int32_t>{other->GetTransform()->m_index}));
    // Transforms 0 to 3 belong to the four destroyed objects because each object took its
    // transform in creation order; the survivor holds number 4.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(transforms.Get(i)->m_inUse);
}

// At the end of the frame the object's engine components are returned first; then its gameplay
// components get OnDestroy, last attached first, and are deleted.
TEST_F(SceneMgrTest, OnDestroyRunsLastAttachedFirstAfterEngineComponentsAreReturned)
{
    GameObject* ship = scene.CreateObject("Ship");
    // Read the index now, because the object has already given its transform back when OnDestroy
    // runs and could no longer supply it.
    const int32_t transformIndex = ship->GetTransform()->m_index;
    Log seen;
    for (const char* name : {"first", "second", "third"}) {
        RecordingComponent* c = AddRecording(ship, name);
        // The callback checks both sides of the return: the object's entry is -1 and the pool slot
        // is no longer in use. It holds references to locals, so it has to run before this test
        // ends, which the second RunFrame ensures.
        c->onDestroy = [&seen, ship, transformIndex, this] {
            seen.push_back(ship->EngineEntry(kTypeTransform) == -1 && !transforms.Get(transformIndex)->m_inUse
                               ? "returned"
                               : "still held");
        };
    }
    // This frame lets the components start. Its log is thrown away so that the next one holds a
    // plain running frame followed by the destruction.
    RunFrame();
    TakeLog();

    ship->Destroy();
    RunFrame();
    // The object and its components work for the rest of the frame; OnDestroy comes at its end.
    EXPECT_EQ(TakeLog(), (Log{"third.EarlyUpdate", "first.EarlyUpdate", "second.EarlyUpdate", "third.Update",
                              "first.Update", "second.Update", "third.OnDestroy", "second.OnDestroy",
                              "first.OnDestroy"}));
    EXPECT_EQ(seen, (Log{"returned", "returned", "returned"}));
    EXPECT_EQ(LiveRecordingComponents(), 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(logic.Get(i), nullptr);
}

// Unloading a level is not the same as destroying its objects: components are deleted without an
// OnDestroy call, even for an object already queued. Code that must run on unload can't rely on
// OnDestroy.
TEST_F(SceneMgrTest, LevelUnloadDeletesGameplayComponentsWithoutOnDestroy)
{
    GameObject* a = scene.CreateObject("a");
    AddRecording(a, "x");
    AddRecording(a, "y");
    RunFrame();
    // PostUpdate is not called after this, so the request is still in the queue when the scene is
    // cleared and must be dropped with it.
    a->Destroy();  // requested in the frame that also requests a scene change
    RequestSceneLoad("Next.scn", true);
    TakeLog();

    // The level-unload pass: the scene's clear, then every system row's clear.
    scene.Clear();
    ForEachSystemRow([](const SystemOps& ops) { ops.Clear(ops.system); });
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(LiveRecordingComponents(), 0);
    EXPECT_EQ(scene.PoolSize(), 0);
    EXPECT_TRUE(scene.DestroyQueue().empty());
    EXPECT_EQ(transforms.PoolSize(), 0);
    EXPECT_TRUE(transforms.RootList().empty());
    EXPECT_TRUE(scene.IsSceneChangeRequested()) << "the pending change survives the unload";
}

// The pool is searched from its end, so of two objects with the same name the one at position 2 is
// found before the one at position 0. Reusing a low record can therefore make a newer object lose
// to an older one.
TEST_F(SceneMgrTest, FindByNamePicksTheHighestPoolPosition)
{
    GameObject* first = scene.CreateObject("Buoy");
    scene.CreateObject("Rock");
    GameObject* second = scene.CreateObject("Buoy");
    EXPECT_EQ(scene.FindObject("Buoy"), second);
    EXPECT_EQ(FindGameObject("Buoy"), second);
    EXPECT_EQ(FindGameObjectHandle("Buoy"), ObjectHandle(second));
    EXPECT_EQ(FindGameObjectHandle("Nothing"), ObjectHandle());
    EXPECT_EQ(scene.FindObject(nullptr), nullptr);
    EXPECT_EQ(scene.FindObject("buoy"), nullptr) << "names compare exactly";

    // The list starts with an entry to show that FindObjects replaces the contents instead of
    // appending, also when nothing matches.
    std::vector<GameObject*> found{first};
    EXPECT_EQ(scene.FindObjects("Buoy", found), 2);
    EXPECT_EQ(found, (std::vector<GameObject*>{second, first}));
    EXPECT_EQ(scene.FindObjects("Nothing", found), 0);
    EXPECT_TRUE(found.empty());
}

TEST_F(SceneMgrTest, AddComponentCreatesRegisteredTypesOnce)
{
    GameObject* a = scene.CreateObject("a");
    const uint32_t foamId = HashName("FoamTrail");
    // The class and the registry must agree on the id. The factory is looked up by the name's
    // hash, while the typed lookups use TypeId.
    ASSERT_EQ(FoamTrail::TypeId(), foamId);
    ASSERT_NE(ComponentTypeRegistry::Find(foamId), nullptr);

    Component* c = a->AddComponent(foamId);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_typeId, foamId);
    EXPECT_EQ(c->m_owner, a->m_index);
    EXPECT_TRUE(c->IsUpdatable());
    EXPECT_EQ(a->m_components.size(), 13u);
    EXPECT_EQ(a->GetLogicComponent(foamId), c);
    EXPECT_EQ(a->GetLogicComponent<FoamTrail>(), c);
    EXPECT_TRUE(a->HasComponent(foamId));
    // A new component waits in the added list under its logic index; no frame has run yet, so it
    // has not been started.
    EXPECT_EQ(logic.AddedList(), (std::vector<int32_t>{c->m_index}));

    // A type it already has, an engine type included, and an unregistered type add nothing.
    const Transform* t = a->GetTransform();
    // A refused add returns null, not the component that is already there. A caller that wants the
    // existing one has to ask GetLogicComponent.
    for (uint32_t id : {foamId, HashName("Transform"), HashName("NoSuchComponent")})
        EXPECT_EQ(a->AddComponent(id), nullptr) << id;
    EXPECT_EQ(a->m_components.size(), 13u);
    EXPECT_EQ(a->GetTransform(), t);
    EXPECT_EQ(logic.TableSize(), 1);
    EXPECT_FALSE(a->HasComponent(HashName("Renderer")));
    // An engine type is recognised by its id whether or not the object has such a component, while
    // an id that is not an engine type gives -1.
    EXPECT_EQ(EngineTypeIndexOf(HashName("Renderer")), kTypeRenderer);
    EXPECT_EQ(EngineTypeIndexOf(kNoTypeId), -1);
}

// A foam trail that reports its OnDestroy; it carries the FoamTrail type id, as the factory sets.
class ReportingFoam : public FoamTrail {
public:
    void Update(float) override
    {
        CallLog().push_back("foam.Update");
        // The removal deletes this object while its own Update is still on the stack, so nothing
        // after the call may touch a member.
        if (m_removeSelf)
            GetGameObject()->RemoveComponent<FoamTrail>();  // deletes this component
    }
    void OnDestroy() override { CallLog().push_back("foam.OnDestroy"); }
    bool m_removeSelf = false;
};

TEST_F(SceneMgrTest, RemoveComponentTakesTheLastOfItsClassOut)
{
    GameObject* a = scene.CreateObject("a");
    // Does by hand what the factory path does. The pool must take the component first, because
    // that sets the m_index which AttachLogicComponent stores in the object's list. The type id is
    // set as well, since lookup and removal go by it.
    auto attachFoam = [&] {
        auto* f = new ReportingFoam();
        logic.AddComponent(f);
        f->m_owner = a->m_index;
        f->m_typeId = FoamTrail::TypeId();
        a->AttachLogicComponent(f);
        return f;
    };
    AddRecording(a, "before");       // logic 0, entry 12
    ReportingFoam* f1 = attachFoam();  // logic 1, entry 13
    AddRecording(a, "between");      // logic 2, entry 14
    attachFoam();                    // logic 3, entry 15
    AddRecording(a, "after");        // logic 4, entry 16

    // Removal searches from the end and finds logic 3 at entry 15. The last entry, logic 4, moves
    // into that place, so entries 12 to 15 become 0, 1, 2, 4. The order of the list is not kept
    // across a removal.
    a->RemoveComponent<FoamTrail>();
    EXPECT_EQ(TakeLog(), (Log{"foam.OnDestroy"}));
    EXPECT_EQ(logic.Get(3), nullptr);
    // The last entry moved into the removed one's place and the list shrank.
    EXPECT_EQ(a->m_components, (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 1, 2, 4}));
    EXPECT_EQ(a->GetLogicComponent(FoamTrail::TypeId()), f1);

    a->RemoveComponent<FoamTrail>();
    a->RemoveComponent<FoamTrail>();  // none left: nothing
    EXPECT_EQ(TakeLog(), (Log{"foam.OnDestroy"}));
    EXPECT_FALSE(a->HasComponent(FoamTrail::TypeId()));
    // 17 entries less the two removed trails leaves 15; the third call found nothing and did not
    // shrink the list.
    EXPECT_EQ(a->m_components.size(), 15u);
}

// Checks that a component may delete itself in the middle of the update pass without the pass
// skipping or repeating the components that come after it.
TEST_F(SceneMgrTest, FoamTrailCanRemoveItselfFromItsOwnUpdate)
{
    GameObject* a = scene.CreateObject("a");
    AddRecording(a, "other");
    Component* c = a->AddComponent(FoamTrail::TypeId());
    ASSERT_NE(c, nullptr);
    // Swap the factory's plain trail for one that removes itself; it starts, and so updates,
    // before the other component.
    logic.Remove(c->m_index);
    auto* foam = new ReportingFoam();
    foam->m_removeSelf = true;
    logic.AddComponent(foam);
    foam->m_owner = a->m_index;
    foam->m_typeId = FoamTrail::TypeId();
    // The last entry still names the trail just removed from the pool. It must point at the
    // replacement, or the object could not find it by type.
    a->m_components.back() = foam->m_index;

    RunFrame();
    // The replacement logs just its Update and OnDestroy, so its start is not visible here. The
    // last item matters most: the other component still gets its Update after the trail is gone.
    EXPECT_EQ(TakeLog(), (Log{"other.Start", "other.EarlyUpdate", "foam.Update", "foam.OnDestroy", "other.Update"}));
    EXPECT_FALSE(a->HasComponent(FoamTrail::TypeId()));
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"other.EarlyUpdate", "other.Update"}));
}

// Entries 12 and 14 are emptied by hand. Attaching looks from the end, so 14 is filled before 12
// and the list stays at 12 + 3 = 15 entries.
TEST_F(SceneMgrTest, AttachFillsTheLastEmptyEntryFirst)
{
    GameObject* a = scene.CreateObject("a");
    for (const char* name : {"p", "q", "r"})
        AddRecording(a, name);
    a->m_components[12] = -1;
    a->m_components[14] = -1;
    RecordingComponent* s = AddRecording(a, "s");
    EXPECT_EQ(a->m_components[14], s->m_index);
    RecordingComponent* t = AddRecording(a, "t");
    EXPECT_EQ(a->m_components[12], t->m_index);
    a->AttachLogicComponent(nullptr);
    EXPECT_EQ(a->m_components.size(), 15u);
    // The lookup by type stops at the first empty entry from the end; HasComponent skips them.
    a->m_components[14] = -1;
    EXPECT_EQ(a->GetLogicComponent(HashName("RecordingComponent")), nullptr);
    EXPECT_TRUE(a->HasComponent(HashName("RecordingComponent")));
}

// OnDestroy is told not to create or destroy objects; when one does anyway, the created object
// gets a record of its own and the requested destruction is carried out in the same frame.
TEST_F(SceneMgrTest, ObjectsCreatedOrDestroyedFromOnDestroyAreHandledSoundly)
{
    GameObject* dying = scene.CreateObject("Dying");
    GameObject* victim = scene.CreateObject("Victim");
    AddRecording(victim, "v");
    GameObject* spawned = nullptr;
    RecordingComponent* c = AddRecording(dying, "d");
    // Both calls happen while PostUpdate is working through the queue, so that loop has to cope
    // with the pool and the queue growing under it.
    c->onDestroy = [&] {
        spawned = scene.CreateObject("Spawned");
        victim->Destroy();
    };
    dying->Destroy();
    scene.PostUpdate();

    ASSERT_NE(spawned, nullptr);
    // The dying record is not free yet while its OnDestroy runs. Handing it out at that point
    // would let the rest of the destruction tear down the new object.
    EXPECT_NE(spawned, dying);
    EXPECT_TRUE(spawned->m_alive);
    EXPECT_NE(spawned->GetTransform(), nullptr);
    EXPECT_EQ(FindGameObject("Spawned"), spawned);
    EXPECT_FALSE(dying->m_alive);
    EXPECT_FALSE(victim->m_alive);
    // No frame has run, so neither component was started, yet both get OnDestroy. Cleanup code
    // must not assume that Start came first.
    EXPECT_EQ(TakeLog(), (Log{"d.OnDestroy", "v.OnDestroy"}));
    EXPECT_TRUE(scene.DestroyQueue().empty());
}

TEST_F(SceneMgrTest, SceneChangeRequests)
{
    struct Case {
        const char* name;
        bool prefix;
        bool requested;
        std::string path;
    };
    const Case cases[] = {
        {"Level1.scn", true, true, "Assets\\Scenes\\Level1.scn"},
        {"Custom/Path.scn", false, true, "Custom/Path.scn"},
        {nullptr, false, false, ""},
        {nullptr, true, false, ""},
    };
    for (const Case& tc : cases) {
        // A new manager for each case keeps a request from the previous row from passing as this
        // row's. A null name makes no request at all, with or without the prefix.
        SceneMgr fresh;
        fresh.RequestSceneLoad(tc.name, tc.prefix);
        EXPECT_EQ(fresh.IsSceneChangeRequested(), tc.requested) << tc.path;
        EXPECT_EQ(fresh.PendingScenePath(), tc.path);
    }
    // The last request of a frame wins.
    RequestSceneLoad("First.scn", true);
    RequestSceneLoad("Second.scn", true);
    EXPECT_EQ(scene.PendingScenePath(), "Assets\\Scenes\\Second.scn");
}

// The hooks below capture nothing, so they report through these variables and a static pointer.
std::vector<std::string> g_loaded;
int g_bound = 0;
bool g_loaderResult = true;

TEST_F(SceneMgrTest, LoadPendingSceneCallsTheInstalledReaderOnce)
{
    SceneMgr::SetSceneLoader([](const std::string& path) {
        g_loaded.push_back(path);
        return g_loaderResult;
    });
    // Post-load steps run in the order they were added; one added twice runs once.
    static std::vector<int>* steps = nullptr;
    // The steps write into this local vector through the static pointer, so they must be cleared
    // from the scene before it goes out of scope.
    std::vector<int> order;
    steps = &order;
    scene.PostLoad().Add([] {
        ++g_bound;
        steps->push_back(1);
    });
    const PostLoadSteps::Step second = [] { steps->push_back(2); };
    scene.PostLoad().Add(second);
    scene.PostLoad().Add(second);
    EXPECT_EQ(scene.PostLoad().Count(), 2u);

    scene.LoadPendingScene();  // nothing requested
    EXPECT_TRUE(g_loaded.empty());

    RequestSceneLoad("Harbour.scn", true);
    scene.LoadPendingScene();
    EXPECT_EQ(g_loaded, (std::vector<std::string>{"Assets\\Scenes\\Harbour.scn"}));
    // The count is 1, not 2, because the earlier call with nothing requested did not run the steps
    // either.
    EXPECT_EQ(g_bound, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(scene.IsSceneChangeRequested());

    // A scene that cannot be read: one line on stderr, the flag is still cleared.
    g_loaderResult = false;
    RequestSceneLoad("Missing.scn", true);
    ::testing::internal::CaptureStderr();
    scene.LoadPendingScene();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Cannot open scene file \"Assets/Scenes/Missing.scn\"\n");  // this system's separators
    EXPECT_FALSE(scene.IsSceneChangeRequested());

    EXPECT_EQ(g_bound, 2) << "the steps run after a failed read too";

    // The loader is set on the class, not on one scene, so it would stay in place for later tests
    // if it were not taken out here.
    SceneMgr::SetSceneLoader(nullptr);
    scene.PostLoad().Clear();
    RequestSceneLoad("Any.scn", true);
    scene.LoadPendingScene();  // no hooks installed: the flag is cleared all the same
    EXPECT_FALSE(scene.IsSceneChangeRequested());
    // The two paths are Harbour and Missing. With no loader installed, the third request was
    // cleared without a read.
    EXPECT_EQ(g_loaded.size(), 2u);
}

TEST_F(SceneMgrTest, RootObjectsFollowTheRootList)
{
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b");
    GameObject* c = scene.CreateObject("c");
    // The roots were a, b, c. Giving b a parent takes it out and moves the last root, c, into its
    // place, which leaves a, c.
    Attach(b, a);
    std::vector<GameObject*> roots{b};
    GetRootObjects(roots);
    EXPECT_EQ(roots, (std::vector<GameObject*>{a, c}));
    // Appends b, giving a, c, b. The next call detaches a, which is already a root, and that still
    // reorders the list: b moves into a's place and a goes to the end, giving b, c, a.
    transforms.SetParent(b->GetTransform()->m_index, -1);
    transforms.SetParent(a->GetTransform()->m_index, -1);
    GetRootObjects(roots);
    // Detaching swaps the last root into the freed place.
    EXPECT_EQ(roots, (std::vector<GameObject*>{b, c, a}));
}

TEST_F(SceneMgrTest, ActiveFlagsReachComponentsOfChildrenAndDescendants)
{
    GameObject* root = scene.CreateObject("root");
    GameObject* child = scene.CreateObject("child");
    GameObject* grandchild = scene.CreateObject("grandchild");
    Attach(child, root);
    Attach(grandchild, child);
    RecordingComponent* rootLogic = AddRecording(root, "r");
    RecordingComponent* childLogic = AddRecording(child, "c");
    RecordingComponent* grandLogic = AddRecording(grandchild, "g");

    // Lists the transform and then the gameplay component for root, child and grandchild, so each
    // object takes two neighbouring values.
    auto flags = [&] {
        return std::vector<bool>{root->GetTransform()->IsActive(), rootLogic->IsActive(),
                                 child->GetTransform()->IsActive(), childLogic->IsActive(),
                                 grandchild->GetTransform()->IsActive(), grandLogic->IsActive()};
    };
    // Reaches the direct children's components and leaves out both the object itself and the
    // grandchildren. SetDescendantsActive goes down every level but also leaves out the object
    // itself.
    root->SetChildrenActive(false);
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false, false, true, true}));
    root->SetDescendantsActive(false);
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false, false, false, false}));
    root->SetActive(false);
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false, false, false}));
    root->SetDescendantsActive(true);
    // The root stays inactive while everything below it is active. The flag belongs to each
    // component and is not inherited from the parent.
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, true, true, true, true}));

    std::vector<Component*> all;
    root->GetComponents(all);
    EXPECT_EQ(all, (std::vector<Component*>{root->GetTransform(), rootLogic}));
}

TEST_F(SceneMgrTest, CollisionsReachStartedActiveComponentsLastFirst)
{
    GameObject* a = scene.CreateObject("a");
    RecordingComponent* early = AddRecording(a, "early");
    RecordingComponent* late = AddRecording(a, "late");
    a->NotifyCollision(kCollisionEnter, nullptr);
    EXPECT_TRUE(TakeLog().empty()) << "not started yet";
    RunFrame();
    TakeLog();
    // While inactive, this component misses the Enter. It gets the Stay after being switched back
    // on, so a component can see a Stay or Exit without a matching Enter.
    early->SetActive(false);
    a->NotifyCollision(kCollisionEnter, nullptr);
    early->SetActive(true);
    a->NotifyCollision(kCollisionStay, nullptr);
    a->NotifyCollision(kCollisionExit, nullptr);
    // A kind other than enter, stay or exit reaches no component and adds nothing to the log.
    a->NotifyCollision(7, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"late.Enter", "late.Stay", "early.Stay", "late.Exit", "early.Exit"}));
    (void)late;
}

TEST_F(SceneMgrTest, ComponentKnowsItsGameObject)
{
    scene.CreateObject("a");
    // The component goes on the second object, so a lookup that gave record 0 regardless of the
    // owner would fail here.
    GameObject* b = scene.CreateObject("b");
    RecordingComponent* c = AddRecording(b, "c");
    EXPECT_EQ(c->GetGameObject(), b);
    RecordingComponent* loose = AddRecording(nullptr, "loose");
    EXPECT_EQ(loose->GetGameObject(), nullptr);
}

}  // namespace

using CreateObjectAtPositionTest = SceneFixture;

TEST_F(CreateObjectAtPositionTest, NamedObjectAtThePosition)
{
    const ObjectHandle handle = CreateObjectAtPosition(Vector3{1.0f, -2.0f, 3.5f}, "Buoy");
    GameObject* object = handle.Resolve();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "Buoy");
    Transform* t = object->GetTransform();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPosition().x, 1.0f);
    EXPECT_EQ(t->GetPosition().y, -2.0f);
    EXPECT_EQ(t->GetPosition().z, 3.5f);
    // Setting the position marks the transform dirty; the cached world position is checked after a
    // full frame has brought it up to date.
    EXPECT_TRUE(t->IsDirty());
    RunFrame();
    EXPECT_EQ(t->GetWorldPositionCached().z, 3.5f);
    EXPECT_EQ(scene.FindObject("Buoy"), object);
}

TEST(CreateObjectAtPositionNoScene, GivesTheNullHandle)
{
    // Clears the current scene explicitly, as this test has no fixture to control it. Creation
    // must then return the null handle instead of using a missing scene.
    SetSceneMgr(nullptr);
    EXPECT_TRUE(CreateObjectAtPosition(Vector3{}, "Nothing").IsNull());
}
