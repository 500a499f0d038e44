/*
 * Counts down a start-up delay, then a repeating interval, and launches a copy of the prefab when
 * the interval runs out; Launch aligns the copy with the spawner and sets its velocity.
 */
#include "game/levels/HotDogSpawner.h"

void HotDogSpawner::RegisterProperties()
{
    AddProperty<&HotDogSpawner::m_hotDogPrefab, kPropPrefab>("HotDogPrefab");
    AddProperty<&HotDogSpawner::m_startUpTime>("StartUpTime");
    AddProperty<&HotDogSpawner::m_spawnInterval>("SpawnInterval");
    AddProperty<&HotDogSpawner::m_fireYSpeed>("FireYSpeed");
    AddProperty<&HotDogSpawner::m_fireZSpeed>("FireZSpeed");
    AddProperty<&HotDogSpawner::m_launchOnStart>("LaunchOnStart");
}

TW_REGISTER_COMPONENT(HotDogSpawner);

void HotDogSpawner::Start()
{
    m_intervalTimer = m_spawnInterval;
    m_startUpTimer = m_startUpTime;
    m_transform = CompHandle<Transform>(GetTransform());
    if (m_launchOnStart)
        Launch();
}

void HotDogSpawner::Update(float dt)
{
    // The interval does not run during the delay, so with a delay of 1 and an interval of 2 the
    // first timed launch comes about 3 seconds in.
    if (m_startUpTimer > 0.0f) {
        m_startUpTimer -= dt;
        return;
    }
    m_intervalTimer -= dt;
    if (m_intervalTimer <= 0.0f) {
        // The overshoot is dropped, so a long frame launches once.
        m_intervalTimer = m_spawnInterval;
        Launch();
    }
}

GameObject* HotDogSpawner::Launch()
{
    GameObject* object = Instantiate(m_hotDogPrefab);
    Transform* t = object ? object->GetTransform() : nullptr;
    const Transform* own = m_transform.Get();
    if (!t || !own)
        return object;
    Vector3 right;
    Vector3 up;
    Vector3 forward;
    own->GetAxes(right, up, forward);
    t->SetPosition(own->GetWorldPositionCached());
    t->SetRotation(QuaternionFromAxes(right, up, forward));
    // The body keeps its velocity along its own axes, which are the spawner's now.
    if (RigidBody* body = object->GetRigidBody()) {
        const Vector3 world{0.0f, m_fireYSpeed, m_fireZSpeed};
        // The dot products turn the world velocity into local terms: with right along -Z, up +Y
        // and forward +X, world (0, 5, 10) becomes (-10, 5, 0).
        body->SetVelocity(Vector3{Vector3::Dot(right, world), Vector3::Dot(up, world), Vector3::Dot(forward, world)});
    }
    return object;
}
