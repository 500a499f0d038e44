/*
 * Does all its work in Start: it finds the target, makes the boss, moves it to the spawner and
 * sets it accelerating. Nothing is kept afterwards, so a target that moves later is not followed.
 */
#include "game/enemies/BossCinematicSpawner.h"

#include <cmath>

void BossCinematicSpawner::RegisterProperties()
{
    AddProperty<&BossCinematicSpawner::m_bossSpawnPrefab, kPropPrefab>("BossSpawnPrefab");
    AddProperty<&BossCinematicSpawner::m_targetName>("TargetName");
    AddProperty<&BossCinematicSpawner::m_fallSpeed>("FallSpeed");
}

TW_REGISTER_COMPONENT(BossCinematicSpawner);

void BossCinematicSpawner::Start()
{
    Transform* own = GetTransform();
    const Vector3 start = own->GetWorldPosition();
    Transform* parent = own->GetParent();
    Transform* target = parent ? Transforms()->FindByName(parent, m_targetName.c_str()) : nullptr;
    if (!parent)
        ReportMissing("no parent object to look for \"" + m_targetName + "\" under");
    else if (!target)
        ReportMissing("no object named \"" + m_targetName + "\" under its parent");
    // Made before the target is judged, so a missing target and a missing prefab are both reported
    // in the same run.
    GameObject* boss = Instantiate(m_bossSpawnPrefab);
    if (!boss)
        ReportMissing("no boss prefab to place");
    if (!target || !boss)
        return;

    Transform* root = boss->GetTransform();
    root->SetWorldPosition(start);
    const Vector3 toTarget = target->GetWorldPosition() - start;
    // Dividing by the distance makes the pull independent of how far the target is: an offset of
    // (0, -20, 0) with a FallSpeed of 5 gives (0, -5, 0). A distance of 0 is excluded below
    // because it cannot be divided by.
    const float distance = toTarget.Length();
    RigidBody* body = boss->GetRigidBody();
    if (!body) {
        ReportMissing("the boss prefab's root has no RigidBody");
        return;
    }
    // The acceleration is a world vector; the body keeps it in its own frame, so a turned boss
    // still heads for the target.
    if (distance > 0.0f && std::isfinite(distance))
        body->SetRelativeConstantAcceleration(toTarget * (m_fallSpeed / distance));
}
