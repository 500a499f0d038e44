#pragma once
// The battering ram at the bow: its object's collider is armed by the ship driver only while the
// ship is fast with the whole crew at the helm. Each enemy (layer 3) with a GenericHealth that
// begins touching it takes RamDmg, shakes the ship camera ("ShipCamera"'s CameraShake), gets the
// hit effect at the ram's collider centre, rumbles every pad and plays the ram's sound. A contact
// that stays is not hit again.
#include <cstdint>

#include "game/Gameplay.h"

class CameraShake;

class Ram : public GameComponent<Ram, "Ram"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    float m_ramDmg = 25.0f;
    float m_ramShakeMag = 1.0f;
    float m_ramShakeDur = 1.0f;
    float m_ramShakeInt = 0.1f;
    int32_t m_ramHitExplosion = -1;  // prefab registry index; -1 none

private:
    ComponentRef<CameraShake> m_shake{"ShipCamera"};
    bool m_lookUpShake = false;
};
