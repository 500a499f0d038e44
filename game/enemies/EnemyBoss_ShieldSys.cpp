/*
 * Runs the boss's shield as a cycle of fade-in, up, fade-out and down. A raise resets the alpha
 * and fills generator slots, generator deaths count down to the fade-out, and Update moves the
 * alpha and ends each fade. m_alpha holds the fade's value, and the renderer gets it through
 * WriteAlpha. Start has to run before a raise, because the raise indexes the slot and checker
 * lists that Start builds.
 */
#include "game/enemies/EnemyBoss_ShieldSys.h"

#include <string>

#include "game/enemies/EnemyBoss.h"

void EnemyBoss_ShieldSys::RegisterProperties()
{
    AddProperty<&EnemyBoss_ShieldSys::m_shieldFadeSpeed>("ShieldFadeSpeed");
    AddProperty<&EnemyBoss_ShieldSys::m_shieldGeneratorObj, kPropPrefab>("ShieldGeneratorObj");
}

TW_REGISTER_COMPONENT(EnemyBoss_ShieldSys);

void EnemyBoss_ShieldSys::Start()
{
    const GameObject* parent = GetTransform()->GetParentObject();
    EnemyBoss* boss = parent ? parent->GetComponent<EnemyBoss>() : nullptr;
    if (!boss)
        ReportMissing("no EnemyBoss on its parent object");
    m_boss = CompHandle<EnemyBoss>(boss);

    const GameObject* shield = FindBelow("Shield");
    if (!shield)
        ReportMissing("no object named \"Shield\" below it");
    m_shieldRenderer = CompHandle<Renderer>(shield ? shield->GetRenderer() : nullptr);
    m_shieldCollider = CompHandle<Collision3D>(shield ? shield->GetCollision3D() : nullptr);
    m_alpha = 0.0f;
    WriteAlpha();

    // Both lists get one entry per slot number, null when the object is missing, so index 0 in
    // either list stands for Shield_Gen_Slot1 and index 3 for Shield_Gen_Slot4.
    m_slots.clear();
    m_checkers.clear();
    for (int i = 1; i <= kSlotCount; ++i) {
        const std::string name = "Shield_Gen_Slot" + std::to_string(i);
        Transform* slot = Transforms()->FindByName(GetTransform(), name.c_str());
        if (!slot)
            ReportMissing("no object named \"" + name + "\" below it");
        const Transform* checker = slot ? Transforms()->FindByName(slot, "Checker") : nullptr;
        const GameObject* checkerObject = checker ? checker->GetGameObject() : nullptr;
        m_slots.emplace_back(slot);
        m_checkers.emplace_back(checkerObject ? checkerObject->GetCollision3D() : nullptr);
    }
}

void EnemyBoss_ShieldSys::OnCollisionEnter(Collision3D*)
{
    RaiseShield();
}

void EnemyBoss_ShieldSys::RaiseShield()
{
    m_alpha = 0.0f;
    m_shieldState = kFadingIn;
    if (Collision3D* collider = m_shieldCollider.Get())
        collider->SetActive(true);
    // The random number only picks where the search begins, and tries limits it to one pass. With
    // r at 3 the indices looked at are 3, 0, 1 and 2.
    int r = GameRand::Next() % kSlotCount;
    for (int tries = 0; tries < kSlotCount; ++tries) {
        const int slot = r % kSlotCount;
        if (SlotFree(slot)) {
            ++m_generatorCount;
            GameObject* generator = Instantiate(m_shieldGeneratorObj);
            if (generator)
                generator->GetTransform()->SetParent(m_slots[slot].Get());
        }
        if (m_generatorCount == kGeneratorsPerRaise)
            break;
        ++r;
    }
}

// A missing slot object is never free, so the raise can use the slot's transform without a null
// check. A missing checker counts as touching nothing.
bool EnemyBoss_ShieldSys::SlotFree(int slot) const
{
    if (!m_slots[slot].Get())
        return false;
    const Collision3D* checker = m_checkers[slot].Get();
    return !checker || checker->GetContactObjects().empty();
}

void EnemyBoss_ShieldSys::OnGeneratorDestroyed()
{
    --m_generatorCount;
    // A report that comes while the shield is already down starts no fade.
    if (m_generatorCount <= 0 && m_shieldState != kDown) {
        m_alpha = 1.0f;
        m_shieldState = kFadingOut;
        m_generatorCount = 0;
    }
}

void EnemyBoss_ShieldSys::Update(float dt)
{
    if (m_shieldState == kFadingIn) {
        // At a speed of 2 and a dt of 0.1 each update adds 0.2, so a full fade takes about half a
        // second.
        m_alpha += m_shieldFadeSpeed * dt;
        if (m_alpha >= 1.0f) {
            m_alpha = 1.0f;
            m_shieldState = kUp;
        }
        WriteAlpha();
    } else if (m_shieldState == kFadingOut) {
        m_alpha -= m_shieldFadeSpeed * dt;
        if (m_alpha <= 0.0f) {
            // The boss is told after alpha 0 is written but before the state changes, so
            // GetShieldState still gives kFadingOut inside OnShieldDown.
            m_alpha = 0.0f;
            WriteAlpha();
            if (EnemyBoss* boss = m_boss.Get())
                boss->OnShieldDown();
            if (Collision3D* collider = m_shieldCollider.Get())
                collider->SetActive(false);
            m_shieldState = kDown;
            return;
        }
        WriteAlpha();
    }
}

void EnemyBoss_ShieldSys::WriteAlpha()
{
    if (Renderer* renderer = m_shieldRenderer.Get()) {
        // The colour is read back first so that only its alpha changes and the renderer keeps its
        // tint.
        Color colour = renderer->GetColor();
        colour.a = m_alpha;
        renderer->SetColor(colour);
    }
}
