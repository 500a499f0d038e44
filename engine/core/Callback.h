#pragma once
// Observers of events. An observer table stores its own heap copy (Clone) of every callback it is
// given, compares callbacks with Equals to refuse duplicates and to find the one to remove, and
// deletes its copies through the virtual destructor. Implementations hold plain values only.
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/SmallObjectPool.h"
#include "engine/core/System.h"

class EventType;

class Callback {
public:
    TW_SMALL_OBJECT_STORAGE
    Callback() = default;
    virtual ~Callback() = default;

    virtual void Invoke(const EventType& event) = 0;
    // A new heap copy.
    virtual Callback* Clone() const = 0;
    // Same concrete class and the same target and function.
    virtual bool Equals(const Callback& other) const = 0;

protected:
    Callback(const Callback&) = default;
    Callback& operator=(const Callback&) = default;
};

// Calls a member function on a plain object pointer. The object must outlive the registration:
// remove the observer before the object goes away.
template <class T>
class MethodCallback final : public Callback {
public:
    using Method = void (T::*)(const EventType&);

    MethodCallback(T* object, Method method) : m_object(object), m_method(method) {}

    void Invoke(const EventType& event) override
    {
        if (m_object && m_method)
            (m_object->*m_method)(event);
    }
    Callback* Clone() const override { return new MethodCallback(*this); }
    bool Equals(const Callback& other) const override
    {
        if (typeid(other) != typeid(*this))
            return false;
        const auto& o = static_cast<const MethodCallback&>(other);
        return m_object == o.m_object && m_method == o.m_method;
    }

    T* Object() const { return m_object; }

private:
    T* m_object;
    Method m_method;
};

// Calls a member function on a gameplay component named by its handle (logic-system index and
// generation). When the handle no longer resolves (the component was removed, or the index is -1
// or outside the table, or the generation differs) the call is skipped, so an observer left
// behind by a destroyed component is harmless.
template <class T>
class HandleMemberCallback final : public Callback {
public:
    static_assert(std::is_base_of_v<LogicComponent, T>, "HandleMemberCallback observes gameplay components");
    using Method = void (T::*)(const EventType&);

    HandleMemberCallback(const CompHandle<LogicComponent>& handle, Method method) : m_handle(handle), m_method(method)
    {
    }
    HandleMemberCallback(const T* component, Method method)
        : m_handle(CompHandle<LogicComponent>::FromComponent(component)), m_method(method)
    {
    }

    void Invoke(const EventType& event) override
    {
        if (!m_method)
            return;
        if (LogicComponent* c = m_handle.Get())
            (static_cast<T*>(c)->*m_method)(event);
    }
    Callback* Clone() const override { return new HandleMemberCallback(*this); }
    bool Equals(const Callback& other) const override
    {
        if (typeid(other) != typeid(*this))
            return false;
        const auto& o = static_cast<const HandleMemberCallback&>(other);
        return m_handle == o.m_handle && m_method == o.m_method;
    }

    const CompHandle<LogicComponent>& Handle() const { return m_handle; }

private:
    CompHandle<LogicComponent> m_handle;
    Method m_method;
};
