/*
 * Start records the place to return to and aims the icon, and a hull collision ends the flight and
 * makes it ready for the next. Between the two this code does not move the icon.
 */
#include "game/effects/FlyingSphereIcon.h"

void FlyingSphereIcon::RegisterProperties()
{
    AddProperty<&FlyingSphereIcon::m_explosionPrefab, kPropPrefab>("ExplosionPrefab");
    AddProperty<&FlyingSphereIcon::m_targetPos>("TargetPos");
}

TW_REGISTER_COMPONENT(FlyingSphereIcon);

void FlyingSphereIcon::Start()
{
    RigidBody* body = GetComponent<RigidBody>();
    m_body = CompHandle<RigidBody>(body);
    if (Transform* own = GetTransform()) {
        m_startPosition = own->GetPosition();
        own->LookAtLocalPoint(m_targetPos, {0.0f, 1.0f, 0.0f});
    }
    if (body)
        body->SetActive(false);
}

Vector3 FlyingSphereIcon::TargetInWorld() const
{
    const Transform* own = GetTransform();
    const Transform* parent = own ? own->GetParent() : nullptr;
    // Worked out at the moment of the burst, since a parent that has moved changes where the same
    // local point lies.
    return parent ? parent->GetWorldMatrix().TransformPoint(m_targetPos) : m_targetPos;
}

void FlyingSphereIcon::OnCollisionEnter(Collision3D* other)
{
    if (!other || other->GetMaskLayer() != kLayerHull)
        return;
    if (GameObject* burst = Instantiate(m_explosionPrefab))
        burst->GetTransform()->SetPosition(TargetInWorld());
    // The return depends on the body: without one the burst still appears but the icon is not put
    // back.
    if (RigidBody* body = m_body.Get()) {
        body->SetActive(false);
        if (Transform* own = GetTransform())
            own->SetPosition(m_startPosition);
    }
}
