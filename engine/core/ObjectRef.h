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
//
// They are the named forms of the two handles (ObjectHandle for an object, GameObject.h;
// CompHandle<T> for a component, System.h): code that is handed an object or component rather
// than a name keeps one of those.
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
        if (m_componentFound)
            return m_component.Get();
        GameObject* object = ObjectRef::Get();
        T* component = object ? object->template GetComponent<T>() : nullptr;
        if (component) {
            m_component = CompHandle<T>(component);
            m_componentFound = true;
        }
        return component;
    }
    GameObject* Object() const { return ObjectRef::Get(); }
    // Whether a look-up has found the component (it may be gone since).
    bool ComponentWasFound() const { return m_componentFound; }

private:
    mutable CompHandle<T> m_component;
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
