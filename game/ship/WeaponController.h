#pragma once
// The attack button of one character (player PlayerIndex). A press while the character is
// entangled or imprisoned is one press toward breaking free; otherwise the object held in the
// character's "weapon_slot" is told that a collision begins, with no collider: the held weapon
// attacks. (Every collision handler of the game's components ignores a call without a collider,
// so a held object with none that attacks is left alone.)
#include <cstdint>

#include "game/Gameplay.h"

class GenericEffectStatus;

class WeaponController : public GameComponent<WeaponController, "WeaponController"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    uint32_t m_playerIndex = 0;
    InputBinding m_attackButton;

private:
    CompHandle<Transform> m_own;
    CompHandle<GenericEffectStatus> m_status;
    CompHandle<Transform> m_weaponSlot;
};
