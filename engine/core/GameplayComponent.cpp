/*
 * Gives gameplay components their subscription clean-up, one-time reports and lookup by name.
 * Observe records each observer it adds, Forget drops the record when a class stops one, and the
 * destructor takes back what is left. ReportOnce builds its line with Describe and remembers the
 * text for this component.
 */
#include "engine/core/GameplayComponent.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/HashName.h"
#include "engine/core/Transform.h"

GameplayComponent::~GameplayComponent()
{
    // The component goes: its observers go with it. An Event component freed before it (its object
    // destroyed) no longer resolves and took its observers along.
    for (const Subscription& s : m_subscriptions) {
        if (s.table.IsNull()) {
            if (EventSystem* events = Events())
                events->RemoveObserver(s.key, *s.callback);
        } else if (Event* events = s.table.Get()) {
            events->RemoveObserver(s.key, *s.callback);
        }
    }
}

void GameplayComponent::Forget(const CompHandle<Event>& table, const EventKey& key, const Callback& callback) const
{
    // The stored callback is a clone, so it is matched with Equals and not by address. One record
    // goes per call, and returning right after the erase keeps the loop off the invalidated
    // iterator.
    for (auto it = m_subscriptions.begin(); it != m_subscriptions.end(); ++it)
        if (it->table == table && it->key == key && it->callback->Equals(callback)) {
            m_subscriptions.erase(it);
            return;
        }
}

bool GameplayComponent::ReportOnce(std::string_view what) const
{
    const uint32_t key = HashName(what);
    // Texts are compared by hash only, so two texts with equal hashes would count as one report.
    if (std::find(m_reportedMissing.begin(), m_reportedMissing.end(), key) != m_reportedMissing.end())
        return false;
    m_reportedMissing.push_back(key);
    std::fprintf(stderr, "%s: %.*s\n", Describe().c_str(), static_cast<int>(what.size()), what.data());
    return true;
}

std::string GameplayComponent::Describe() const
{
    const GameObject* object = GetGameObject();
    return std::string(TypeName()) + " on " + (object ? "\"" + object->GetName() + "\"" : std::string("no object"));
}

GameObject* GameplayComponent::FindBelow(const GameObject* root, const char* name)
{
    TransformSystem* transforms = Transforms();
    SceneMgr* scene = Scene();
    Transform* start = root ? root->GetTransform() : nullptr;
    Transform* found = transforms && start ? transforms->FindByName(start, name) : nullptr;
    return found && scene ? scene->ObjectAtIndex(found->m_owner) : nullptr;
}
