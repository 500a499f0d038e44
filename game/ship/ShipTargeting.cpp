/*
 * Collects contacts in one buffer while readers use the other, and Update swaps the two.
 * m_selector is 0 or 1, so 1 - m_selector is the readers' side.
 */
#include "game/ship/ShipTargeting.h"

#include <algorithm>

void ShipTargeting::RegisterProperties()
{
    AddProperty<&ShipTargeting::m_targetLayer>("TargetLayer");
    AddProperty<&ShipTargeting::m_parentName>("ParentName");
}

TW_REGISTER_COMPONENT(ShipTargeting);

void ShipTargeting::OnContact(Collision3D* other)
{
    if (!other || other->GetMaskLayerValue() != m_targetLayer)
        return;
    GameObject* object = other->GetGameObject();
    std::vector<ObjectHandle>& write = m_buffers[m_selector];
    if (m_parentName.empty()) {
        write.push_back(ObjectHandle(object && object->GetTransform() ? object : nullptr));
        return;
    }
    // The nearest match ends the climb; without a match nothing is stored. Two touching parts of
    // one holder enter it twice.
    for (Transform* t = object ? object->GetTransform() : nullptr; t; t = t->GetParent()) {
        GameObject* holder = t->GetGameObject();
        if (holder && holder->m_name == m_parentName) {
            write.push_back(ObjectHandle(holder));
            return;
        }
    }
}

void ShipTargeting::Update(float)
{
    // Flipping before clearing hands the freshly filled buffer to the readers and empties the
    // older one.
    m_selector = 1 - m_selector;
    m_buffers[m_selector].clear();
}

void ShipTargeting::PurgeTargets()
{
    std::vector<ObjectHandle>& read = m_buffers[1 - m_selector];
    read.erase(std::remove_if(read.begin(), read.end(), [](const ObjectHandle& h) { return !h.IsValid(); }),
               read.end());
}
