/*
 * Fires bursts at the player through three states: ready waits for the player to come into range,
 * burst spaces the shots, and cooldown waits before the next burst. Start points the turret's and
 * the barrel's LockOntoTarget at the player and finds the fire point. Fire does not launch the
 * projectile itself; it creates a target computation object and hands it the muzzle, the player's
 * position and the projectile prefab.
 */
#include "game/enemies/EnemyTurret.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Path.h"
#include "game/behaviours/TargetPosition.h"

namespace {

// The registered default target computation, loaded when its file is there; -1 otherwise. A
// missing default is not an error: a turret's prefab may name its own.
int32_t DefaultTargetComputation()
{
    // Looks for an already loaded prefab first, so later turrets reuse it and skip the file check.
    PrefabMgr& prefabs = GameplayComponent::Prefabs();
    const int32_t found = prefabs.FindIndex(EnemyTurret::kDefaultTargetComputation);
    if (found >= 0)
        return found;
    std::error_code error;
    const std::string path = ToNativePath(std::string(kPrefabFolder) + EnemyTurret::kDefaultTargetComputation);
    // The error_code overload makes a failed file check return false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error) || !prefabs.Load(EnemyTurret::kDefaultTargetComputation))
        return -1;
    return prefabs.FindIndex(EnemyTurret::kDefaultTargetComputation);
}

}  // namespace

// The default is set at construction, so a TargetComputation property applied later replaces it.
EnemyTurret::EnemyTurret() : m_targetComputation(DefaultTargetComputation()) {}

void EnemyTurret::RegisterProperties()
{
    AddProperty<&EnemyTurret::m_startUpDelay>("StartUpDelay");
    AddProperty<&EnemyTurret::m_damage>("Damage");
    AddProperty<&EnemyTurret::m_range>("Range");
    AddProperty<&EnemyTurret::m_attackInterval>("AttackInterval");
    AddProperty<&EnemyTurret::m_numOfShots>("NumOfShots");
    AddProperty<&EnemyTurret::m_shotInterval>("ShotInterval");
    AddProperty<&EnemyTurret::m_projectile, kPropPrefab>("Projectile");
    AddProperty<&EnemyTurret::m_fireFeedback, kPropPrefab>("FireFeedback");
    AddProperty<&EnemyTurret::m_smokeFeedback, kPropPrefab>("SmokeFeedback");
    AddProperty<&EnemyTurret::m_targetComputation, kPropPrefab>("TargetComputation");
    AddProperty<&EnemyTurret::m_atkOnlyOnLockOn>("AtkOnlyOnLockOn");
}

TW_REGISTER_COMPONENT(EnemyTurret);

void EnemyTurret::Start()
{
    const GameObject* player = FindObject("PlayerShip");
    m_player = CompHandle(player ? player->GetTransform() : nullptr);
    LockOntoTarget* ownAim = GetComponent<LockOntoTarget>();
    m_ownAim = CompHandle<LockOntoTarget>(ownAim);
    m_audio = CompHandle<Audio>(GetComponent<Audio>());
    if (ownAim)
        ownAim->m_target = m_player;

    Transform* own = GetTransform();
    TransformSystem* transforms = Transforms();
    Transform* barrel = own && transforms ? transforms->FindByName(own, "Barrel") : nullptr;
    m_barrel = CompHandle(barrel);
    if (barrel)
        if (const GameObject* barrelObject = barrel->GetGameObject())
            if (LockOntoTarget* barrelAim = barrelObject->GetComponent<LockOntoTarget>())
                barrelAim->m_target = m_player;
    // FirePoint is searched for below the barrel, so without a barrel there is no muzzle either.
    m_firePoint = CompHandle(barrel && transforms ? transforms->FindByName(barrel, "FirePoint") : nullptr);

    // A start-up delay puts the cooldown timer below zero, so the first cooldown lasts the delay
    // plus AttackInterval: 2 and 3 seconds make 5. A delay of practically zero starts the turret
    // ready.
    if (std::fabs(m_startUpDelay) > 1.1920929e-7f)
        m_cooldownTimer = -m_startUpDelay;
    else
        m_state = kReady;
}

void EnemyTurret::Update(float dt)
{
    switch (m_state) {
    case kReady:
        if (IsPlayerInRange()) {
            // Range is tested only here, so a burst that has begun goes on when the player moves
            // out of range.
            m_state = kBurst;
            Fire();
        }
        break;
    case kBurst: {
        const bool locked = AimAllows();
        if (locked) {
            m_shotTimer += dt;
            if (m_shotTimer < m_shotInterval)
                break;
            m_shotTimer = 0.0f;
            // With three shots and an interval of 0.5, shots leave at about 0, 0.5 and 1 second,
            // and the cooldown starts at 1.5, one interval after the last shot.
            if (m_shotsFired < static_cast<int64_t>(m_numOfShots)) {
                Fire();
                break;
            }
        } else {
            // Losing the lock ends the burst at once, and the remaining shots are dropped.
            m_shotTimer = 0.0f;
        }
        m_shotsFired = 0;
        m_state = kCooldown;
        break;
    }
    case kCooldown:
        m_cooldownTimer += dt;
        if (m_cooldownTimer >= m_attackInterval) {
            m_cooldownTimer = 0.0f;
            m_state = kReady;
        }
        break;
    default:
        break;
    }
}

bool EnemyTurret::IsPlayerInRange() const
{
    const Transform* player = m_player.Get();
    const Transform* own = GetTransform();
    return player && own &&
           Vector3DistanceSquared(own->GetWorldPositionCached(), player->GetWorldPositionCached()) < m_range * m_range;
}

// A turret without its own LockOntoTarget may always fire, as there is no lock to wait for.
bool EnemyTurret::AimAllows() const
{
    const LockOntoTarget* aim = OwnAim();
    return !m_atkOnlyOnLockOn || !aim || aim->m_locked;
}

// Stricter than AimAllows: a turret that does not need a lock, or has no aim of its own, never
// counts as engaging.
bool EnemyTurret::IsEngaging() const
{
    const LockOntoTarget* aim = OwnAim();
    return m_atkOnlyOnLockOn && aim && aim->m_locked && IsPlayerInRange();
}

void EnemyTurret::Fire()
{
    if (!AimAllows())
        return;
    // The shot is counted before anything is created, so a failed Instantiate still uses it up and
    // the burst can end.
    ++m_shotsFired;
    GameObject* shot = Instantiate(m_targetComputation);
    if (!shot || !shot->IsAlive())
        return;
    const Transform* muzzle = m_firePoint.Get();
    const Transform* player = m_player.Get();
    if (TargetPosition* target = shot->GetComponent<TargetPosition>()) {
        // Without a muzzle the launch point and orientation keep the values the created object
        // came with.
        if (muzzle) {
            target->m_launchPoint = muzzle->GetWorldPositionCached();
            target->m_orientation = QuaternionFromAxes(muzzle->GetRight(), muzzle->GetUp(), muzzle->GetForward());
        }
        if (player)
            target->m_targetPoint = player->GetWorldPositionCached();
        target->m_prefab = m_projectile;
    }
    if (Audio* audio = m_audio.Get())
        audio->Play();
    // The flash is parented to the muzzle and moves with it, while the smoke below is only placed
    // there and stays behind as the turret turns.
    if (m_fireFeedback >= 0 && muzzle)
        if (GameObject* flash = Instantiate(m_fireFeedback))
            if (Transform* t = flash->GetTransform())
                t->SetParent(const_cast<Transform*>(muzzle));
    if (m_smokeFeedback >= 0 && muzzle)
        if (GameObject* smoke = Instantiate(m_smokeFeedback))
            if (Transform* t = smoke->GetTransform())
                t->SetWorldPosition(muzzle->GetWorldPositionCached());
}
