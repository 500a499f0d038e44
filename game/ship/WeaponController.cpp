/*
 * Routes one player's attack press either to the struggle against a holding effect or to the held
 * weapon. Start looks up the status and slot once, and Update uses them on each press.
 */
#include "game/ship/WeaponController.h"

#include "game/ship/GenericEffectStatus.h"

void WeaponController::RegisterProperties()
{
    AddProperty<&WeaponController::m_playerIndex>("PlayerIndex");
    AddProperty<&WeaponController::m_attackButton>("AttackButton");
}

TW_REGISTER_COMPONENT(WeaponController);

void WeaponController::Start()
{
    m_own = CompHandle<Transform>(GetTransform());
    m_status = CompHandle<GenericEffectStatus>(GetComponent<GenericEffectStatus>());
    m_weaponSlot = CompHandle<Transform>(Transforms()->FindByName(GetTransform(), "weapon_slot"));
}

void WeaponController::Update(float)
{
    if (!m_attackButton.IsPressed(static_cast<int>(m_playerIndex)))
        return;
    GenericEffectStatus* status = m_status.Get();
    if (status && status->Holds(kEffectEntangle | kEffectImprison)) {
        status->PressToBreakFree();
        return;
    }
    Transform* slot = m_weaponSlot.Get();
    // The held object is looked up at every press, so a weapon swapped into the slot is picked up
    // without further wiring.
    Transform* held = slot ? slot->GetFirstChild() : nullptr;
    if (held)
        held->GetGameObject()->NotifyCollision(kCollisionEnter, nullptr);
}
