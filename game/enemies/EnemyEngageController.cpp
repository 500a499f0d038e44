/*
 * Runs an enemy's engagement as a small state machine that steers by swapping the target of its
 * FollowTarget. Update tests the player's distance and asks for changes, while SetState does the
 * work of entering a state: the event, the new follow target and, for waiting, a fresh wander
 * point. The chase target and ranges are written from outside, and until a state is set the enemy
 * stays idle. An attack slot is held only in the attack state, so leaving that state has to give
 * it back.
 */
#include "game/enemies/EnemyEngageController.h"

#include <cmath>

#include "game/behaviours/FollowTarget.h"
#include "game/levels/LevelManager.h"

void EnemyEngageController::RegisterProperties()
{
    AddProperty<&EnemyEngageController::m_wanderInterval>("WanderInterval");
    AddProperty<&EnemyEngageController::m_wayPointPrefab, kPropPrefab>("WayPointPrefab");
}

TW_REGISTER_COMPONENT(EnemyEngageController);

void EnemyEngageController::Start()
{
    m_own = CompHandle(GetTransform());
    if (LevelManager* manager = m_levelManager.Get())
        manager->JoinEnemy(GetTransform());
    // The wander point is an object of its own, so this enemy keeps a handle to it and destroys it
    // in OnDestroy.
    if (GameObject* point = Instantiate(m_wayPointPrefab)) {
        m_wanderObject = ObjectHandle(point);
        m_wanderPoint = CompHandle(point->GetTransform());
    }
    m_state = kIdle;
}

void EnemyEngageController::OnDestroy()
{
    // Leaving attack through Update has already released the slot and changed the state, so the
    // slot is not released a second time here.
    if (m_state == kAttack)
        if (LevelManager* manager = m_levelManager.Get())
            manager->ReleaseAggroSlot(m_playerNumber, m_own);
    if (GameObject* point = m_wanderObject.Resolve())
        point->Destroy();
}

Transform* EnemyEngageController::WanderPoint() const { return m_wanderPoint.Get(); }

bool EnemyEngageController::TargetWithinPrepRange() const
{
    return LevelManager::IsWithinRange(m_own, m_chaseTarget, m_prepRange);
}

void EnemyEngageController::Update(float dt)
{
    // A player that is gone is neither near nor far: the enemy stays as it is.
    if (m_state != kIdle && !m_chaseTarget.Get())
        return;
    switch (m_state) {
    case kChase:
        if (TargetWithinPrepRange())
            SetState(kWait);
        break;
    case kWait:
        if (!TargetWithinPrepRange())
            SetState(kChase);
        // The timer also runs in the update that has just switched to chase. That does no harm,
        // since the follower then has the player as its target and the next entry to wait sets the
        // timer to zero.
        m_wanderTimer += dt;
        if (m_wanderTimer >= m_wanderInterval) {
            m_wanderTimer = 0.0f;
            NewWanderPoint();
        }
        break;
    case kAttack:
        if (!TargetWithinPrepRange()) {
            // The slot is released while m_playerNumber and m_own still identify who holds it, and
            // before SetState moves the enemy out of attack.
            if (LevelManager* manager = m_levelManager.Get())
                manager->ReleaseAggroSlot(m_playerNumber, m_own);
            SetState(kWait);
        }
        break;
    default:
        break;
    }
}

// Entering the current state again repeats its event and set-up, as there is no check for a
// change. m_state is written last, so listeners that call State() during the dispatch still get
// the old state. Idle only records the state and leaves the follower as it was.
void EnemyEngageController::SetState(int32_t state)
{
    const GameObject* object = GetGameObject();
    Event* events = object ? object->GetEvent() : nullptr;
    switch (state) {
    case kChase:
    case kAttack:
        if (events)
            events->Dispatch(GenericEventType(state == kChase ? kEngageChaseEvent : kEngageAttackEvent));
        Follow(m_chaseTarget, true);
        break;
    case kWait:
        if (events)
            events->Dispatch(GenericEventType(kEngageWaitEvent));
        m_wanderTimer = 0.0f;
        NewWanderPoint();
        Follow(m_wanderPoint, false);
        break;
    default:
        break;
    }
    m_state = state;
}

void EnemyEngageController::Follow(const CompHandle<Transform>& target, bool useChaseLimit) const
{
    if (FollowTarget* follower = GetComponent<FollowTarget>()) {
        follower->m_useChaseLimit = useChaseLimit;
        follower->m_target = target;
    }
}

void EnemyEngageController::NewWanderPoint()
{
    // Both numbers are drawn before the null checks, so a call uses two of them even when it moves
    // nothing.
    const float r1 = static_cast<float>(Random::Next()) / 32767.0f;
    const float r2 = static_cast<float>(Random::Next()) / 32767.0f;
    Transform* point = WanderPoint();
    const Transform* target = m_chaseTarget.Get();
    const Transform* own = GetTransform();
    if (!point || !target || !own)
        return;
    // r1 picks the distance and r2 the angle. With a prep range of 10 and an aggro range of 20, r1
    // at 0.5 gives 15; r2 at 0.5 gives 0 degrees, and at 1 gives 45.
    const float distance = r1 * (m_aggroRange - m_prepRange) + m_prepRange;
    const float angle = (r2 * 90.0f - 45.0f) * kDegToRad;
    const Vector3 centre = target->GetWorldPositionCached();
    const Vector3 here = own->GetWorldPositionCached();
    float x = here.x - centre.x;
    float z = here.z - centre.z;
    const float length = std::sqrt(x * x + z * z);
    // Dividing by a zero length would give an invalid direction, so an enemy with no horizontal
    // offset uses +Z.
    if (length > 0.0f) {
        x /= length;
        z /= length;
    } else {
        x = 0.0f;
        z = 1.0f;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Turns the unit direction about the vertical axis. From (0, 1) in x and z, 45 degrees gives
    // about (0.71, 0.71), which at distance 10 is 7.1 units along each axis from the player.
    const float tx = c * x + s * z;
    const float tz = -s * x + c * z;
    point->SetWorldPosition({centre.x + tx * distance, centre.y, centre.z + tz * distance});
}
