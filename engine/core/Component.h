#pragma once
// The class tree shared by every component: Entity (identity and flags), Serializable (published
// properties), Component (owner and type id) and LogicComponent (the base of gameplay code).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/HashName.h"

class GameObject;
class Collision3D;

// The type id a component carries before its factory stamps it.
inline constexpr uint32_t kNoTypeId = 0xFFFFFFFFu;

// Published-property interface. The slots are supplied by EngineComponent from the class's
// property list; indices are not checked (callers stay below PropertyCount).
class Serializable {
public:
    virtual int PropertyCount() const = 0;
    // Empties out and resets the scratch stream, then writes the property's value as text.
    virtual void WriteProperty(int index, std::string& out, std::stringstream& scratch) const = 0;
    // Resets the scratch stream, then sets the property from text.
    virtual void ReadProperty(int index, std::string_view text, std::stringstream& scratch) = 0;
    virtual uint32_t PropertyHash(int index) const = 0;
    virtual const char* PropertyName(int index) const = 0;
    virtual int32_t PropertyType(int index) const = 0;
    virtual const char* TypeName() const = 0;

protected:
    ~Serializable() = default;
};

// Identity of a pool record. Both flags must be set for a system to act on it.
struct Entity {
    uint8_t m_inUse = 1;     // 1 while a system holds the record
    uint8_t m_active = 0;    // the "Active" property; 1 after an add
    int32_t m_index = -1;    // index in its system (-1 until added)
    int32_t m_generation = 0;// raised each time the record or slot is taken into use
};

class Component : public Entity, public Serializable {
public:
    Component() = default;
    virtual ~Component() = default;

    // The component's property interface: null here, the component itself in EngineComponent.
    virtual void GetSerializable(Serializable*& out) { out = nullptr; }

    // Copies both flags, index, generation, owner and type id of another component.
    void CopyConstruct(const Component& other)
    {
        static_cast<Entity&>(*this) = static_cast<const Entity&>(other);
        m_owner = other.m_owner;
        m_typeId = other.m_typeId;
    }

    bool IsUpdatable() const { return m_inUse && m_active; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }
    bool IsActive() const { return m_active != 0; }

    // The add stamp every system uses: generation + 1, in use, Active, index := slot.
    void ActivateSlot(int32_t slot)
    {
        ++m_generation;
        m_inUse = 1;
        m_active = 1;
        m_index = slot;
    }

    // The owning game object's record (the owner must be valid).
    GameObject* GetGameObject() const;
    int32_t GetOwner() const { return m_owner; }
    uint32_t GetTypeId() const { return m_typeId; }

    int32_t m_owner = -1;           // index of the owning game object, -1 none
    uint32_t m_typeId = kNoTypeId;  // HashName of the class's type name
};

// Base of every gameplay component. The logic system starts it once, then calls EarlyUpdate and
// Update every frame; collision callbacks arrive between the two. A class made without
// EngineComponent (tests build such components by hand) publishes no properties.
class LogicComponent : public Component {
public:
    int PropertyCount() const override { return 0; }
    void WriteProperty(int, std::string& out, std::stringstream&) const override { out.clear(); }
    void ReadProperty(int, std::string_view, std::stringstream&) override {}
    uint32_t PropertyHash(int) const override { return 0; }
    const char* PropertyName(int) const override { return ""; }
    int32_t PropertyType(int) const override { return 0; }
    const char* TypeName() const override { return ""; }

    virtual void Start() {}
    virtual void EarlyUpdate(float dt) { (void)dt; }
    virtual void Update(float dt) { (void)dt; }
    // Just before deletion when the object is destroyed during play or the component is removed;
    // not called at level reset.
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(Collision3D* other) { (void)other; }
    virtual void OnCollisionStay(Collision3D* other) { (void)other; }
    virtual void OnCollisionExit(Collision3D* other) { (void)other; }

    void SetPausable(bool pausable) { m_pausable = pausable ? 1 : 0; }
    bool IsPausable() const { return m_pausable != 0; }
    void MarkStarted() { m_started = 1; }
    bool IsStarted() const { return m_started != 0; }

    uint8_t m_started = 0;
    uint8_t m_pausable = 1;
};
