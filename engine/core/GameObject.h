#pragma once
// A game object: one record of the scene manager's pool. It owns no component itself; it records,
// per engine component type, the pool index of its component in that type's system (entries 0 to
// 11, -1 none), and after those the logic-system indices of its gameplay components (-1 for an
// empty entry).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HashName.h"
#include "engine/core/System.h"

class Transform;
class Renderer;
class Camera;
class Animation3D;
class Audio;
class Collision3D;
class Event;
class Light;
class ParticleSystem;
class RigidBody;
class TexWaterProjector;

// Type ids (HashName of the type name) of the engine component classes by type index. Row 10 has
// no class and matches no type id.
inline constexpr uint32_t kEngineTypeIds[kEngineTypeCount] = {
    HashName("Renderer"),  HashName("Camera"),         HashName("Animation3D"),       HashName("Audio"),
    HashName("Collision3D"), HashName("Event"),        HashName("Light"),             HashName("ParticleSystem"),
    HashName("RigidBody"), HashName("TexWaterProjector"), kNoTypeId,                  HashName("Transform"),
};
inline const uint32_t* EngineTypeIds() { return kEngineTypeIds; }
// The type index (0 to 11) of an engine type id, or -1 for any other id.
constexpr int EngineTypeIndexOf(uint32_t typeId)
{
    for (int i = 0; i < kEngineTypeCount; ++i)
        if (i != kTypeUnused10 && kEngineTypeIds[i] == typeId)
            return i;
    return -1;
}

// The first entry of the component list that holds a gameplay component.
inline constexpr int kFirstLogicEntry = kEngineTypeCount;

// Collision kinds of GameObject::NotifyCollision.
enum CollisionKind : int { kCollisionEnter = 0, kCollisionExit = 1, kCollisionStay = 2 };

class GameObject {
public:
    const std::string& GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    bool IsAlive() const { return m_alive != 0; }
    bool IsDestroyQueued() const { return m_destroyQueued != 0; }

    // The pool index recorded for an engine type (0 to 11), -1 when none.
    int32_t EngineEntry(int typeIndex) const
    {
        if (typeIndex < 0 || typeIndex >= kEngineTypeCount ||
            static_cast<std::size_t>(typeIndex) >= m_components.size())
            return -1;
        return m_components[static_cast<std::size_t>(typeIndex)];
    }

    // The object's engine component of class T: the record at its entry when the entry is not
    // negative and inside T's pool (the generation is not tested), else null.
    template <class T>
    T* GetEngineComponent() const
    {
        static_assert(T::kTypeIndex >= 0 && T::kTypeIndex < kEngineTypeCount, "not an engine component class");
        const int32_t index = EngineEntry(T::kTypeIndex);
        if (index < 0)
            return nullptr;
        auto* sys = T::SystemType::Instance();
        return sys ? sys->GetRecord(index) : nullptr;
    }

    Transform* GetTransform() const;
    // The accessors below are templates only so that this header needs no component header: the
    // caller includes the class it asks for.
    template <class T = Renderer> T* GetRenderer() const { return GetEngineComponent<T>(); }
    template <class T = Camera> T* GetCamera() const { return GetEngineComponent<T>(); }
    template <class T = Collision3D> T* GetCollision3D() const { return GetEngineComponent<T>(); }
    template <class T = Event> T* GetEvent() const { return GetEngineComponent<T>(); }
    template <class T = ParticleSystem> T* GetParticleSystem() const { return GetEngineComponent<T>(); }
    template <class T = RigidBody> T* GetRigidBody() const { return GetEngineComponent<T>(); }
    template <class T = TexWaterProjector> T* GetTexWaterProjector() const { return GetEngineComponent<T>(); }

    // Adds an engine component of class T for this object and records it; null when the object
    // already has one or T's system does not exist.
    template <class T>
    T* AddEngineComponent()
    {
        static_assert(T::kTypeIndex >= 0 && T::kTypeIndex < kEngineTypeCount, "not an engine component class");
        if (EngineEntry(T::kTypeIndex) >= 0 || m_components.size() < static_cast<std::size_t>(kFirstLogicEntry))
            return nullptr;
        Component* c = T::Create(m_index);
        if (!c)
            return nullptr;
        m_components[T::kTypeIndex] = c->m_index;
        return static_cast<T*>(c);
    }
    template <class T = Renderer> T* AddRenderer() { return AddEngineComponent<T>(); }

    // Engine type: its entry is set. Gameplay type: some listed gameplay component has the id.
    bool HasComponent(uint32_t typeId) const;
    // The last-attached gameplay component with that type id; the scan from the last entry down
    // stops at the first empty entry. Null when none.
    LogicComponent* GetLogicComponent(uint32_t typeId) const;
    template <class T>
    T* GetLogicComponent() const
    {
        return static_cast<T*>(GetLogicComponent(T::TypeId()));
    }

    // The object's component of class T, engine or gameplay: GetEngineComponent for an engine
    // class, the last-attached one of the class for a gameplay class.
    template <class T>
    T* GetComponent() const
    {
        if constexpr (T::kIsLogic)
            return GetLogicComponent<T>();
        else
            return GetEngineComponent<T>();
    }

    // Creates a component of the registered type for this object and records it. Null when the
    // object already has one of that type or the type is not registered.
    Component* AddComponent(uint32_t typeId);
    // The same for class T (engine or gameplay), typed.
    template <class T>
    T* AddComponent()
    {
        if constexpr (T::kIsLogic)
            return static_cast<T*>(AddComponent(T::TypeId()));
        else
            return AddEngineComponent<T>();
    }
    // Records a gameplay component's logic index: into the last empty entry when there is one,
    // else appended. Null changes nothing.
    void AttachLogicComponent(LogicComponent* component);

    // Removes the object's last gameplay component of class T: OnDestroy, delete, and the entry
    // is taken out of the list (the last entry moves into its place).
    template <class T>
    void RemoveComponent()
    {
        for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
            const int32_t logicIndex = m_components[i];
            if (logicIndex < 0)
                continue;
            const LogicComponent* c = LogicComponentAt(logicIndex);
            if (c && c->m_typeId == T::TypeId()) {
                RemoveLogicComponent(logicIndex);
                return;
            }
        }
    }

    // Returns every component: engine ones to their systems (type 11 down to 0), then gameplay
    // ones get OnDestroy and are deleted, last-attached first. Used by end-of-frame destruction.
    void RemoveAllComponents();

    // Empties out, then lists the engine components (type 11 down to 0) and the gameplay
    // components (last-attached first).
    void GetComponents(std::vector<Component*>& out) const;

    // Writes the Active byte of every component of the object.
    void SetActive(bool active);
    // SetActive on the object of every direct child of its transform.
    void SetChildrenActive(bool active);
    // SetActive on every object below this one (each child after its own descendants); the
    // object itself is not changed.
    void SetDescendantsActive(bool active);

    // Queues the object (and everything below it) for destruction at the end of the frame, unless
    // it is already queued.
    void Destroy();

    // Collision callbacks on every started, in-use and Active gameplay component, last first.
    void NotifyCollision(int kind, Collision3D* other);

    uint8_t m_alive = 0;
    uint8_t m_enabled = 0;
    int32_t m_index = -1;
    int32_t m_generation = 0;
    std::vector<int32_t> m_components;
    std::string m_name;
    uint8_t m_destroyQueued = 0;

private:
    static LogicComponent* LogicComponentAt(int32_t logicIndex);
    // OnDestroy and delete through the logic system, then the entry leaves the list.
    void RemoveLogicComponent(int32_t logicIndex);
};

// Names a game object across frames: the pool index and the record's generation.
struct ObjectHandle {
    int32_t index = -1;
    int32_t generation = 0xffff;

    ObjectHandle() = default;
    ObjectHandle(int32_t idx, int32_t gen) : index(idx), generation(gen) {}
    // The handle of a record, or the null handle for null.
    explicit ObjectHandle(const GameObject* object)
    {
        if (object) {
            index = object->m_index;
            generation = object->m_generation;
        }
    }

    // The record when the index is inside the pool, the record is alive and the generations
    // match; else null.
    GameObject* Resolve() const;
    bool IsValid() const { return Resolve() != nullptr; }
    bool IsNull() const { return index == -1; }
    void Clear()
    {
        index = -1;
        generation = 0xffff;
    }
    bool operator==(const ObjectHandle&) const = default;
};
