/*
 * Works in two phases within Update: a countdown that ends by switching the body on, then a watch
 * on the body's height. Start caches handles to the body and its parts, and both phases wait on
 * the body's handle. Reaching the water or a continuing contact ends in the destruction of the
 * spawner's object.
 */
#include "game/enemies/MineSpawner.h"

void MineSpawner::RegisterProperties()
{
    AddProperty<&MineSpawner::m_splashPrefab, kPropPrefab>("SplashPrefab");
    AddProperty<&MineSpawner::m_minePrefab, kPropPrefab>("MinePrefab");
    AddProperty<&MineSpawner::m_checkDuration>("CheckDuration");
}

TW_REGISTER_COMPONENT(MineSpawner);

void MineSpawner::Start()
{
    const Transform* own = GetTransform();
    Transform* child = own ? own->GetFirstChild() : nullptr;
    const GameObject* body = child ? child->GetGameObject() : nullptr;
    m_body = CompHandle<Transform>(child);
    m_bodyRenderer = CompHandle<Renderer>(body ? body->GetRenderer() : nullptr);
    m_bodyRigidBody = CompHandle<RigidBody>(body ? body->GetRigidBody() : nullptr);
    m_checking = true;
    m_timer = 0.0f;
    if (!body)
        ReportMissing("no child object to drop");
}

void MineSpawner::Update(float dt)
{
    Transform* body = m_body.Get();
    if (!body)
        return;
    if (m_checking) {
        m_timer += dt;
        if (m_timer >= m_checkDuration) {
            m_checking = false;
            if (RigidBody* rigid = m_bodyRigidBody.Get())
                rigid->SetActive(true);
            if (Renderer* renderer = m_bodyRenderer.Get())
                renderer->SetActive(true);
        }
        return;
    }
    const Vector3 at = body->GetWorldPosition();
    if (at.y > 0.0f)
        return;
    // Each prefab is tested on its own, so a failed mine does not hold back the splash, and the
    // spawner goes in either case.
    if (GameObject* mine = Instantiate(m_minePrefab))
        mine->GetTransform()->SetWorldPosition(at);
    if (GameObject* splash = Instantiate(m_splashPrefab))
        splash->GetTransform()->SetWorldPosition(at);
    GetGameObject()->Destroy();
}

// There is no phase test, so a continuing contact removes the spawner during the countdown as well
// as during the fall.
void MineSpawner::OnCollisionStay(Collision3D*)
{
    GetGameObject()->Destroy();
}
