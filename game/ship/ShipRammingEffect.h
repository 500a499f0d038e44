#pragma once
// The look of the armed ram. SetRamming(true) puts the start flash (a StartEffPf instance made
// once at start, its image "RamEffStartImg") on this object at StartEffStartScale and full
// alpha; it grows by StartEffScaleSpd a second and fades out in the time it takes to reach
// StartEffEndScale, where it hides and the steady effect shows: "RamEffMid" below this object
// (its RigidBody switched on, its rotation reset) with its image "RamEffMidImg". SetRamming(false)
// hides everything at once.
#include <cstdint>

#include "game/Gameplay.h"

class ShipRammingEffect : public GameComponent<ShipRammingEffect, "ShipRammingEffect"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    void SetRamming(bool on);
    bool IsGrowing() const { return m_growing != 0; }
    // The start flash instance (null without StartEffPf).
    GameObject* Flash() const { return m_flash.Resolve(); }

    float m_startEffStartScale = 0.01f;
    float m_startEffEndScale = 25.0f;
    float m_startEffScaleSpd = 500.0f;
    int32_t m_startEffPf = -1;  // prefab registry index; -1 none

private:
    void ShowMidEffect();
    Renderer* StartImage() const;
    Renderer* MidImage() const;
    void SetMidBody(bool on) const;

    uint8_t m_growing = 0;
    float m_fadeRate = 0.0f;  // alpha per second
    ObjectHandle m_flash;
    ObjectHandle m_startImage;
    ObjectHandle m_mid;
    ObjectHandle m_midImage;
};
