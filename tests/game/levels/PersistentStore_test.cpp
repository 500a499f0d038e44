// The persistent store: one value per key of whatever kind was set last, typed reads that find
// only their own kind, byte-exact keys, and values that outlive a scene change.
#include "game/levels/PersistentStore.h"

#include <gtest/gtest.h>

#include <string>

#include "support/EngineHarness.h"

namespace {

// Keys of their own, so the cases do not meet what other tests store.
TEST(PersistentStore, ASetReplacesTheKeysValueWhateverItsKind)
{
    PersistentStore& store = PersistentStore::Instance();
    EXPECT_EQ(&store, &PersistentStore::Instance());

    store.SetInt("ps.kind", 7);
    // The text has to displace the 7 under the same key, not sit beside it as a second entry of
    // another kind.
    store.SetString("ps.kind", "level2.scn");
    std::string text = "before";
    // A value no set here uses: a failed read must leave the caller's variable alone, so n has to
    // be -1 still.
    int32_t n = -1;
    EXPECT_TRUE(store.TryGetString("ps.kind", text));
    EXPECT_EQ(text, "level2.scn");
    EXPECT_FALSE(store.TryGetInt("ps.kind", n)) << "a text read as an integer is no integer";
    EXPECT_EQ(n, -1);

    store.SetBool("ps.kind", true);
    bool flag = false;
    EXPECT_TRUE(store.TryGetBool("ps.kind", flag));
    EXPECT_TRUE(flag);
    // Changed from the text read earlier, so a stale copy written by the failing read would show.
    text = "kept";
    EXPECT_FALSE(store.TryGetString("ps.kind", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(store.Contains("ps.kind"));

    store.SetInt("ps.kind", 3);
    store.SetInt("ps.kind", 4);
    EXPECT_TRUE(store.TryGetInt("ps.kind", n));
    EXPECT_EQ(n, 4);
    store.Erase("ps.kind");
    EXPECT_FALSE(store.Contains("ps.kind")) << "two sets leave one entry, which one erase removes";
}

TEST(PersistentStore, EraseAbsentKeysAndEmptyTexts)
{
    PersistentStore& store = PersistentStore::Instance();
    // Erasing a key that was never set must neither fail nor create an entry for it.
    store.Erase("ps.never set");
    EXPECT_FALSE(store.Contains("ps.never set"));

    store.SetString("ps.empty", "");
    // Starts non-empty, so a read that returned true without writing would be caught.
    std::string text = "x";
    EXPECT_TRUE(store.TryGetString("ps.empty", text)) << "an empty text is a value";
    EXPECT_EQ(text, "");
    store.Erase("ps.empty");
    // Set again because the successful read emptied it; otherwise an untouched text and a cleared
    // one would look alike.
    text = "x";
    EXPECT_FALSE(store.TryGetString("ps.empty", text));
    EXPECT_EQ(text, "x");
}

TEST(PersistentStore, KeysAreComparedByteForByte)
{
    PersistentStore& store = PersistentStore::Instance();
    store.SetString("NextLevelName", "Assets\\Scenes\\a.scn");
    // The near misses differ in case, a trailing blank, a leading blank and a missing tail, so
    // case folding, trimming or prefix matching would each give a false hit.
    for (const char* other : {"nextlevelname", "NextLevelName ", " NextLevelName", "NextLevel"})
        EXPECT_FALSE(store.Contains(other)) << '"' << other << '"';
    // The store is one object for the whole process, so a key left here would reach later tests.
    store.Erase("NextLevelName");
}

TEST(PersistentStore, AValueSurvivesASceneChange)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    PersistentStore::Instance().SetString("ps.carried", "across");
    // Two loads in a row, so the second replaces a scene that was really loaded while the value
    // was in the store.
    harness.LoadScene("Assets\\Scenes\\InputProbe.scn");
    harness.LoadScene("Assets\\Scenes\\AudioDemo.scn");
    std::string text;
    EXPECT_TRUE(PersistentStore::Instance().TryGetString("ps.carried", text));
    EXPECT_EQ(text, "across");
    PersistentStore::Instance().Erase("ps.carried");
}

}  // namespace
