#pragma once
// The timed status effects an object is under: damage over time, knockback, slow, stun,
// entanglement, imprisonment and invulnerability. Traps, hazards and characters apply them with
// ApplyEffect and a record of the kind's class; the flags word keeps one bit per kind held, which
// other components read (GenericHealth refuses damage under kEffectInvulnerable, a character's
// movement and attack act differently under some bits). Update counts the effects down and removes
// them. What an effect does to the body (halting, slowing, pushing, burning) is carried out with
// the object's GenericStatsChange.
//
// Every ApplyEffect while active raises GenericEventType 6 on the object before anything else,
// whatever the kind; every RemoveEffect, and the end of an imprisonment or an invulnerability,
// raises 7. Both reach the observers at once; they read the flags for the kind.
//
// Applying a kind already held replaces its values, except slows, which stack as separate entries;
// slows summing to 100 or more turn into a stun of "Stun Duration from Slow" seconds.
#include <vector>

#include "game/Gameplay.h"

class GenericStatsChange;

// Kind bits of the flags word.
inline constexpr unsigned kEffectDamageOverTime = 1;
inline constexpr unsigned kEffectKnockback = 2;
inline constexpr unsigned kEffectSlow = 4;
inline constexpr unsigned kEffectStun = 8;
inline constexpr unsigned kEffectEntangle = 16;
inline constexpr unsigned kEffectImprison = 32;
inline constexpr unsigned kEffectInvulnerable = 64;
// The kinds that stop or change the body's velocity.
inline constexpr unsigned kEffectsOnVelocity = kEffectKnockback | kEffectSlow | kEffectStun | kEffectEntangle;

// The records callers fill for ApplyEffect, one class per kind; the duration is in seconds.
class GenericEffectDataBase {
public:
    explicit GenericEffectDataBase(float duration = 0.0f) : m_duration(duration) {}
    virtual ~GenericEffectDataBase() = default;
    float m_duration = 0.0f;
};
// Burns the object's health; a duration of 0 burns until removed.
class DamageOverTimeEffect : public GenericEffectDataBase {
public:
    DamageOverTimeEffect(float duration = 0.0f, float damagePerSecond = 0.0f)
        : GenericEffectDataBase(duration), m_damagePerSecond(damagePerSecond) {}
    float m_damagePerSecond = 0.0f;
};
// Halts the body and gives it an impulse, a world vector (the rigid body's AddRelativeForce).
class KnockbackEffect : public GenericEffectDataBase {
public:
    KnockbackEffect(float duration = 0.0f, const Vector3& impulse = {}, float unused = 0.0f)
        : GenericEffectDataBase(duration), m_impulse(impulse), m_unused(unused) {}
    Vector3 m_impulse{};
    float m_unused = 0.0f;
};
// Slows the body by a percentage of its velocity.
class SlowEffect : public GenericEffectDataBase {
public:
    SlowEffect(float duration = 0.0f, float amount = 0.0f) : GenericEffectDataBase(duration), m_amount(amount) {}
    float m_amount = 0.0f;  // percent
};
// Halts the body; a duration of 0 stuns until removed.
class StunEffect : public GenericEffectDataBase {
public:
    using GenericEffectDataBase::GenericEffectDataBase;
};
// Stops the body until the time runs out or the mash count has been pressed down to 0.
class EntangleEffect : public GenericEffectDataBase {
public:
    EntangleEffect(float duration = 0.0f, int32_t mashCount = 0)
        : GenericEffectDataBase(duration), m_mashCount(mashCount) {}
    int32_t m_mashCount = 0;
};
// Holds the object until the hold value has been pressed down to 0; the duration is not used.
class ImprisonEffect : public GenericEffectDataBase {
public:
    ImprisonEffect(float duration = 0.0f, int32_t holdValue = 0)
        : GenericEffectDataBase(duration), m_holdValue(holdValue) {}
    int32_t m_holdValue = 0;
};
// Refuses damage for the duration, or until removed when indefinite.
class InvulEffect : public GenericEffectDataBase {
public:
    InvulEffect(float duration = 0.0f, uint8_t indefinite = 0)
        : GenericEffectDataBase(duration), m_indefinite(indefinite) {}
    uint8_t m_indefinite = 0;
};

class GenericEffectStatus : public GameComponent<GenericEffectStatus, "GenericEffectStatus"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Does nothing while inactive. A record whose class is not the kind's raises event 6 and
    // changes nothing, as an unknown kind does.
    void ApplyEffect(unsigned kind, const GenericEffectDataBase& record);
    // Ends one kind at once (event 7 also when it was not held).
    void RemoveEffect(unsigned kind);

    bool Holds(unsigned kinds) const { return (m_flags & static_cast<int32_t>(kinds)) != 0; }
    // One press of a character's attack button while entangled or imprisoned: the mash count and
    // the hold value each go down by 1, floored at 0. False (nothing changed) when neither is held.
    bool PressToBreakFree();
    float GetSlowSum() const;
    GenericStatsChange* GetStatsChange() const;

    // Published.
    float m_stunDurationFromSlow = 2.0f;
    int32_t m_burningPrefab = -1;

    // Held effects; other components read them.
    int32_t m_flags = 0;
    DamageOverTimeEffect m_damageOverTime;   // remaining duration, damage per second
    std::vector<SlowEffect> m_slows;         // in order of application
    StunEffect m_stun;                       // remaining duration
    float m_knockbackRemaining = 0.0f;
    float m_entangleRemaining = 0.0f;
    int32_t m_mashCount = 0;
    int32_t m_holdValue = 0;
    float m_invulRemaining = 0.0f;
    uint8_t m_invulIndefinite = 1;

private:
    void Raise(int32_t id) const;
    void Clear(unsigned kind) { m_flags &= ~static_cast<int32_t>(kind); }
    void Set(unsigned kind) { m_flags |= static_cast<int32_t>(kind); }
    void StartBurning();

    CompHandle<GenericStatsChange> m_statsChange;
    ObjectHandle m_burning;
};
