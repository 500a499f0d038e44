/*
 * Start makes sure there is a body and sets it tumbling; Update then only watches the height until
 * the rock lands, and does the whole landing in one call.
 */
#include "game/enemies/RockFall.h"

namespace {

// The spin about one axis: Random::Next / 32767 x (A - (-A)) + (-A) degrees a second, in radians.
float DrawSpin(float bound)
{
    // With a bound of 75, a draw of 0 gives -75 degrees and a draw of 32767 gives 75.
    const float degrees = static_cast<float>(Random::Next()) / 32767.0f * (bound - -bound) + -bound;
    return degrees * 0.017453292f;
}

}  // namespace

void RockFall::RegisterProperties()
{
    AddProperty<&RockFall::m_minHeight>("MinHeight");
    AddProperty<&RockFall::m_impactPrefab, kPropPrefab>("ImpactPrefab");
    AddProperty<&RockFall::m_angularMinMax>("AngularMinMax");
}

TW_REGISTER_COMPONENT(RockFall);

void RockFall::Start()
{
    GameObject* own = GetGameObject();
    if (!own)
        return;
    RigidBody* body = own->GetRigidBody();
    if (!body)
        body = own->AddEngineComponent<RigidBody>();
    if (!body)
        return;
    body->SetActive(true);
    m_body = CompHandle<RigidBody>(body);
    // Separate statements fix the order of the draws as z, y, x; reordering them would give each
    // axis a different number from the same random sequence.
    const float z = DrawSpin(m_angularMinMax);
    const float y = DrawSpin(m_angularMinMax);
    const float x = DrawSpin(m_angularMinMax);
    body->SetAngularVelocity({x, y, z});
}

void RockFall::Update(float)
{
    Transform* own = GetTransform();
    GameObject* object = GetGameObject();
    if (!own || !object)
        return;
    const Vector3 at = own->GetWorldPositionCached();
    if (m_minHeight < at.y)
        return;
    const Vector3 rest{at.x, m_minHeight, at.z};
    if (GameObject* impact = Instantiate(m_impactPrefab))
        if (Transform* placed = impact->GetTransform())
            placed->SetWorldPosition(rest);
    own->SetWorldPosition(rest);
    // The body is removed only if it is still the one Start stored; a body exchanged since then is
    // left alone.
    if (RigidBody* body = m_body.Get(); body && object->GetRigidBody() == body) {
        if (RigidBodySystem* bodies = RigidBodies())
            bodies->Remove(body->m_index);
        // Clears the object's slot for the body, which would otherwise still refer to the removed
        // one.
        object->m_components[RigidBody::kTypeIndex] = -1;
    }
    // The rock now rests exactly at MinHeight, which counts as landed, so another update would
    // place the impact again.
    SetActive(false);
}
