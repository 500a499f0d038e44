// The component type registry and start-up registration: type ids, duplicate ids, factories and the
// order of every property list.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameplayComponent.h"
#include "engine/core/EventTypeIds.h"
#include "engine/core/HashName.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/System.h"

namespace {

// A gameplay component with two properties of its own.
class RegProbeLogic : public GameComponent<RegProbeLogic, "RegProbeLogic"> {
public:
    // Adds just the class's own properties. "Active" and "Pausable" come from
    // RegisterBaseProperties and must be in the list first, giving Active, Pausable, Speed,
    // Target.
    static void RegisterProperties()
    {
        AddProperty<&RegProbeLogic::m_speed>("Speed");
        AddProperty<&RegProbeLogic::m_target>("Target");
    }
    float m_speed = 1.0f;
    Vector3 m_target{};
};
TW_REGISTER_COMPONENT(RegProbeLogic);

// A gameplay component without properties of its own.
class RegProbeBare : public GameComponent<RegProbeBare, "RegProbeBare"> {};
TW_REGISTER_COMPONENT(RegProbeBare);

// An engine component in a pool of its own.
class RegProbeSystem;
// The system is declared ahead because the two classes name each other: the component takes its
// system as a template argument and the system takes its record type.
class RegProbeEngine : public EngineComponent<RegProbeEngine, RegProbeSystem, "RegProbeEngine", kTypeUnused10> {
public:
    static void RegisterProperties() { AddProperty<&RegProbeEngine::m_range>("Range"); }
    // The pool test relies on this default: a reused record must show 10 again after the old one
    // was set to 99.
    float m_range = 10.0f;
};
class RegProbeSystem : public System<RegProbeSystem, RegProbeEngine> {
public:
    // Takes no owner, so the owner that the factory test reads back from the new component has to
    // be filled in outside this method.
    RegProbeEngine* AddComponent() { return AddRecord(); }
};
TW_REGISTER_COMPONENT(RegProbeEngine);

// "costarring" and "liquid" have the same 32-bit FNV-1a hash: the class registered first keeps it.
class RegCollideFirst : public GameComponent<RegCollideFirst, "costarring"> {
public:
    static void RegisterProperties() { AddProperty<&RegCollideFirst::m_first>("First"); }
    int32_t m_first = 1;
};
// Must stay above the registration of RegCollideSecond. File-scope objects in one source file are
// initialised from top to bottom, and the duplicate test expects this class to win the shared id.
TW_REGISTER_COMPONENT(RegCollideFirst);
class RegCollideSecond : public GameComponent<RegCollideSecond, "liquid"> {
public:
    static void RegisterProperties() { AddProperty<&RegCollideSecond::m_second>("Second"); }
    int32_t m_second = 2;
};
// Finds its id taken, so the class gets no entry. It still has a TypeId(), which the first test
// checks directly.
TW_REGISTER_COMPONENT(RegCollideSecond);

// File-scope observer keys that copy an event type id during static initialisation.
struct Key {
    int32_t type;
    int32_t id;
};
// If the type id were itself computed during static initialisation in another source file, these
// copies could be made too early and hold zero. The last test in the file looks at them for that
// reason.
const Key kLevelKeys[] = {{EventKeyTypeHalf(kLevelEventTypeId), 1}, {EventKeyTypeHalf(kLevelEventTypeId), 8}};

// Registration runs again before each test while the lists live as long as the process, so the
// fixture itself depends on repeated registration adding nothing.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ComponentTypeRegistry::RegisterAllProperties(); }
};

TEST_F(RegistryTest, TypeIdsAreTheHashOfTheTypeName)
{
    EXPECT_EQ(RegProbeLogic::TypeId(), HashName("RegProbeLogic"));
    EXPECT_EQ(RegProbeBare::TypeId(), HashName("RegProbeBare"));
    EXPECT_EQ(RegProbeEngine::TypeId(), HashName("RegProbeEngine"));
    EXPECT_EQ(RegCollideSecond::TypeId(), HashName("liquid"));

    // Every registered class, engine and gameplay alike.
    ASSERT_FALSE(ComponentTypeRegistry::Entries().empty());
    // Walks whatever is linked into the test program, so a newly registered component is checked
    // here without a change to the test.
    for (const auto& [id, entry] : ComponentTypeRegistry::Entries()) {
        EXPECT_EQ(id, entry.typeId);
        EXPECT_EQ(entry.typeId, HashName(entry.name)) << entry.name;
        EXPECT_NE(entry.RegisterProperties, nullptr) << entry.name;
        EXPECT_NE(entry.RegisterBaseProperties, nullptr) << entry.name;
        EXPECT_NE(entry.Create, nullptr) << entry.name;
    }
    const ComponentTypeEntry* e = ComponentTypeRegistry::Find(HashName("RegProbeLogic"));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "RegProbeLogic");
    // Comparing function addresses shows that the entry leads to this class and not merely to one
    // with the right name.
    EXPECT_EQ(e->Create, &RegProbeLogic::Create);
    EXPECT_EQ(e->RegisterProperties, &RegProbeLogic::RegisterProperties);
    EXPECT_EQ(e->RegisterBaseProperties, &RegProbeLogic::RegisterBaseProperties);
    EXPECT_EQ(ComponentTypeRegistry::Find(HashName("NoSuchComponent")), nullptr);
}

TEST_F(RegistryTest, DuplicateTypeIdKeepsTheFirstEntry)
{
    // The rest of the test rests on this collision. If the hash function changed, the two names
    // would part and the checks below would no longer describe a duplicate.
    ASSERT_EQ(HashName("costarring"), HashName("liquid"));
    const ComponentTypeEntry* e = ComponentTypeRegistry::Find(HashName("liquid"));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "costarring");
    EXPECT_EQ(e->Create, &RegCollideFirst::Create);
    EXPECT_EQ(e->RegisterProperties, &RegCollideFirst::RegisterProperties);
    // Only the first class's properties were registered at engine start.
    EXPECT_EQ(RegCollideFirst::Properties().size(), 3u);
    // Lacks even the base properties: start-up registration works from the registry's entries, and
    // this class has none. The first class has three, namely Active, Pausable and First.
    EXPECT_TRUE(RegCollideSecond::Properties().empty());

    // A later registration under an existing id changes nothing.
    const std::size_t before = ComponentTypeRegistry::Entries().size();
    // Passes RegProbeBare's functions under RegProbeLogic's id, so a replaced entry would show in
    // the name and in the Create pointer, not just in the entry count.
    ComponentTypeRegistry::Register(HashName("RegProbeLogic"), &RegProbeBare::RegisterProperties,
                                    &RegProbeBare::RegisterBaseProperties, &RegProbeBare::Create, "Impostor");
    EXPECT_EQ(ComponentTypeRegistry::Entries().size(), before);
    const ComponentTypeEntry* kept = ComponentTypeRegistry::Find(HashName("RegProbeLogic"));
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->name, "RegProbeLogic");
    EXPECT_EQ(kept->Create, &RegProbeLogic::Create);
}

TEST_F(RegistryTest, PropertyListsStartWithTheBaseProperties)
{
    const PropertyList& logic = RegProbeLogic::Properties();
    ASSERT_EQ(logic.size(), 4u);
    const char* const logicOrder[] = {"Active", "Pausable", "Speed", "Target"};
    for (std::size_t i = 0; i < logic.size(); ++i) {
        EXPECT_STREQ(logic[i].name, logicOrder[i]);
        EXPECT_EQ(logic[i].hash, HashName(logicOrder[i]));
    }
    EXPECT_EQ(logic[0].type, kPropBool);
    EXPECT_EQ(logic[1].type, kPropBool);
    EXPECT_EQ(logic[0].hash, HashName("Active"));
    // The literal pins the hash function. The comparison above would still pass if HashName
    // changed, since both sides would change together.
    EXPECT_EQ(logic[0].hash, 529077071u);

    const PropertyList& bare = RegProbeBare::Properties();
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_STREQ(bare[0].name, "Active");
    EXPECT_STREQ(bare[1].name, "Pausable");

    // Engine components have no "Pausable".
    const PropertyList& engine = RegProbeEngine::Properties();
    ASSERT_EQ(engine.size(), 2u);
    EXPECT_STREQ(engine[0].name, "Active");
    EXPECT_EQ(engine[0].type, kPropBool);
    EXPECT_STREQ(engine[1].name, "Range");
}

// Takes the sizes first, then repeats the base registration of one gameplay and one engine class
// as well as the full start-up pass. The lists must stay at four and two entries.
TEST_F(RegistryTest, RegisteringTwiceAddsNothing)
{
    const std::size_t logic = RegProbeLogic::Properties().size();
    const std::size_t engine = RegProbeEngine::Properties().size();
    RegProbeLogic::RegisterBaseProperties();
    RegProbeEngine::RegisterBaseProperties();
    ComponentTypeRegistry::RegisterAllProperties();
    EXPECT_EQ(RegProbeLogic::Properties().size(), logic);
    EXPECT_EQ(RegProbeEngine::Properties().size(), engine);
}

TEST_F(RegistryTest, GameplayFactoryAddsToTheLogicSystem)
{
    // The factories reach the system through Instance(), so one has to exist before Create is
    // called. It is destroyed with the test, which leaves Instance() null for the test after this.
    auto logic = std::make_unique<LogicSystem>();
    const ComponentTypeEntry* e = ComponentTypeRegistry::Find(RegProbeLogic::TypeId());
    ASSERT_NE(e, nullptr);
    // The owner is a plain number here; no object with index 42 has to exist for the component to
    // be made.
    Component* c = e->Create(42);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetOwner(), 42);
    EXPECT_EQ(c->GetTypeId(), HashName("RegProbeLogic"));
    EXPECT_EQ(c->m_index, 0);
    EXPECT_EQ(c->m_generation, 1);
    EXPECT_TRUE(c->IsActive());
    EXPECT_EQ(logic->Get(0), c);
    ASSERT_EQ(logic->AddedList().size(), 1u);

    // Starts as null so that the assertion below catches a component that never fills in the
    // reference.
    Serializable* s = nullptr;
    c->GetSerializable(s);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(HashName(s->TypeName()), c->GetTypeId());
    EXPECT_EQ(s->PropertyHash(0), HashName("Active"));

    Component* second = RegProbeBare::Create(43);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_index, 1);
    EXPECT_EQ(second->GetTypeId(), HashName("RegProbeBare"));
    // The logic system deletes both.
}

// Holds only while no system is alive, so the other tests in this program must destroy the ones
// they create.
TEST_F(RegistryTest, FactoriesWithoutTheirSystemCreateNothing)
{
    ASSERT_EQ(LogicSystem::Instance(), nullptr);
    ASSERT_EQ(RegProbeSystem::Instance(), nullptr);
    EXPECT_EQ(RegProbeLogic::Create(1), nullptr);
    EXPECT_EQ(RegProbeEngine::Create(1), nullptr);
}

TEST_F(RegistryTest, EngineFactoryTakesAPoolRecord)
{
    // Being a local, the system and its pool go away when the test ends, including the record
    // still in use.
    RegProbeSystem system;
    Component* a = ComponentTypeRegistry::Find(HashName("RegProbeEngine"))->Create(5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetOwner(), 5);
    EXPECT_EQ(a->GetTypeId(), RegProbeEngine::TypeId());
    EXPECT_EQ(a->m_index, 0);
    EXPECT_EQ(a->m_generation, 1);
    EXPECT_TRUE(a->IsUpdatable());

    // A freed record is reused with a raised generation, and its values start over.
    static_cast<RegProbeEngine*>(a)->m_range = 99.0f;
    system.FreeRecord(0);
    Component* b = RegProbeEngine::Create(6);
    ASSERT_NE(b, nullptr);
    // The slot is the same but the generation went from 1 to 2, so a handle made for the first
    // component no longer matches the second.
    EXPECT_EQ(b->m_index, 0);
    EXPECT_EQ(b->m_generation, 2);
    EXPECT_EQ(b->GetOwner(), 6);
    EXPECT_EQ(static_cast<RegProbeEngine*>(b)->m_range, 10.0f);

    std::stringstream ss;
    std::string out;
    // Property 1 is Range, since "Active" takes position 0. The text goes in and comes back out
    // through the same stream, which serves as scratch space for both calls.
    b->ReadProperty(1, "2.5", ss);
    b->WriteProperty(1, out, ss);
    EXPECT_EQ(out, "2.5");
}

// Needs no fixture: the ids must be right without any call to RegisterAllProperties.
TEST(EventTypeIdsTest, IdsAreTheHashOfTheNameBeforeMain)
{
    EXPECT_EQ(kGenericEventTypeId, HashName("GenericEventType"));
    EXPECT_EQ(kPlimEventTypeId, HashName("PlimEventType"));
    EXPECT_EQ(kLevelEventTypeId, HashName("LevelEventType"));
    EXPECT_EQ(kTriggerEventTypeId, HashName("TriggerEventType"));
    // The keys above were filled during static initialisation.
    for (const Key& k : kLevelKeys)
        EXPECT_EQ(static_cast<uint32_t>(k.type), HashName("LevelEventType"));
}

}  // namespace
