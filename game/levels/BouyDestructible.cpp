/*
 * Start gathers handles to the direct children and to the TimedDestroy on the same object. A
 * collision then reduces the two colliders' origins to one launch direction and hands it to Burst,
 * which starts the timed removal and pushes the pieces one by one. Handles are resolved again at
 * each burst, so a piece destroyed in the meantime is skipped. Burst records nothing about having
 * run, so it can be called repeatedly.
 */
#include "game/levels/BouyDestructible.h"

#include <cmath>

#include "game/behaviours/DestroyOnWater.h"
#include "game/behaviours/TimedDestroy.h"

void BouyDestructible::RegisterProperties()
{
    AddProperty<&BouyDestructible::m_force>("Force");
    AddProperty<&BouyDestructible::m_forceSpread>("ForceSpread");
    AddProperty<&BouyDestructible::m_angleSpread>("AngleSpread");
}

TW_REGISTER_COMPONENT(BouyDestructible);

void BouyDestructible::Start()
{
    // Clearing first keeps a second Start from listing the pieces twice.
    m_pieces.clear();
    std::vector<Transform*> children;
    if (const Transform* own = GetTransform(); own && Transforms())
        Transforms()->GetTransforms(own->m_children, children);
    for (Transform* child : children)
        m_pieces.emplace_back(child);
    m_timedDestroy = CompHandle<TimedDestroy>(GetComponent<TimedDestroy>());
}

void BouyDestructible::OnCollisionEnter(Collision3D* other)
{
    const GameObject* object = GetGameObject();
    const Collision3D* own = object ? object->GetCollision3D() : nullptr;
    if (!other || !own || other->GetMaskLayer() != kLayerCollisionSphere)
        return;
    const Vector3 a = other->GetWorldMatrix().TransformPoint({0.0f, 0.0f, 0.0f});
    const Vector3 b = own->GetWorldMatrix().TransformPoint({0.0f, 0.0f, 0.0f});
    // The height difference is dropped, so only the hitter's position in plan matters. For an
    // offset of (3, 2, 4) the length is 5 and the direction before normalising is (0.6, 0.5, 0.8).
    const Vector3 h{b.x - a.x, 0.0f, b.z - a.z};
    const float length = std::hypot(h.x, h.z);
    // Level with the hitter: the pieces go straight up.
    const Vector3 main =
        length > 1e-6f ? Vector3{h.x / length, 0.5f, h.z / length}.Normalized() : Vector3{0.0f, 1.0f, 0.0f};
    Burst(main);
}

void BouyDestructible::Burst(const Vector3& direction)
{
    if (TimedDestroy* timed = m_timedDestroy.Get())
        timed->SetActive(true);
    for (const CompHandle<Transform>& handle : m_pieces) {
        const Transform* piece = handle.Get();
        GameObject* object = piece ? piece->GetGameObject() : nullptr;
        if (!object)
            continue;
        const Vector3 d = Random::SpreadDirection(direction, m_angleSpread);
        // A piece without a body gets no push but still has its DestroyOnWater switched on below.
        // The random factor runs from -1 to 1, so the defaults of 70 and 10 give strengths between
        // 60 and 80.
        if (RigidBody* body = object->GetRigidBody()) {
            body->SetActive(true);
            // The push is a world vector; the body turns it into its own frame.
            body->AddRelativeForce(d * (m_force + (2.0f * Random::Value01() - 1.0f) * m_forceSpread));
        }
        if (DestroyOnWater* sink = object->GetComponent<DestroyOnWater>())
            sink->SetActive(true);
    }
}
