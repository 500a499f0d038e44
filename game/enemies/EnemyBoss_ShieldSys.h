#pragma once
// The boss's shield, on the "Boss_Shields" child of the boss (the object that carries EnemyBoss).
// Any collision-enter notification to its object raises the shield: the "Shield" child's collider
// goes on, its Renderer fades in from alpha 0 at ShieldFadeSpeed a second, and shield generators
// (ShieldGeneratorObj) are placed into free slots, "Shield_Gen_Slot1" to "Shield_Gen_Slot4", until
// two are placed: the search starts at a random slot (GameRand) and goes on in slot order,
// wrapping from 4 to 1; a slot whose "Checker" collider touches anything is taken. Each generator
// tells the shield when it dies (OnGeneratorDestroyed); when the last one is gone the shield fades
// out from full, its collider goes off and the boss hears EnemyBoss::OnShieldDown.
//
// Before the first raise the shield is down and invisible and nothing happens.
#include <cstdint>
#include <vector>

#include "game/Gameplay.h"

class EnemyBoss;

class EnemyBoss_ShieldSys : public GameComponent<EnemyBoss_ShieldSys, "EnemyBoss_ShieldSys"> {
public:
    enum ShieldState : int32_t { kFadingIn = 0, kUp = 1, kFadingOut = 2, kDown = 3 };
    static constexpr int kSlotCount = 4;
    static constexpr int32_t kGeneratorsPerRaise = 2;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    void RaiseShield();
    // A generator died: one fewer; the last one starts the fade-out from full.
    void OnGeneratorDestroyed();

    int32_t GetShieldState() const { return m_shieldState; }
    int32_t GetGeneratorCount() const { return m_generatorCount; }
    float GetAlpha() const { return m_alpha; }

    float m_shieldFadeSpeed = 2.0f;  // alpha per second
    int32_t m_shieldGeneratorObj = -1;

private:
    bool SlotFree(int slot) const;
    void WriteAlpha();

    CompHandle<EnemyBoss> m_boss;
    CompHandle<Collision3D> m_shieldCollider;
    CompHandle<Renderer> m_shieldRenderer;
    std::vector<CompHandle<Transform>> m_slots;
    std::vector<CompHandle<Collision3D>> m_checkers;
    float m_alpha = 0.0f;
    int32_t m_generatorCount = 0;
    int32_t m_shieldState = kDown;
};
