#pragma once
// Class templates that bind a component class to its system, type name and type index, and give it
// the published-property operations, its registry functions and its factory.
//
// An engine component:
//     class Light : public EngineComponent<Light, LightSystem, "Light", kTypeLight> { ... };
// A gameplay component (GameComponent, engine/core/GameplayComponent.h):
//     class ShipFire : public GameComponent<ShipFire, "ShipFire"> {
//     public:
//         static void RegisterProperties();   // AddProperty<...>("...") lines; omit when none
//     };
// and in its source file, once:
//     TW_REGISTER_COMPONENT(ShipFire);
#include <cstdint>
#include <type_traits>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/HashName.h"
#include "engine/core/Property.h"
#include "engine/core/System.h"

class LogicSystem;

// Adds a new gameplay component to the logic system (defined with LogicSystem) and returns its index.
int32_t AddToLogicSystem(LogicComponent* component);

// Base is the class the component derives from: Component for engine components, a gameplay base
// for gameplay ones (GameplayComponent, or a class of its own derived from it, such as the GUI
// components' GUIComp, whose IsActive and SetActive then serve the "Active" property).
template <class T, class TSystem, FixedName Name, int TypeIndex,
          class Base = std::conditional_t<std::is_same_v<TSystem, LogicSystem>, LogicComponent, Component>>
class EngineComponent : public Base {
public:
    using SystemType = TSystem;
    static constexpr int kTypeIndex = TypeIndex;
    static constexpr bool kIsLogic = std::is_same_v<TSystem, LogicSystem>;
    static constexpr const char* kTypeName = Name.value;

    // The class's property list, filled once at engine start.
    static PropertyList& Properties()
    {
        static PropertyList list;
        return list;
    }
    static uint32_t TypeId() { return s_typeId; }

    template <auto Member, auto... More>
    static void AddProperty(const char* name)
    {
        Properties().push_back(MakeProperty<Member, More...>(name));
    }
    // A group of properties that a base class publishes for its subclasses (a static function
    // taking a PropertyAdder), placed at this point of the class's order.
    static void AddProperties(void (*group)(PropertyAdder& add))
    {
        PropertyAdder add(Properties());
        group(add);
    }

    // "Active", and "Pausable" for gameplay components, once.
    static void RegisterBaseProperties()
    {
        if (!s_basePropertiesPending)
            return;
        s_basePropertiesPending = false;
        Properties().push_back(MakeProperty<&Base::IsActive, &Base::SetActive, kPropBool>("Active"));
        if constexpr (kIsLogic)
            Properties().push_back(MakeProperty<&LogicComponent::m_pausable, kPropBool>("Pausable"));
    }
    // A class without properties of its own keeps this empty one.
    static void RegisterProperties() {}

    // Builds an instance in its system and stamps owner and type id.
    static Component* Create(int32_t owner)
    {
        T* c;
        if constexpr (kIsLogic) {
            c = new T();
            if (AddToLogicSystem(c) < 0) {  // no logic system: nothing would own the component
                delete c;
                return nullptr;
            }
        } else {
            TSystem* sys = TSystem::Instance();
            if (!sys)
                return nullptr;
            c = sys->AddComponent();
            if (!c)
                return nullptr;
        }
        c->m_owner = owner;
        c->m_typeId = s_typeId;
        return c;
    }

    // Registers the class under HashName of its name, from the source file sourceFile; returns the
    // type id.
    static uint32_t RegisterType(const char* sourceFile = "")
    {
        const uint32_t id = HashName(Name.value);
        ComponentTypeRegistry::Register(id, &T::RegisterProperties, &T::RegisterBaseProperties, &T::Create,
                                        Name.value, &T::Properties, sourceFile);
        return id;
    }

    // Serializable, over the class's property list.
    int PropertyCount() const override { return static_cast<int>(Properties().size()); }
    void WriteProperty(int index, std::string& out, std::stringstream& scratch) const override
    {
        PropertyInfo::WriteValue(Properties()[index], *this, out, scratch);
    }
    void ReadProperty(int index, std::string_view text, std::stringstream& scratch) override
    {
        PropertyInfo::ReadValue(Properties()[index], *this, text, scratch);
    }
    uint32_t PropertyHash(int index) const override { return Properties()[index].hash; }
    const char* PropertyName(int index) const override { return Properties()[index].name; }
    int32_t PropertyType(int index) const override { return Properties()[index].type; }
    const char* TypeName() const override { return Name.value; }
    void GetSerializable(Serializable*& out) override { out = this; }

    static inline uint32_t s_typeId = 0;
    static inline bool s_basePropertiesPending = true;
};

// Registers a component class at program start (with the file that registers it) and records its
// type id.
#define TW_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const uint32_t tw_type_registration_##T = (T::s_typeId = T::RegisterType(__FILE__))
