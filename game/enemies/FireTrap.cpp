/*
 * Drives a grill trap through four states by calling, on each update, the step function chosen for
 * the current state. A step adds the frame time to its timers and calls ChangeState when its time
 * is up. Entry actions clear the timers, switch on particles and, for the fire, throw back what
 * touches the trap; exit actions tidy up the lid's tilt and the particles. The lid's height is
 * worked out from the timers and the rest position recorded at start, so no error builds up over
 * the cycles.
 */
#include "game/enemies/FireTrap.h"

#include <algorithm>

#include "game/common/ContactRules.h"
#include "game/ship/GenericEffectStatus.h"
#include "game/ship/GenericHealth.h"

namespace {
constexpr const char* kLidName = "TilePark_BBQ_Lid";
constexpr const char* kSmokeName = "SmokePS";
constexpr const char* kFireName = "FirePS";
constexpr float kKnockbackSeconds = 2.0f;
}  // namespace

void FireTrap::RegisterProperties()
{
    AddProperty<&FireTrap::m_damage>("Damage");
    AddProperty<&FireTrap::m_knockbackForce>("KnockbackForce");
    AddProperty<&FireTrap::m_knockbackHeight>("KnockbackHeight");
    AddProperty<&FireTrap::m_interval>("Interval");
    AddProperty<&FireTrap::m_chargeDuration>("ChargeDuration");
    AddProperty<&FireTrap::m_duration>("Duration");
    AddProperty<&FireTrap::m_vibrateInterval>("VibrateInterval");
    AddProperty<&FireTrap::m_vibratePower>("VibratePower");
    AddProperty<&FireTrap::m_height>("Height");
    AddProperty<&FireTrap::m_flyDuration>("FlyDuration");
}

TW_REGISTER_COMPONENT(FireTrap);

// The state number indexes the table without a range check, so the table must stay in the order of
// the enum.
FireTrap::Step FireTrap::StepOf(State state)
{
    static constexpr Step kSteps[] = {&FireTrap::StepIdle, &FireTrap::StepCharge, &FireTrap::StepFire,
                                      &FireTrap::StepClose};
    return kSteps[state];
}

void FireTrap::Start()
{
    GameObject* lid = FindBelow(kLidName);
    Transform* lidTransform = lid ? lid->GetTransform() : nullptr;
    m_lid = CompHandle<Transform>(lidTransform);
    if (lidTransform)
        m_lidRest = lidTransform->GetPosition();
    else
        ReportMissing(std::string("no object named \"") + kLidName + "\" below it");
    const auto particlesBelowLid = [&](const char* name) -> ParticleSystem* {
        TransformSystem* transforms = Transforms();
        SceneMgr* scene = Scene();
        Transform* found = transforms && lidTransform ? transforms->FindByName(lidTransform, name) : nullptr;
        GameObject* object = found && scene ? scene->ObjectAtIndex(found->m_owner) : nullptr;
        ParticleSystem* particles = object ? object->GetParticleSystem() : nullptr;
        // Without a lid this stays silent, because the lid itself has already been reported.
        if (!particles && lidTransform)
            ReportMissing(std::string("no particle system \"") + name + "\" below the lid");
        return particles;
    };
    m_smoke = CompHandle<ParticleSystem>(particlesBelowLid(kSmokeName));
    m_fire = CompHandle<ParticleSystem>(particlesBelowLid(kFireName));
    // Idle is entered directly because ChangeState would also run the exit action of whatever
    // state is stored.
    Enter(kIdle);
    m_state = kIdle;
    m_step = StepOf(kIdle);
}

// While the entry action runs, m_state and m_step still belong to the old state. The step that
// called this carries on to its end after the switch, so the code after such a call must suit the
// new state.
void FireTrap::ChangeState(State next)
{
    Enter(next);
    Exit(m_state);
    m_state = next;
    m_step = StepOf(next);
}

void FireTrap::Enter(State state)
{
    switch (state) {
    case kIdle:
        m_idleTimer = 0.0f;
        break;
    case kCharge:
        m_chargeTimer = 0.0f;
        m_rattleTimer = 0.0f;
        if (ParticleSystem* smoke = m_smoke.Get())
            smoke->SetActive(true);
        break;
    case kFire:
        m_fireTimer = 0.0f;
        m_liftTimer = 0.0f;
        if (ParticleSystem* fire = m_fire.Get())
            fire->SetActive(true);
        Burst();
        break;
    case kClose:
        m_closeTimer = 0.0f;
        break;
    }
}

void FireTrap::Exit(State state)
{
    if (state == kCharge) {
        if (Transform* lid = m_lid.Get())
            lid->SetEulerAnglesDeg(0.0f, 0.0f, 0.0f);
        ResetParticles(m_smoke.Get());
    } else if (state == kFire) {
        ResetParticles(m_fire.Get());
    }
}

void FireTrap::ResetParticles(ParticleSystem* particles)
{
    if (!particles)
        return;
    particles->SetActive(false);
    particles->m_emitTimer = particles->m_emitRate + 1.1920929e-7f;
    particles->KillAll();
}

void FireTrap::StepIdle(float dt)
{
    m_idleTimer += dt;
    // Time beyond the interval is dropped, since each entry action starts its timers from 0; a
    // cycle can therefore run slightly longer than the sum of its durations.
    if (m_idleTimer >= m_interval)
        ChangeState(kCharge);
}

void FireTrap::StepCharge(float dt)
{
    m_chargeTimer += dt;
    m_rattleTimer += dt;
    if (m_chargeTimer >= m_chargeDuration)
        ChangeState(kFire);
    // The timer restarts from 0, so the tilt flips at most once per update, however short the
    // interval is.
    if (m_rattleTimer >= m_vibrateInterval) {
        m_rattleTimer = 0.0f;
        m_rattle = !m_rattle;
        if (Transform* lid = m_lid.Get())
            lid->SetEulerAnglesDeg(m_rattle ? -m_vibratePower : m_vibratePower, 0.0f, 0.0f);
    }
}

void FireTrap::StepFire(float dt)
{
    m_fireTimer += dt;
    m_liftTimer += dt;
    if (m_fireTimer >= m_duration)
        ChangeState(kClose);
    // The lift timer is separate from the fire timer, and entering the close state leaves it
    // alone, so the last fire update still places the lid by its lift.
    PlaceLid(std::min(m_liftTimer, m_flyDuration), m_flyDuration);
}

void FireTrap::StepClose(float dt)
{
    m_closeTimer += dt;
    if (m_closeTimer >= m_flyDuration) {
        // The clamp makes the last placement land exactly on the rest position. Without it, a
        // timer of 0.25 against a flight of 0.2 would put a lid of height 8 two units below its
        // rest.
        m_closeTimer = m_flyDuration;
        ChangeState(kIdle);
    }
    PlaceLid(m_flyDuration - m_closeTimer, m_flyDuration);
}

// Both arguments are seconds: 0.05 raised of 0.2 gives a fraction of 0.25, which with a height of
// 8 is 2 units above the rest position.
void FireTrap::PlaceLid(float raised, float of)
{
    Transform* lid = m_lid.Get();
    if (!lid)
        return;
    // A flight of no duration is over at once: the lid is up while raised time is left.
    const float fraction = of > 0.0f ? raised / of : (raised >= 0.0f && m_state == kFire ? 1.0f : 0.0f);
    lid->SetPosition(m_lidRest + Vector3{0.0f, 1.0f, 0.0f} * (m_height * fraction));
}

// Neither reads nor changes the trap's state, so a call from outside the cycle works on the
// present contacts and leaves the timers as they are.
void FireTrap::Burst()
{
    const Collision3D* collider = GetComponent<Collision3D>();
    Transform* own = GetTransform();
    if (!collider || !own)
        return;
    collider->GetContactObjects(m_contacts);
    const Vector3 trap = own->GetWorldPosition();
    for (const ObjectHandle& handle : m_contacts) {
        GameObject* object = handle.Resolve();
        Transform* t = object ? object->GetTransform() : nullptr;
        if (!t)
            continue;
        if (auto* status = object->GetComponent<GenericEffectStatus>()) {
            // One already flying from an earlier push sits this burst out.
            if (status->Holds(kEffectKnockback))
                continue;
            const Vector3 away = contact::DirectionOrZero(trap, t->GetWorldPosition());
            // The force scales the upward part as well: for an object straight along x, (1, 2, 0)
            // times 400 gives (400, 800, 0).
            const Vector3 impulse = (away + Vector3{0.0f, m_knockbackHeight, 0.0f}) * m_knockbackForce;
            status->ApplyEffect(kEffectKnockback, KnockbackEffect(kKnockbackSeconds, impulse, 0.0f));
        }
        // An object without an effect status is not pushed but still takes the damage.
        if (auto* health = object->GetComponent<GenericHealth>())
            health->TakeDamage(m_damage);
    }
}
