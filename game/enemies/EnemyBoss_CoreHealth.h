#pragma once
// The boss's core, on an object with its own GenericHealth: every change of the core's health is
// passed on to the GenericHealth of the object named "Boss", multiplied by DmgAmplificationCoeff
// (a loss as damage, a rise as negative damage, which heals the boss). The core's own health
// stops at 0, so the boss loses at most the core's health times the coefficient through it.
// A health that is not a finite number is passed on as nothing: the core waits for the next
// finite value and passes the change from the last finite one.
#include "game/Gameplay.h"

class GenericHealth;

class EnemyBoss_CoreHealth : public GameComponent<EnemyBoss_CoreHealth, "EnemyBoss_CoreHealth"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_dmgAmplificationCoeff = 3.0f;

private:
    CompHandle<GenericHealth> m_own;
    ComponentRef<GenericHealth> m_boss{"Boss"};
    float m_lastHealth = 0.0f;
};
