/*
 * Drives the boss fight as a state machine. Start gathers handles to the boss's own components,
 * its cannons and its shields, then enters the gun phase; Update looks at the health first and
 * then runs the current state. The gun phase passes through aiming, charging and firing, and
 * NextState moves between the main phases and performs what each one does on entry. The timed
 * states and the death countdown share m_timer, so whoever leaves a timed state must set it back
 * to 0. The shield phase has no timer and waits for OnShieldDown.
 */
#include "game/enemies/EnemyBoss.h"

#include <iostream>

#include "game/behaviours/LockOntoTarget.h"
#include "game/common/PropertyBounds.h"
#include "game/effects/Effect_ManyExplosion.h"
#include "game/enemies/BossRing.h"
#include "game/enemies/EnemyBoss_EnrageSpawner.h"
#include "game/enemies/EnemyBoss_LidSys.h"
#include "game/enemies/EnemyTurret.h"
#include "game/ship/GenericHealth.h"

void EnemyBoss::RegisterProperties()
{
    AddProperty<&EnemyBoss::m_playerObjName>("PlayerObjName");
    AddProperty<&EnemyBoss::m_gunDuration>("GunDuration");
    AddProperty<&EnemyBoss::m_gunStateRotSpeed>("GunStateRotSpeed");
    AddProperty<&EnemyBoss::m_burstDuration>("BurstDuration");
    AddProperty<&EnemyBoss::m_burstProjectile, kPropPrefab>("BurstProjectile");
    AddProperty<&EnemyBoss::m_coreDuration>("CoreDuration");
    AddProperty<&EnemyBoss::m_deathDuration>("DeathDuration");
    AddProperty<&EnemyBoss::m_mineSpawner, kPropPrefab>("MineSpawner");
    AddProperty<&EnemyBoss::m_mineSpawnMinRadius>("MineSpawnMinRadius");
    AddProperty<&EnemyBoss::m_mineSpawnMaxRadius>("MineSpawnMaxRadius");
    AddProperty<&EnemyBoss::m_mineSpawnNumber>("MineSpawnNumber");
}

TW_REGISTER_COMPONENT(EnemyBoss);

namespace {

// A component the boss needs on its own object: its handle, and one stderr line when it is not there.
template <class T>
CompHandle<T> Own(const EnemyBoss& boss, T* component)
{
    if (!component)
        boss.ReportMissing(std::string("no ") + T::kTypeName + " on its own object");
    return CompHandle<T>(component);
}

}  // namespace

void EnemyBoss::Start()
{
    m_mineSpawnNumber = bounds::AtMost(*this, "MineSpawnNumber", m_mineSpawnNumber, kMaxRingCount);
    m_aim = Own(*this, GetComponent<LockOntoTarget>());
    m_enrage = Own(*this, GetComponent<EnemyBoss_EnrageSpawner>());
    m_deathExplosion = Own(*this, GetComponent<Effect_ManyExplosion>());
    m_lids = Own(*this, GetComponent<EnemyBoss_LidSys>());
    m_health = Own(*this, GetComponent<GenericHealth>());
    m_collider = Own(*this, GetComponent<Collision3D>());
    m_body = Own(*this, GetComponent<RigidBody>());

    GameObject* player = FindObject(m_playerObjName.c_str());
    if (!player)
        ReportMissing(MissingObjectText(m_playerObjName));
    // Also done without a player; the aim then gets a handle made from null.
    if (LockOntoTarget* aim = m_aim.Get())
        aim->SetTarget(ObjectHandle(player));

    m_charges.clear();
    m_cannonAims.clear();
    m_turrets.clear();
    // Each cannon adds one entry to each of the three lists, a null handle where something is
    // missing, so that an index means the same cannon throughout. SetCannonsActive relies on this
    // when it walks the aims and turrets together.
    for (int i = 1; i <= kCannonCount; ++i) {
        const std::string name = "Cannon" + std::to_string(i);
        std::cout << name << std::endl;
        const GameObject* cannon = FindBelow(name.c_str());
        if (!cannon)
            ReportMissing("no object named \"" + name + "\" below it");
        m_cannonAims.emplace_back(cannon ? cannon->GetComponent<LockOntoTarget>() : nullptr);
        m_turrets.emplace_back(cannon ? cannon->GetComponent<EnemyTurret>() : nullptr);
        const Transform* charge = cannon ? Transforms()->FindByName(cannon->GetTransform(), "Cannon_Charge") : nullptr;
        const GameObject* chargeObject = charge ? charge->GetGameObject() : nullptr;
        m_charges.emplace_back(chargeObject ? chargeObject->GetParticleSystem() : nullptr);
    }
    // One rate stands for all the charges: the last cannon's is saved and later written back to
    // each of them, so they are expected to share the same rate. back() needs a non-empty list,
    // which holds while kCannonCount is at least 1.
    if (const ParticleSystem* last = m_charges.back().Get())
        m_savedEmitRate = last->m_emitRate;

    const GameObject* shields = FindBelow("Boss_Shields");
    if (!shields)
        ReportMissing("no object named \"Boss_Shields\" below it");
    m_shields = ObjectHandle(shields);

    m_timer = 0.0f;
    // Comes last because it switches the aim on, which needs the handle and target set above.
    EnterGunState();
}

void EnemyBoss::Update(float dt)
{
    const GenericHealth* health = m_health.Get();
    // m_dead lets this branch run only once. It takes over m_timer for the death countdown, so the
    // time the interrupted state had run is dropped.
    if (health && health->GetHealth() <= 0.0f && !m_dead) {
        m_dead = true;
        if (Effect_ManyExplosion* explosion = m_deathExplosion.Get())
            explosion->Play();
        if (Collision3D* collider = m_collider.Get())
            collider->SetDimensions(kDeathColliderSize, kDeathColliderSize, kDeathColliderSize);
        m_timer = 0.0f;
        Spin(0.0f);
        // Exactly half counts: with a maximum of 200 the enrage spawner is switched on at 100. The
        // IsActive test avoids switching on one that already runs.
        SetCannonsActive(false);
    } else if (health && health->GetHealth() <= 0.5f * health->GetMaxHealth()) {
        if (EnemyBoss_EnrageSpawner* enrage = m_enrage.Get(); enrage && !enrage->IsActive())
            enrage->SetActive(true);
    }

    // Returning here freezes the state machine while the explosion plays out.
    if (m_dead) {
        m_timer += dt;
        // The flag keeps the event to a single announcement even if another update comes before
        // the object is gone.
        if (m_timer >= m_deathDuration && !m_deathAnnounced) {
            m_deathAnnounced = true;
            Announce("BossDeath");
            GetGameObject()->Destroy();  // nothing when already queued
        }
        return;
    }

    switch (m_state) {
    case kGunAim:
        // Aiming has no time limit; the boss stays in this state until the lock is reported. The
        // hold timer and the lock flag are cleared before the component is switched off, otherwise
        // the next gun phase would find the old lock and skip its aiming.
        if (LockOntoTarget* aim = m_aim.Get(); aim && aim->m_locked) {
            m_state = kGunCharge;
            aim->m_holdTimer = 0.0f;
            aim->m_locked = false;
            aim->SetActive(false);
            for (const auto& handle : m_charges)
                if (ParticleSystem* charge = handle.Get())
                    charge->SetActive(true);
        }
        break;
    case kShield:
        break;
    case kBurst:
        m_timer += dt;
        // The timer is cleared before NextState, so the following phase starts counting from 0.
        if (m_timer >= m_burstDuration) {
            m_timer = 0.0f;
            NextState();
        }
        break;
    case kCore:
        m_timer += dt;
        if (m_timer >= m_coreDuration) {
            m_timer = 0.0f;
            if (EnemyBoss_LidSys* lids = m_lids.Get())
                lids->Close();
            NextState();
        }
        break;
    case kGunCharge:
        m_timer += dt;
        // Emission ends kChargeStopEmitting seconds before the charge does, while the systems stay
        // active for the particles already out.
        if (m_timer >= kChargeDuration - kChargeStopEmitting)
            SetChargeEmitRate(kNoEmission);
        if (m_timer >= kChargeDuration) {
            // The rate is restored before the systems are switched off, so the next charge emits
            // from its beginning. This also holds when one long frame passes both time limits,
            // since it runs after the stop above.
            SetChargeEmitRate(m_savedEmitRate);
            for (const auto& handle : m_charges)
                if (ParticleSystem* charge = handle.Get())
                    charge->SetActive(false);
            m_timer = 0.0f;
            SetCannonsActive(true);
            m_state = kGunFire;
            Spin(m_gunStateRotSpeed);
        }
        break;
    case kGunFire:
        m_timer += dt;
        if (m_timer >= m_gunDuration) {
            Spin(0.0f);
            m_timer = 0.0f;
            SetCannonsActive(false);
            // Charging and firing lie outside the cycle that NextState counts through, so the
            // state goes back to kGunAim first and the step below leads on from there.
            m_state = kGunAim;
            NextState();
        }
        break;
    default:
        break;
    }
}

void EnemyBoss::OnShieldDown()
{
    // A call in another phase is ignored; without this test it would skip the boss ahead.
    if (m_state != kShield)
        return;
    // Undoes the spin and the switched-off collider that NextState set on entering the shield
    // phase.
    Spin(0.0f);
    SetHullColliderActive(true);
    NextState();
}

void EnemyBoss::NextState()
{
    // The remainder closes the loop after four phases: 3 + 1 gives 0 again. The four states
    // handled below must therefore keep the values 0 to 3, in the order they are to run.
    m_state = (m_state + 1) % 4;
    std::cout << "next state  " << m_state << std::endl;
    switch (m_state) {
    case kGunAim:
        EnterGunState();
        break;
    case kShield:
        Announce("OnEventShield");
        SpawnMines();
        SetHullColliderActive(false);
        Spin(m_gunStateRotSpeed);
        // Delivered by hand, without a physical contact and with a null collider, so handlers on
        // the shields object must cope with null.
        if (GameObject* shields = m_shields.Resolve())
            shields->NotifyCollision(kCollisionEnter, nullptr);
        break;
    case kBurst:
        Announce("OnEventBurst");
        // The copy is not moved, so it appears where its prefab places it.
        Instantiate(m_burstProjectile);
        break;
    case kCore:
        Announce("OnEventCore");
        // The matching Close is in Update, when the core phase runs out.
        if (EnemyBoss_LidSys* lids = m_lids.Get())
            lids->Open();
        break;
    default:
        break;
    }
}

// Sets the state itself because Start calls it directly, without going through NextState.
// Switching the aim on is the counterpart of switching it off once it has locked.
void EnemyBoss::EnterGunState()
{
    Announce("OnEventFire");
    m_state = kGunAim;
    if (LockOntoTarget* aim = m_aim.Get())
        aim->SetActive(true);
}

void EnemyBoss::SetCannonsActive(bool on)
{
    for (std::size_t i = 0; i < m_cannonAims.size(); ++i) {
        if (LockOntoTarget* aim = m_cannonAims[i].Get())
            aim->SetActive(on);
        if (EnemyTurret* turret = m_turrets[i].Get())
            turret->SetActive(on);
    }
}

void EnemyBoss::SpawnMines()
{
    SpawnOnRing(m_mineSpawner, m_mineSpawnNumber, m_mineSpawnMinRadius, m_mineSpawnMaxRadius);
}

void EnemyBoss::Spin(float radiansPerSecond)
{
    // Replaces the whole angular velocity, so turning about x or z is stopped as well; 0 brings
    // the boss to rest.
    if (RigidBody* body = m_body.Get())
        body->SetAngularVelocity({0.0f, radiansPerSecond, 0.0f});
}

void EnemyBoss::SetHullColliderActive(bool on)
{
    if (Collision3D* collider = m_collider.Get())
        collider->SetActive(on);
}

void EnemyBoss::SetChargeEmitRate(float rate)
{
    for (const auto& handle : m_charges)
        if (ParticleSystem* charge = handle.Get())
            charge->m_emitRate = rate;
}

void EnemyBoss::Announce(const char* name)
{
    // All announcements use the same event id, so a receiver can tell them apart only by the name,
    // which must match exactly.
    QueueLevelEvent(LEVEL_EVENT_END, name);
}
