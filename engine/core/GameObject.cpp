/*
 * Manages an object's components through one list of pool indices: the first twelve entries are
 * indexed by engine type, the rest belong to gameplay components. No component pointer is kept, so
 * a lookup goes back to the owning system and gives null when that system is missing. Adding
 * writes an index into the list, removal clears or drops it, and the gameplay entries are walked
 * from the end. Callbacks can change the list during a walk, which decides the order of several
 * steps below.
 */
#include "engine/core/GameObject.h"

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"

namespace {

// The engine component at a type index through the system-table row; null for an empty row, a
// negative entry or one that does not resolve.
Component* EngineComponentAt(int typeIndex, int32_t index)
{
    if (index < 0)
        return nullptr;
    const SystemOps& row = SystemRow(typeIndex);
    if (!row.system || !row.Get)
        return nullptr;
    return row.Get(row.system, index);
}

// The objects that own the direct children of an object's transform, in child-list order.
void CollectChildObjects(const GameObject& object, std::vector<GameObject*>& out)
{
    const Transform* t = object.GetTransform();
    TransformSystem* ts = TransformSystem::Instance();
    SceneMgr* scene = GetSceneMgr();
    if (!t || !ts || !scene)
        return;
    for (int32_t childIndex : t->m_children) {
        const Transform* child = ts->Get(childIndex);
        if (!child)
            continue;
        if (GameObject* owner = scene->ObjectAtIndex(child->m_owner))
            out.push_back(owner);
    }
}

}  // namespace

GameObject* Component::GetGameObject() const
{
    SceneMgr* scene = GetSceneMgr();
    return scene ? scene->ObjectAtIndex(m_owner) : nullptr;
}

Transform* GameObject::GetTransform() const
{
    const int32_t index = EngineEntry(kTypeTransform);
    if (index < 0)
        return nullptr;
    TransformSystem* ts = TransformSystem::Instance();
    return ts ? ts->Get(index) : nullptr;
}

LogicComponent* GameObject::LogicComponentAt(int32_t logicIndex)
{
    LogicSystem* logic = LogicSystem::Instance();
    return logic ? logic->Get(logicIndex) : nullptr;
}

bool GameObject::HasComponent(uint32_t typeId) const
{
    const int typeIndex = EngineTypeIndexOf(typeId);
    // For an engine type the recorded entry alone decides: whether its system still resolves that
    // index is not tested, and the gameplay entries are not searched.
    if (typeIndex >= 0)
        return EngineEntry(typeIndex) != -1;
    // The decrement sits in the test: with 14 entries the body sees 13, then 12, and stops. A list
    // shorter than 12 never enters the body, so the unsigned index is not used after wrapping.
    for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
        const int32_t logicIndex = m_components[i];
        if (logicIndex < 0)
            continue;
        const LogicComponent* c = LogicComponentAt(logicIndex);
        if (c && c->m_typeId == typeId)
            return true;
    }
    return false;
}

LogicComponent* GameObject::GetLogicComponent(uint32_t typeId) const
{
    for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
        const int32_t logicIndex = m_components[i];
        // RemoveAllComponents empties entries from the end. With entry 14 the last, a call from
        // its OnDestroy stops here at once and returns null, while HasComponent skips the gap and
        // can still find entries 12 and 13.
        if (logicIndex < 0)
            break;  // empty entries exist only on a dying object
        LogicComponent* c = LogicComponentAt(logicIndex);
        if (c && c->m_typeId == typeId)
            return c;
    }
    return nullptr;
}

Component* GameObject::AddComponent(uint32_t typeId)
{
    // A second component of a type is refused before anything is created. The size test ensures
    // that the entry for an engine type exists before it is written below.
    if (m_components.size() < static_cast<std::size_t>(kFirstLogicEntry) || HasComponent(typeId))
        return nullptr;
    const ComponentTypeEntry* entry = ComponentTypeRegistry::Find(typeId);
    if (!entry || !entry->Create)
        return nullptr;
    Component* c = entry->Create(m_index);
    if (!c)
        return nullptr;
    const int typeIndex = EngineTypeIndexOf(typeId);
    if (typeIndex >= 0) {
        m_components[static_cast<std::size_t>(typeIndex)] = c->m_index;
    } else {
        // Any id that is not an engine type is taken as gameplay, so the creator registered for it
        // has to return a LogicComponent for this cast to hold.
        auto* logic = static_cast<LogicComponent*>(c);
        if (logic->m_index < 0) {
            // No logic system took it: nothing would ever own or delete it.
            delete logic;
            return nullptr;
        }
        AttachLogicComponent(logic);
    }
    return c;
}

void GameObject::AttachLogicComponent(LogicComponent* component)
{
    if (!component)
        return;
    for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
        if (m_components[i] < 0) {
            m_components[i] = component->m_index;
            return;
        }
    }
    m_components.push_back(component->m_index);
}

void GameObject::RemoveLogicComponent(int32_t logicIndex)
{
    if (LogicSystem* logic = LogicSystem::Instance())
        logic->Remove(logicIndex);
    // OnDestroy may have changed the list, so find the entry again (from the end) before taking it
    // out: the last entry moves into its place.
    for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
        if (m_components[i] == logicIndex) {
            // With 5, 8, 9 from entry 12 on, removing 5 leaves 9, 8, so a later backward scan
            // meets 8 before 9. When the entry is itself the last, it is copied onto itself and
            // popped.
            m_components[i] = m_components.back();
            m_components.pop_back();
            return;
        }
    }
}

void GameObject::RemoveAllComponents()
{
    // Engine components first, so OnDestroy below sees them already returned.
    for (int typeIndex = kEngineTypeCount - 1; typeIndex >= 0; --typeIndex) {
        if (static_cast<std::size_t>(typeIndex) >= m_components.size())
            continue;
        const int32_t index = m_components[static_cast<std::size_t>(typeIndex)];
        if (index < 0)
            continue;
        const SystemOps& row = SystemRow(typeIndex);
        if (row.system && row.Remove)
            row.Remove(row.system, index);
        // Cleared even when the row has no system or no Remove, so HasComponent stops reporting
        // the type either way.
        m_components[static_cast<std::size_t>(typeIndex)] = -1;
    }
    // Gameplay components, last attached first. The list is read again on every step because an
    // OnDestroy may reach this object.
    LogicSystem* logic = LogicSystem::Instance();
    for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
        if (i >= m_components.size())
            continue;
        const int32_t logicIndex = m_components[i];
        if (logicIndex < 0)
            continue;
        // Emptied before Remove runs: an OnDestroy that calls RemoveComponent on this object skips
        // negative entries and so cannot start a second removal of the same component.
        m_components[i] = -1;
        if (logic)
            logic->Remove(logicIndex);
    }
}

void GameObject::GetComponents(std::vector<Component*>& out) const
{
    out.clear();
    for (int typeIndex = kEngineTypeCount - 1; typeIndex >= 0; --typeIndex) {
        if (Component* c = EngineComponentAt(typeIndex, EngineEntry(typeIndex)))
            out.push_back(c);
    }
    for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
        if (m_components[i] < 0)
            continue;
        if (LogicComponent* c = LogicComponentAt(m_components[i]))
            out.push_back(c);
    }
}

// Works on this object's components only: m_enabled is not written and child objects are not
// visited.
void GameObject::SetActive(bool active)
{
    for (int typeIndex = kEngineTypeCount - 1; typeIndex >= 0; --typeIndex) {
        if (Component* c = EngineComponentAt(typeIndex, EngineEntry(typeIndex)))
            c->SetActive(active);
    }
    for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
        if (m_components[i] < 0)
            continue;
        if (LogicComponent* c = LogicComponentAt(m_components[i]))
            c->SetActive(active);
    }
}

void GameObject::SetChildrenActive(bool active)
{
    std::vector<GameObject*> children;
    CollectChildObjects(*this, children);
    for (GameObject* child : children)
        child->SetActive(active);
}

void GameObject::SetDescendantsActive(bool active)
{
    // Each child after its own descendants: a pre-order walk that takes children last-first,
    // applied in reverse. Iterative, so a deep hierarchy cannot exhaust the stack.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack;
    std::vector<GameObject*> children;
    CollectChildObjects(*this, children);
    stack.assign(children.begin(), children.end());
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        order.push_back(object);
        // CollectChildObjects appends, so without this the children of the previous object would
        // be pushed again.
        children.clear();
        CollectChildObjects(*object, children);
        stack.insert(stack.end(), children.begin(), children.end());
    }
    // With children B and C, and D below B, the walk records C, B, D. Read backwards that gives D,
    // B, C, so D is set before its parent B.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        (*it)->SetActive(active);
}

void GameObject::Destroy()
{
    if (m_destroyQueued)
        return;
    if (SceneMgr* scene = GetSceneMgr())
        scene->DestroyObject(m_index);
}

void GameObject::NotifyCollision(int kind, Collision3D* other)
{
    // Going from the end lets a callback remove its own component: the last entry, already
    // visited, moves into the gap and is not called twice. The size test below covers a callback
    // that shortens the list further.
    for (std::size_t i = m_components.size(); i-- > static_cast<std::size_t>(kFirstLogicEntry);) {
        if (i >= m_components.size() || m_components[i] < 0)
            continue;
        LogicComponent* c = LogicComponentAt(m_components[i]);
        if (!c || !c->IsUpdatable() || !c->IsStarted())
            continue;
        switch (kind) {
        case kCollisionEnter: c->OnCollisionEnter(other); break;
        case kCollisionExit: c->OnCollisionExit(other); break;
        case kCollisionStay: c->OnCollisionStay(other); break;
        default: break;
        }
    }
}

GameObject* ObjectHandle::Resolve() const
{
    // Component::GetGameObject goes by index alone; here the generation is passed too, so a handle
    // kept across frames does not resolve to a later object in the same pool slot.
    SceneMgr* scene = GetSceneMgr();
    return scene ? scene->GetObjectAt(index, generation) : nullptr;
}
