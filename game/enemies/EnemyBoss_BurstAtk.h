#pragma once
// The boss's burst attack: a self-contained object the boss places when its burst phase begins.
// It charges, pauses, explodes and then removes itself, driving two children of its own object:
// the charge particles "ChargePE" and the explosion model "Explosion".
//
//   charge     FuseDuration s: the model grows from ExplosionChargeStartScale to
//              ExplosionChargeEndScale; at the end the charge particles stop emitting (the live
//              ones run out);
//   pause      PauseDuration s: the model holds its size;
//   explosion  ExplosionDuration s: the model grows by ExplosionExpansionRate a second while its
//              Renderer's alpha falls from 1 to 0 (red, green and blue kept). As it begins, all
//              four pads vibrate (full strength for the first quarter, then fading out) and the
//              camera "ShipCamera" shakes for ExplosionDuration with ExplosionShakeMag.
//
// The object is destroyed in the frame in which the explosion ends. Each stage change resets the
// stage timer to 0 (time past a stage's end within a frame is dropped). With the defaults: 3 s of
// charge from 1 to 18, 1.75 s of pause, 3 s of explosion, 7.75 s in all.
//
// At start it flashes the on-screen warning (the WarningGUI of the object "WarningGUI") when there
// is one. A missing "ShipCamera" skips the shake; one without a CameraShake, or a missing
// "ChargePE" or "Explosion", is reported once on stderr and the rest goes on. The attack deals no
// damage itself: what hurts the ship belongs to the prefab's other components. It never talks to
// the boss, so it completes whatever the boss does meanwhile.
//
// A FuseDuration of 0 or less starts the model at its charge end scale; an ExplosionDuration of
// 0 or less makes the model transparent in the explosion's one frame.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/behaviours/CameraShake.h"
#include "game/menus/WarningGUI.h"

class EnemyBoss_BurstAtk : public GameComponent<EnemyBoss_BurstAtk, "EnemyBoss_BurstAtk"> {
public:
    enum Stage : int32_t { kCharge = 0, kPause = 1, kExplosion = 2 };
    static constexpr const char* kChargeName = "ChargePE";
    static constexpr const char* kExplosionName = "Explosion";
    static constexpr int kPads = 4;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    Stage CurrentStage() const { return m_stage; }
    float Scale() const { return m_scale; }
    float Alpha() const { return m_alpha; }

    float m_fuseDuration = 3.0f;
    float m_explosionChargeEndScale = 18.0f;
    float m_explosionChargeStartScale = 1.0f;
    float m_explosionDuration = 3.0f;
    float m_explosionExpansionRate = 3.0f;
    float m_explosionShakeMag = 20.0f;
    float m_pauseDuration = 1.75f;

private:
    void ApplyScale();
    void Explode();

    CompHandle<ParticleSystem> m_charge;
    CompHandle<Transform> m_model;
    CompHandle<Renderer> m_modelRenderer;
    ComponentRef<WarningGUI> m_warning{"WarningGUI"};
    ComponentRef<CameraShake> m_shake{"ShipCamera"};
    Stage m_stage = kCharge;
    float m_timer = 0.0f;
    float m_scale = 1.0f;
    float m_chargeRate = 0.0f;  // scale units per second
    float m_fadeRate = 0.0f;    // alpha per second
    float m_alpha = 1.0f;
};
