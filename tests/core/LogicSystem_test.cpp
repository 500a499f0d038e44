/*
 * Checks the order in which a LogicSystem calls its components, and what becomes of them when they
 * are added, removed, paused or inactive. Recording components write their callbacks to a shared
 * log, which tests compare with an exact sequence. A frame is StartAndEarlyUpdate, which starts
 * waiting components and then gives early updates, followed by Update, which walks the same update
 * list. Taking the log also empties it, so a comparison covers just the calls made since the last
 * take.
 */
#include "engine/core/LogicSystem.h"

#include <gtest/gtest.h>

#include "SceneTestFixture.h"

using Log = std::vector<std::string>;

namespace {

class LogicSystemTest : public SceneFixture {};

TEST_F(LogicSystemTest, ComponentsAddedInOneFrameStartLastFirstThenInAddOrder)
{
    // Added as 0, 1, 2, 3, the components are expected in the order 3, 0, 1, 2: the last one leads
    // and the rest keep their order. Two components could not tell this from a plain reversal.
    for (const char* name : {"a0", "a1", "a2", "a3"})
        AddRecording(nullptr, name);
    EXPECT_EQ(logic.AddedList().size(), 4u);

    // The starts and early updates of this call do not interleave, so in its early update a
    // component can rely on the others of its batch having started.
    logic.StartAndEarlyUpdate(0.016f);
    EXPECT_EQ(TakeLog(), (Log{"a3.Start", "a0.Start", "a1.Start", "a2.Start", "a3.EarlyUpdate", "a0.EarlyUpdate",
                              "a1.EarlyUpdate", "a2.EarlyUpdate"}));
    EXPECT_TRUE(logic.AddedList().empty());
    EXPECT_TRUE(logic.PendingStartList().empty());
    EXPECT_EQ(logic.UpdateList(), (std::vector<int32_t>{3, 0, 1, 2}));

    logic.Update(0.016f);
    EXPECT_EQ(TakeLog(), (Log{"a3.Update", "a0.Update", "a1.Update", "a2.Update"}));

    // Start never runs twice.
    logic.StartAndEarlyUpdate(0.016f);
    EXPECT_EQ(TakeLog(), (Log{"a3.EarlyUpdate", "a0.EarlyUpdate", "a1.EarlyUpdate", "a2.EarlyUpdate"}));
}

TEST_F(LogicSystemTest, AddStampsTheComponentAndIndicesAreNotReusedWithinALevel)
{
    auto* a = AddRecording(nullptr, "a");
    EXPECT_EQ(a->m_index, 0);
    EXPECT_EQ(a->m_generation, 1);
    EXPECT_TRUE(a->IsUpdatable());
    EXPECT_FALSE(a->IsStarted());
    // The emptied slot is not given to the next add, so b gets index 1. An old index then finds
    // null and not some newer component.
    logic.Remove(0);
    auto* b = AddRecording(nullptr, "b");
    EXPECT_EQ(b->m_index, 1);
    EXPECT_EQ(logic.Get(0), nullptr);
    EXPECT_EQ(logic.AddComponent(nullptr), -1);
}

// A component added during a start pass, an early update or an update waits for the next first
// pass; there it starts and gets its early update, then its update in the same frame.
TEST_F(LogicSystemTest, ComponentsAddedDuringAPassWaitForTheNextFirstPass)
{
    struct Case {
        const char* when;
        std::function<void(RecordingComponent*, std::function<void()>)> install;
    };
    const Case cases[] = {
        {"start", [](RecordingComponent* c, std::function<void()> f) { c->onStart = std::move(f); }},
        {"early", [](RecordingComponent* c, std::function<void()> f) { c->onEarlyUpdate = std::move(f); }},
        {"update", [](RecordingComponent* c, std::function<void()> f) { c->onUpdate = std::move(f); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.when);
        logic.Clear();
        TakeLog();
        RecordingComponent* parent = AddRecording(nullptr, "p");
        bool added = false;
        // The hook stays installed for the second frame, where the flag keeps it from adding
        // again. `added` is captured by reference and ends with this loop turn; the Clear at the
        // top of the next turn deletes the parent before a pass could call the hook.
        tc.install(parent, [this, &added] {
            if (!added) {
                added = true;
                AddRecording(nullptr, "n");
            }
        });
        logic.StartAndEarlyUpdate(0.016f);
        logic.Update(0.016f);
        Log first = TakeLog();
        for (const std::string& entry : first)
            EXPECT_NE(entry.rfind("n.", 0), 0u) << entry;
        EXPECT_TRUE(added);

        logic.StartAndEarlyUpdate(0.016f);
        logic.Update(0.016f);
        // Waiting starts are handled ahead of the early updates, so n.Start comes first. n then
        // stands behind p in the update list, and p leads in both walks.
        EXPECT_EQ(TakeLog(), (Log{"n.Start", "p.EarlyUpdate", "n.EarlyUpdate", "p.Update", "n.Update"}));
    }
}

TEST_F(LogicSystemTest, InactiveComponentWaitsForItsStartUntilActive)
{
    RecordingComponent* c = AddRecording(nullptr, "c");
    c->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        logic.StartAndEarlyUpdate(0.016f);
        logic.Update(0.016f);
    }
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(logic.PendingStartList().size(), 1u);

    c->SetActive(true);
    logic.StartAndEarlyUpdate(0.016f);
    EXPECT_EQ(TakeLog(), (Log{"c.Start", "c.EarlyUpdate"}));

    // Deactivated after its start: skipped by both passes, and not started again.
    c->SetActive(false);
    logic.StartAndEarlyUpdate(0.016f);
    logic.Update(0.016f);
    EXPECT_TRUE(TakeLog().empty());
    c->SetActive(true);
    logic.StartAndEarlyUpdate(0.016f);
    EXPECT_EQ(TakeLog(), (Log{"c.EarlyUpdate"}));
}

TEST_F(LogicSystemTest, WhilePausedOnlyNonPausableComponentsRunButNewOnesStillStart)
{
    RecordingComponent* pausable = AddRecording(nullptr, "p");
    RecordingComponent* steady = AddRecording(nullptr, "s");
    steady->SetPausable(false);
    RunFrame();
    TakeLog();

    const SystemOps& row = SystemRow(kTypeLogic);
    row.SetPaused(row.system, true);
    EXPECT_TRUE(logic.IsPaused());
    RecordingComponent* fresh = AddRecording(nullptr, "f");
    RunFrame();
    // A pause holds back updates but not starts: f is pausable, yet it starts now and needs only
    // its updates once the pause ends.
    EXPECT_EQ(TakeLog(), (Log{"f.Start", "s.EarlyUpdate", "s.Update"}));
    EXPECT_TRUE(fresh->IsStarted());

    row.SetPaused(row.system, false);
    RunFrame();
    EXPECT_EQ(TakeLog(), (Log{"s.EarlyUpdate", "p.EarlyUpdate", "f.EarlyUpdate", "s.Update", "p.Update", "f.Update"}));
    EXPECT_TRUE(pausable->IsPausable());
}

// Removing the first entry of the update list from inside a walk: the last entry moves into its
// place and still gets its call in that walk; every other entry gets exactly one call.
TEST_F(LogicSystemTest, RemovalDuringAWalkStillVisitsTheMovedEntry)
{
    RecordingComponent* c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = AddRecording(nullptr, "c" + std::to_string(i));
    logic.StartAndEarlyUpdate(0.016f);  // update list: c3 c0 c1 c2
    TakeLog();

    // c3 (first) removes itself during Update; c0 removes c1 during Update.
    c[3]->onUpdate = [this] { logic.Remove(3); };
    c[0]->onUpdate = [this] { logic.Remove(1); };
    logic.Update(0.016f);
    // c0 still runs before c2, so the emptied entries kept their places during this walk; closing
    // the gap at once would have brought c2 to the front.
    EXPECT_EQ(TakeLog(), (Log{"c3.Update", "c3.OnDestroy", "c0.Update", "c1.OnDestroy", "c2.Update"}));
    EXPECT_EQ(logic.Get(3), nullptr);
    EXPECT_EQ(logic.Get(1), nullptr);

    // The next walk drops the empty entries, moving the last live one forward.
    logic.StartAndEarlyUpdate(0.016f);
    EXPECT_EQ(TakeLog(), (Log{"c2.EarlyUpdate", "c0.EarlyUpdate"}));
    // The list was 3, 0, 1, 2 with 3 and 1 empty. 2 takes the place of 3, giving 2, 0, 1; the walk
    // calls c2 and c0, then drops the empty 1 at the end.
    EXPECT_EQ(logic.UpdateList(), (std::vector<int32_t>{2, 0}));
}

TEST_F(LogicSystemTest, ComponentRemovedDuringItsStartIsNotTouchedAgain)
{
    RecordingComponent* a = AddRecording(nullptr, "a");
    AddRecording(nullptr, "b");
    // b was added last and starts first, so a deletes itself at the end of the start walk. The
    // system must not read a once this callback returns.
    a->onStart = [this] { logic.Remove(0); };
    logic.StartAndEarlyUpdate(0.016f);
    logic.Update(0.016f);
    EXPECT_EQ(TakeLog(), (Log{"b.Start", "a.Start", "a.OnDestroy", "b.EarlyUpdate", "b.Update"}));
    EXPECT_EQ(logic.UpdateList(), (std::vector<int32_t>{1}));
}

TEST_F(LogicSystemTest, RemoveCallsOnDestroyButLevelClearDoesNot)
{
    AddRecording(nullptr, "a");
    AddRecording(nullptr, "b");
    AddRecording(nullptr, "c");
    RunFrame();
    TakeLog();
    EXPECT_EQ(LiveRecordingComponents(), 3);

    logic.Remove(1);
    logic.Remove(1);   // already removed: nothing
    logic.Remove(-1);  // outside the table: nothing
    logic.Remove(99);
    EXPECT_EQ(TakeLog(), (Log{"b.OnDestroy"}));
    EXPECT_EQ(LiveRecordingComponents(), 2);

    const SystemOps& row = SystemRow(kTypeLogic);
    // Clear deletes the components without telling them: the log stays empty while the live count
    // drops to 0. Cleanup needed at a level reset cannot rely on OnDestroy.
    row.Clear(row.system);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(LiveRecordingComponents(), 0);
    EXPECT_EQ(logic.TableSize(), 0);
    EXPECT_TRUE(logic.UpdateList().empty());

    // Indices restart at 0 after a level reset.
    EXPECT_EQ(AddRecording(nullptr, "d")->m_index, 0);
}

TEST_F(LogicSystemTest, OnDestroyThatRemovesItselfAgainDeletesOnce)
{
    RecordingComponent* a = AddRecording(nullptr, "a");
    bool again = false;
    // OnDestroy runs while the component is still in the table, so the inner Remove finds it and
    // calls OnDestroy a second time; the flag ends the recursion there. Of the two nested calls,
    // just one may delete the object.
    a->onDestroy = [this, &again] {
        if (!again) {
            again = true;
            logic.Remove(0);
        }
    };
    logic.Remove(0);
    EXPECT_EQ(TakeLog(), (Log{"a.OnDestroy", "a.OnDestroy"}));
    EXPECT_EQ(LiveRecordingComponents(), 0);
}

TEST_F(LogicSystemTest, HandlesResolveThroughTheTable)
{
    RecordingComponent* a = AddRecording(nullptr, "a");
    const auto h = CompHandle<LogicComponent>::FromComponent(a);
    EXPECT_EQ(h.Get(), a);
    EXPECT_TRUE(h.IsValid());

    CompHandle<LogicComponent> wrongGeneration = h;
    // The index still points at an occupied slot, so only the generation can reject this handle:
    // it must equal the one stamped on the component.
    wrongGeneration.generation += 1;
    CompHandle<LogicComponent> outside{5, 1};
    CompHandle<LogicComponent> null;
    for (const auto& bad : {wrongGeneration, outside, null})
        EXPECT_EQ(bad.Get(), nullptr);
    EXPECT_EQ(null, CompHandle<LogicComponent>::FromComponent(nullptr));

    logic.Remove(0);
    EXPECT_EQ(h.Get(), nullptr);
}

TEST_F(LogicSystemTest, SystemTableRowReachesTheSystem)
{
    const SystemOps& row = SystemRow(kTypeLogic);
    ASSERT_EQ(row.system, &logic);
    RecordingComponent* a = AddRecording(nullptr, "a");
    EXPECT_EQ(row.Get(row.system, 0), a);
    EXPECT_EQ(row.Get(row.system, 1), nullptr);
    // Init and Start do nothing.
    row.Init(row.system);
    row.Start(row.system);
    EXPECT_EQ(logic.TableSize(), 1);
    row.Remove(row.system, 0);
    EXPECT_EQ(TakeLog(), (Log{"a.OnDestroy"}));
}

// Only the type indices of systems have rows: 10 and indices outside 0 to 12 give the empty row,
// and writing one changes nothing.
TEST(SystemTable, IndicesWithoutASystemHaveNoRow)
{
    LogicSystem sys;
    // A copy of the live row is what gets written below, so a write that went through would show
    // up as a non-null system.
    SystemOps row = SystemRow(kTypeLogic);
    for (int typeIndex : {int(kTypeUnused10), -1, int(kSystemTypeCount)}) {
        SetSystemRow(typeIndex, row);
        EXPECT_EQ(SystemRow(typeIndex).system, nullptr) << typeIndex;
    }
    int rows = 0;
    ForEachSystemRow([&](const SystemOps& r) {
        ++rows;
        EXPECT_EQ(r.system, &sys);
    });
    EXPECT_EQ(rows, 1);
}

TEST(LogicSystemLifetime, DestroyingTheSystemEmptiesItsRowAndDeletesItsComponents)
{
    {
        LogicSystem sys;
        // The system owns what is added: nothing here deletes the component, yet the live count is
        // 0 after the scope.
        sys.AddComponent(new RecordingComponent("x"));
        EXPECT_EQ(SystemRow(kTypeLogic).system, &sys);
        EXPECT_EQ(LogicSystem::Instance(), &sys);
    }
    EXPECT_EQ(SystemRow(kTypeLogic).system, nullptr);
    EXPECT_EQ(LogicSystem::Instance(), nullptr);
    EXPECT_EQ(LiveRecordingComponents(), 0);
    EXPECT_EQ(AddToLogicSystem(nullptr), -1);
}

}  // namespace
