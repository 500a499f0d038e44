#pragma once
// Properties that name an object of the scene (ObjectRef) or a component on one
// (ComponentRef<T>), for the many gameplay components that hold "the object named X":
//
//     ComponentRef<GUIButtonComp> m_button;               // AddProperty<&GUIDemo::m_button>("Button")
//     if (GUIButtonComp* button = m_button.Get()) ...
//
// The file gives the name as text (a plain text property). The first use looks the name up as
// FindGameObject does (the alive object of that name at the highest pool position) and from then
// on keeps its handle: a use after that object is gone gives null and looks nothing up. Until a
// look-up finds it, every use looks again, so an object that appears after the component started
// is still found. An empty name finds nothing. Reading the property (or SetName) forgets what was
// found; writing it gives the name back, so a copy made by cloning looks its name up afresh.
//
// A component that cannot work without the named object reaches it through its base's Require
// (GameplayComponent.h), which reports a name that finds nothing; Get stays silent.
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Property.h"
#include "engine/core/SceneMgr.h"

class ObjectRef {
public:
    static constexpr PropertyValueKind kPropertyValueKind = kValueText;

    ObjectRef() = default;
    explicit ObjectRef(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name)
    {
        m_name = std::move(name);
        Forget();
    }
    // The next use looks the name up again.
    void Forget()
    {
        m_handle.Clear();
        m_found = false;
    }

    // The named object, or null (see above).
    GameObject* Get() const
    {
        if (m_found)
            return m_handle.Resolve();
        if (m_name.empty())
            return nullptr;
        GameObject* object = FindGameObject(m_name.c_str());
        if (object) {
            m_handle = ObjectHandle(object);
            m_found = true;
        }
        return object;
    }
    ObjectHandle Handle() const { return ObjectHandle(Get()); }
    // Whether a look-up has found the object (it may be gone since).
    bool WasFound() const { return m_found; }

private:
    std::string m_name;
    mutable ObjectHandle m_handle;
    mutable bool m_found = false;
};

// One component of class T (engine or gameplay) kept across frames by index and generation: null
// once that component is gone, even when a later one takes its slot. An engine component's record
// outlives its object's destruction until the slot is reused, so a holder that may outlive the
// object asks the object too (as ComponentRef does).
template <class T>
class ComponentHandle {
public:
    ComponentHandle() = default;
    explicit ComponentHandle(const T* component)
    {
        if (component) {
            m_index = component->m_index;
            m_generation = component->m_generation;
        }
    }
    T* Get() const
    {
        if constexpr (T::kIsLogic) {
            CompHandle<LogicComponent> h;
            h.index = m_index;
            h.generation = m_generation;
            return static_cast<T*>(h.Get());
        } else {
            CompHandle<T> h;
            h.index = m_index;
            h.generation = m_generation;
            return h.Get();
        }
    }
    void Clear() { *this = ComponentHandle(); }

private:
    int32_t m_index = -1;
    int32_t m_generation = 0xffff;
};

// The component of class T (engine or gameplay) on the named object: the object's own one for an
// engine class, its last-attached one for a gameplay class. Found once and kept like the object
// (null once the object is gone); while the object is found but has no such component, every use
// looks again.
template <class T>
class ComponentRef : public ObjectRef {
public:
    using ObjectRef::ObjectRef;

    void SetName(std::string name)
    {
        ObjectRef::SetName(std::move(name));
        m_componentFound = false;
    }
    void Forget()
    {
        ObjectRef::Forget();
        m_componentFound = false;
    }

    T* Get() const
    {
        // An engine component's record outlives its object's destruction until the slot is
        // reused, so the kept object is asked first.
        if (m_componentFound)
            return ObjectRef::Get() ? m_component.Get() : nullptr;
        GameObject* object = ObjectRef::Get();
        T* component = object ? object->template GetComponent<T>() : nullptr;
        if (component) {
            m_component = ComponentHandle<T>(component);
            m_componentFound = true;
        }
        return component;
    }
    GameObject* Object() const { return ObjectRef::Get(); }
    // Whether a look-up has found the component (it may be gone since).
    bool ComponentWasFound() const { return m_componentFound; }

private:
    mutable ComponentHandle<T> m_component;
    mutable bool m_componentFound = false;
};

// The text form: the name, spaces kept.
template <class R>
    requires std::is_base_of_v<ObjectRef, R>
struct PropertyCodec<R, kPropPlain> {
    static void Write(const R& v, std::string& out, std::stringstream&) { out = v.Name(); }
    static bool Read(std::string_view t, std::stringstream&, R& v)
    {
        v.SetName(std::string(t));
        return true;
    }
};
