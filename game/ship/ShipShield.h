#pragma once
// One player's shield in the ship's shield compartment. Its object is named "ShieldCenterP1" to
// "ShieldCenterP4" (the last character tells the player) and carries an Audio (the hum clip);
// below it, "Shield" > "ShieldMesh" holds the shield's Renderer, Collision3D and the
// ShipShieldSubCollider that passes the mesh's contacts on to this component. In the ship model,
// from the parent of this object's parent: "PlayerShipWavePivot" > "PlayerShipTiltPivot" >
// "pship_main" > "pship_shield<digit>" > "shield_dish", the dish that turns with the shield.
//
// States (SetState): 0 off (player absent), 1 entering (shows the mesh unless broken, then idle),
// 2 idle (shown, not raised), 3 raised (collider on, hum playing), 4 broken (collider off for
// BrokenDuration, then idle), 5 leaving (hides the mesh, then off). The shield controller sends
// 1, 2, 3 and 5; the shield itself 2 and 4. Only contacts of layer 4 (enemy projectiles) count:
// each costs HitDamage, flashes ColorOnHit for FlickerDuration and plays ShieldHitSnd; at 0
// health it breaks, plays ShieldOverheatSnd and places BrokenExploPf at the dish. It regains
// RegenRate a second while not raised; the mesh's x scale is health / ShieldMaxHealth x MaxScaleX.
#include <cstdint>

#include "game/Gameplay.h"

class ShipShield : public GameComponent<ShipShield, "ShipShield"> {
public:
    enum State : int32_t {
        kOff = 0,
        kEntering = 1,
        kIdle = 2,
        kRaised = 3,
        kBroken = 4,
        kLeaving = 5,
    };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    void SetState(int32_t state);
    // Turns the shield toward the stick's direction (x, 0, y) in its parent's frame, and the dish
    // with it; a stick inside the MinDistSq dead zone changes nothing.
    void Aim(const Vector2& stick);
    // While the combined shield is up this shield is hidden and its collider off; when it drops,
    // each shield shows again as its own state says (collider only while raised, mesh unless off
    // or still broken).
    void SetCombinedShield(bool on);

    int32_t GetState() const { return m_state; }
    float CurrentHealth() const { return m_currentHealth; }
    float BrokenTimer() const { return m_brokenTimer; }
    float FlickerTimer() const { return m_flickerTimer; }

    Color m_colorIdle;
    Color m_colorActive;
    Color m_colorOnHit;
    float m_minDistSq = 0.01f;
    float m_flickerDuration = 0.1f;
    float m_brokenDuration = 3.0f;
    float m_shieldMaxHealth = 5.0f;
    float m_hitDamage = 1.0f;
    float m_regenRate = 0.1f;
    float m_maxScaleX = 3.0f;
    AudioClip m_shieldHitSnd;
    AudioClip m_shieldOverheatSnd;
    int32_t m_brokenExploPf = -1;

    float m_currentHealth = 0.0f;
    uint8_t m_occupied = 0;  // written by the shield controller

private:
    void Link();
    void TickRegen(float dt);
    void TickRaised(float dt);
    void TickBroken(float dt);
    void SetMeshColour(const Color& colour) const;
    void ShowMesh(bool shown) const;
    void SetColliderOn(bool on) const;
    void StopAudio() const;
    void UpdateMeshScale() const;
    void SpawnBrokenExplosion() const;

    using Tick = void (ShipShield::*)(float);
    static const Tick kTicks[6];

    float m_flickerTimer = 0.0f;
    float m_brokenTimer = 0.0f;
    uint8_t m_needsLinking = 0;
    int32_t m_state = kOff;
    CompHandle<Audio> m_audio;
    CompHandle<Transform> m_meshTransform;
    CompHandle<Collision3D> m_meshCollider;
    CompHandle<Renderer> m_meshRenderer;
    CompHandle<Transform> m_compartment;
    CompHandle<Transform> m_dish;
};
