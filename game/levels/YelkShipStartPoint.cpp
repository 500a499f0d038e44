/*
 * Hands this object's world position and rotation to a spawner, then deactivates itself. Start
 * does so at once when the delay is 0; otherwise Update counts the delay down first. Both paths
 * end in Register, which finds the spawner by name or by walking up the parents.
 */
#include "game/levels/YelkShipStartPoint.h"

#include "game/levels/YelkEventSpawner.h"

void YelkShipStartPoint::RegisterProperties()
{
    AddProperty<&YelkShipStartPoint::GetTargetName, &YelkShipStartPoint::SetTargetName>("TargetName");
    AddProperty<&YelkShipStartPoint::m_frameDelay>("FrameDelay");
    AddProperty<&YelkShipStartPoint::m_highPriority>("HighPriority");
}

TW_REGISTER_COMPONENT(YelkShipStartPoint);

void YelkShipStartPoint::SetTargetName(const char* name)
{
    if (!name) {
        m_targetName.clear();
        m_targetHash = kNoHash;
        return;
    }
    m_targetName = name;
    m_targetHash = HashName(name);
}

void YelkShipStartPoint::ForgetCachedSpawner()
{
    s_cachedHash = kNoHash;
    s_cachedSpawner.Clear();
}

void YelkShipStartPoint::Start()
{
    if (m_frameDelay == 0) {
        Register();
        SetActive(false);
    }
}

void YelkShipStartPoint::Update(float)
{
    // With a delay of 2, the first two updates lower it to 1 and then 0 and return; the third
    // finds 0 and registers.
    if (m_frameDelay != 0) {
        --m_frameDelay;
        return;
    }
    Register();
    SetActive(false);
}

void YelkShipStartPoint::Register()
{
    GameObject* own = GetGameObject();
    Transform* transform = GetTransform();
    if (!own || !transform)
        return;
    YelkEventSpawner* spawner = nullptr;
    if (!m_targetName.empty()) {
        // The cached object is used only while its hash matches and its handle still resolves.
        // Otherwise the name is looked up again and the result replaces the cache for the start
        // points that follow.
        GameObject* target = s_cachedHash == m_targetHash ? s_cachedSpawner.Resolve() : nullptr;
        if (!target) {
            s_cachedHash = m_targetHash;
            target = FindObject(m_targetName.c_str());
            s_cachedSpawner = ObjectHandle(target);
        }
        spawner = target ? target->GetComponent<YelkEventSpawner>() : nullptr;
    } else {
        for (Transform* t = transform; t && !spawner; t = t->GetParent())
            if (GameObject* object = t->GetGameObject())
                spawner = object->GetComponent<YelkEventSpawner>();
    }
    if (!spawner)
        return;
    // The position read below is a cached one, so the world matrix is brought up to date first;
    // otherwise a stale place could be registered.
    if (TransformSystem* transforms = Transforms())
        transforms->UpdateWorldMatrix(transform->m_index);
    spawner->AddStartPoint(transform->GetWorldPositionCached(), transform->GetWorldRotation(), m_highPriority);
}
