#pragma once
// A shielded enemy: its "Shield" descendant (an Effect_RendererFade and a Collision3D) is up for
// UpDuration seconds, down for DownDuration, up again and so on, counting as up from start. While
// either of its lock-on cannons (the EnemyTurret of its "Cannon1" and "Cannon2" descendants) is
// engaging the player, the shield is dropped, every update, so it comes back DownDuration after
// the last engaging update. Raising fades the shield in and switches its collider on; lowering
// fades it out and switches the collider off; each fade resumes from the shield's current alpha.
// Nothing is changed at start: the prefab's own look and collider stand until the first switch.
#include "game/Gameplay.h"
#include "game/effects/Effect_RendererFade.h"
#include "game/enemies/EnemyTurret.h"

class EnemyShield : public GameComponent<EnemyShield, "EnemyShield"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void RaiseShield();
    void LowerShield();

    bool IsUp() const { return m_up; }

    float m_upDuration = 3.0f;    // seconds
    float m_downDuration = 5.0f;  // seconds

private:
    bool CannonEngaging() const;
    // Raise (fade in, collider on) or lower (fade out, collider off); the phase timer restarts.
    void Switch(bool up);

    CompHandle<EnemyTurret> m_cannon1;
    CompHandle<EnemyTurret> m_cannon2;
    ObjectHandle m_shield;
    CompHandle<Effect_RendererFade> m_fade;
    CompHandle<Collision3D> m_collider;
    float m_timer = 0.0f;
    bool m_up = true;
};
