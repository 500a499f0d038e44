/*
 * Replaces and removes the objects that the tracker on the same object has gathered, then raises
 * the end event. It works on the tracker's own list by reference, in two passes: first the copies
 * are placed, then the originals are destroyed.
 */
#include "game/scenarios/AreaClearScenario.h"

#include <algorithm>
#include <vector>

#include "game/scenarios/AreaTrackerScenario.h"

void AreaClearScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&AreaClearScenario::m_prefabReplacement>("PrefabReplacement");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(AreaClearScenario);

void AreaClearScenario::OnTriggered()
{
    if (AreaTrackerScenario* tracker = GetComponent<AreaTrackerScenario>()) {
        std::vector<ObjectHandle>& tracked = tracker->Tracked();
        std::vector<ObjectHandle> placed;  // each object replaced once
        if (!m_prefabReplacement.empty()) {
            for (const ObjectHandle& handle : tracked) {
                GameObject* object = handle.Resolve();
                Transform* t = object ? object->GetTransform() : nullptr;
                // An object without a transform has no position for a copy, so it gets none, but
                // the second pass still destroys it.
                if (!t || std::find(placed.begin(), placed.end(), handle) != placed.end())
                    continue;
                placed.push_back(handle);
                const Vector3 at = t->GetWorldPosition();
                if (GameObject* copy = Prefabs().Instantiate(m_prefabReplacement))
                    if (Transform* ct = copy->GetTransform())
                        ct->SetPosition(at);
            }
        }
        for (const ObjectHandle& handle : tracked) {
            GameObject* object = handle.Resolve();
            if (!object)
                continue;
            // Climbs to the top-most parent. Two tracked parts of one ship give two copies but a
            // single Destroy, because the second part finds the root already queued.
            Transform* t = object->GetTransform();
            while (t && t->GetParent())
                t = t->GetParent();
            GameObject* root = t ? t->GetGameObject() : object;
            if (root && !root->IsDestroyQueued())
                root->Destroy();
        }
        // Empties the tracker's list itself, so it no longer holds handles to objects that are
        // about to go.
        tracked.clear();
    }
    Publish(LEVEL_EVENT_END, m_stringId);  // stays Active: nothing is left to do
}
