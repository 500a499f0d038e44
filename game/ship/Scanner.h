#pragma once
// The ship camera's scan: a collision sphere (its object's Collision3D) that StartScan switches on
// and scales to the scan's diameter for the scan's duration. Every object it touches meanwhile
// that has a Renderer is revealed once per scan: its renderer switched on at full alpha, the
// TexWaterProjector of its first child switched on, and "NavalMineScannedEffect.pf" placed on it.
// A ScannerEffect prefab (an Effect_TimedScaleFade growing from nothing to the diameter) marks
// each scan at the sphere. Between scans the collider is off and the sphere at scale 0.5.
//
// A scan starts only when none runs and the cooldown given by the previous one has run out (both
// counted from the scan's start). The frame a scan starts is not counted.
#include <cstdint>
#include <vector>

#include "game/Gameplay.h"

class Scanner : public GameComponent<Scanner, "Scanner"> {
public:
    static constexpr const char* kScannedEffectName = "NavalMineScannedEffect.pf";

    Scanner();
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    // False when a scan runs or the cooldown of the last one has not run out.
    bool StartScan(float radius, float duration, float cooldown);

    bool IsScanning() const { return m_scanning != 0; }
    float TimeLeft() const { return m_timeLeft; }
    float CooldownLeft() const { return m_cooldownLeft; }
    std::size_t RevealedCount() const { return m_revealed.size(); }

    int32_t m_scannerEffect = -1;

private:
    struct Revealed {
        int32_t index;
        int32_t generation;
    };

    void SetColliderOn(bool on) const;
    void SetScale(float s) const;

    int32_t m_scannedEffect = -1;
    CompHandle<Transform> m_transform;
    CompHandle<Collision3D> m_collider;
    std::vector<Revealed> m_revealed;
    uint8_t m_scanning = 0;
    float m_timeLeft = 0.0f;
    float m_cooldownLeft = 0.0f;
    uint8_t m_skipNextUpdate = 0;
};
