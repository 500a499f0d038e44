/*
 * Start walks two levels below the trap group once and keeps a handle to each trap it finds.
 * Update then polls two keys and passes the matching type to HighlightType, which rewrites the
 * highlight of every listed trap that still exists. Traps added to the group after Start are not
 * picked up.
 */
#include "game/levels/DMControllerOld.h"

#include "game/common/PropertyBounds.h"
#include "game/levels/TrapPlacement.h"

void DMControllerOld::RegisterProperties()
{
    AddProperty<&DMControllerOld::m_maxHandSize>("MaxHandSize");
    AddProperty<&DMControllerOld::m_startHandSize>("StartHandSize");
    AddProperty<&DMControllerOld::m_moveInput>("MoveInput");
}

TW_REGISTER_COMPONENT(DMControllerOld);

void DMControllerOld::Start()
{
    m_transform = CompHandle<Transform>(GetTransform());
    const ObjectRef group("TrapGroup");
    const GameObject* traps = Require(group);
    TransformSystem* transforms = Transforms();
    if (traps && traps->GetTransform() && transforms) {
        for (const int32_t child : traps->GetTransform()->m_children) {
            const Transform* c = transforms->Get(child);
            if (!c)
                continue;
            for (const int32_t grandchild : c->m_children) {
                const Transform* g = transforms->Get(grandchild);
                // Grandchildren without a TrapPlacement are passed over, so the group may hold
                // other objects too.
                if (const TrapPlacement* trap = g ? g->GetGameObject()->GetComponent<TrapPlacement>() : nullptr)
                    m_traps.push_back(CompHandle<TrapPlacement>(trap));
            }
        }
    }
    m_hand.reserve(bounds::AtMost(*this, "MaxHandSize", m_maxHandSize, kMaxHand));
}

void DMControllerOld::Update(float)
{
    if (Input().DeviceDown(kInputKey, kKeyQ, 0))
        HighlightType(0, kRange);
    if (Input().DeviceDown(kInputKey, kKeyE, 0))
        HighlightType(1, kRange);
}

void DMControllerOld::HighlightType(int32_t type, float range)
{
    for (const CompHandle<TrapPlacement>& handle : m_traps) {
        TrapPlacement* trap = handle.Get();
        if (!trap)
            continue;
        const Transform* t = trap->OwnTransform();
        // The dot product of the position with itself is the squared distance from the origin,
        // compared with the squared range to avoid a root: (3, 0, 4) gives 25 and is just within a
        // range of 5. A trap without a transform counts as out of range.
        const bool near = t && Vector3::Dot(t->GetWorldPositionCached(), t->GetWorldPositionCached()) <= range * range;
        trap->SetHighlighted(trap->m_trapType == type && near);
    }
}
