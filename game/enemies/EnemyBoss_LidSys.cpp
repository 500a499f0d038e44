/*
 * Moves a lid angle and a core height together between a closed and an open pose. Open and Close
 * choose the direction, Update advances both values and stops them at the end of the travel, and
 * Pose writes them to the transforms; in the two resting states nothing is written. The colliders
 * change only at full opening and in Close, so the core's collider stays off during both
 * movements.
 */
#include "game/enemies/EnemyBoss_LidSys.h"

void EnemyBoss_LidSys::RegisterProperties()
{
    AddProperty<&EnemyBoss_LidSys::m_splitSpeed>("SplitSpeed");
    AddProperty<&EnemyBoss_LidSys::m_splitEndAngle>("SplitEndAngle");
    AddProperty<&EnemyBoss_LidSys::m_coreTransAmt>("CoreTransAmt");
}

TW_REGISTER_COMPONENT(EnemyBoss_LidSys);

void EnemyBoss_LidSys::Start()
{
    m_hull = CompHandle<Collision3D>(GetComponent<Collision3D>());
    if (!m_hull.Get())
        ReportMissing("no Collision3D on its own object");
    GameObject* core = FindBelow("BossCore");
    if (!core)
        ReportMissing("no object named \"BossCore\" below it");
    m_core = CompHandle<Transform>(core ? core->GetTransform() : nullptr);
    const Transform* coreCollider = core ? Transforms()->FindByName(core->GetTransform(), "Collider") : nullptr;
    const GameObject* coreColliderObject = coreCollider ? coreCollider->GetGameObject() : nullptr;
    m_coreCollider = CompHandle<Collision3D>(coreColliderObject ? coreColliderObject->GetCollision3D() : nullptr);
    if (core && !m_coreCollider.Get())
        ReportMissing("no collider named \"Collider\" below \"BossCore\"");

    m_lids.clear();
    if (const GameObject* lids = FindBelow("Lids")) {
        // Only the direct children count as lids; an index that yields no transform is skipped.
        for (int32_t index : lids->GetTransform()->m_children)
            if (Transform* lid = Transforms()->Get(index))
                m_lids.emplace_back(lid);
    } else {
        ReportMissing("no object named \"Lids\" below it");
    }

    m_lidState = kClosed;
    m_angle = 0.0f;
    m_coreOffset = 0.0f;
    // Scales the core's speed so that both take the same time: 15 / 80 * 1 is 0.1875 units a
    // second, which covers 15 units in the 80 s the lids need for 80 degrees.
    m_coreSpeed = m_splitEndAngle > 0.0f ? m_coreTransAmt / m_splitEndAngle * m_splitSpeed : 0.0f;
}

void EnemyBoss_LidSys::Update(float dt)
{
    if (m_lidState == kOpening) {
        m_angle += m_splitSpeed * dt;
        m_coreOffset += m_coreSpeed * dt;
        // Setting both to their exact ends removes overshoot and rounding. It also raises the core
        // when the end angle is 0 or less, where its speed is 0.
        if (m_angle >= m_splitEndAngle) {
            m_angle = m_splitEndAngle;
            m_coreOffset = m_coreTransAmt;
            MoveHull(kLayerExposedHull);
            if (Collision3D* core = m_coreCollider.Get())
                core->SetActive(true);
            m_lidState = kOpen;
        }
        Pose();
    } else if (m_lidState == kClosing) {
        m_angle -= m_splitSpeed * dt;
        m_coreOffset -= m_coreSpeed * dt;
        if (m_angle <= 0.0f) {
            m_angle = 0.0f;
            m_coreOffset = 0.0f;
            m_lidState = kClosed;
        }
        Pose();
    }
}

// May be called in any state. Halfway through opening, at 40 degrees and 7.5 units, the way back
// takes 40 s; when already closed, the next Update returns to the closed state.
void EnemyBoss_LidSys::Close()
{
    m_lidState = kClosing;
    MoveHull(kLayerEnemy);
    if (Collision3D* core = m_coreCollider.Get())
        core->SetActive(false);
}

// The core's x and z are set to 0 along with the height, whereas each lid keeps its own x and y
// angles.
void EnemyBoss_LidSys::Pose()
{
    if (Transform* core = m_core.Get())
        core->SetPosition({0.0f, m_coreOffset, 0.0f});
    for (const auto& handle : m_lids) {
        if (Transform* lid = handle.Get()) {
            Vector3 euler = lid->GetEulerAnglesDeg();
            euler.z = m_angle;
            lid->SetEulerAnglesDegVec(euler);
        }
    }
}

void EnemyBoss_LidSys::MoveHull(int32_t layer)
{
    Collision3D* hull = m_hull.Get();
    if (hull && hull->GetMaskLayer() != layer)
        hull->SetMaskLayer(layer);
}
