/*
 * Drops an object onto a floor height and bounces it until it settles. Start records the ground
 * position, lifts the object and turns gravity on; Update watches the height and, on finding it
 * below the floor, halves and reverses the speed or ends the bounce. m_bouncing gates Update,
 * which leaves a settled object alone.
 */
#include "game/menus/SelectionPlayerBounce.h"

#include <cmath>

void SelectionPlayerBounce::RegisterProperties()
{
    AddProperty<&SelectionPlayerBounce::m_initialHeight>("InitialHeight");
    AddProperty<&SelectionPlayerBounce::m_finalHeight>("FinalHeight");
}

TW_REGISTER_COMPONENT(SelectionPlayerBounce);

void SelectionPlayerBounce::PlaceAtHeight(float y)
{
    Transform* transform = GetTransform();
    if (!transform)
        return;
    transform->SetWorldPosition(Vector3{m_groundX, y, m_groundZ});
}

void SelectionPlayerBounce::Start()
{
    m_body = CompHandle<RigidBody>(GetComponent<RigidBody>());
    Transform* transform = GetTransform();
    if (!transform)
        return;
    if (TransformSystem* transforms = Transforms())
        transforms->UpdateWorldMatrix(transform->m_index);
    const Vector3 world = transform->GetWorldPositionCached();
    m_groundX = world.x;
    m_groundZ = world.z;
    PlaceAtHeight(m_initialHeight);
    if (RigidBody* body = m_body.Get()) {
        body->SetVelocity(Vector3{0.0f, 0.0f, 0.0f});
        body->SetGravityEnabled(true);
    }
    m_bouncing = true;
}

void SelectionPlayerBounce::Update(float)
{
    Transform* transform = GetTransform();
    if (!m_bouncing || !transform)
        return;
    // The height the object stands at now (the one placed at Start included).
    if (TransformSystem* transforms = Transforms())
        transforms->UpdateWorldMatrix(transform->m_index);
    // Strictly below: an object exactly on the floor is not bounced.
    if (!(transform->GetWorldPositionCached().y < m_finalHeight))
        return;
    // Lifting it back to the floor first keeps the next frame from finding it still below and
    // turning the speed downward again.
    PlaceAtHeight(m_finalHeight);
    RigidBody* body = m_body.Get();
    if (!body)
        return;
    // The vertical speed is the world one: gravity pulls along world -y whatever the figure's turn.
    const Vector3 v = body->GetRelativeVelocity();
    // A landing at -6 leaves at 3, the next ones at about 1.5 and 0.75, and the landing after that
    // ends the bounce.
    if (std::fabs(v.y) <= 1.0f) {
        body->SetVelocity(Vector3{0.0f, 0.0f, 0.0f});
        body->SetGravityEnabled(false);
        m_bouncing = false;
    } else {
        body->SetRelativeVelocity(Vector3{v.x, -0.5f * v.y, v.z});
    }
}
