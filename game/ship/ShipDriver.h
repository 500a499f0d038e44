#pragma once
// The helm of the player ship. The players standing in compartment 0 (as the ship core announces
// it, ShipEventType 3) steer with the x of their sticks (InputAxis; only the sign of the average
// counts) and row with Xbx_A_Btn; the keyboard player steers with the arrows and rows with ENTER.
// More players at the helm raise the top speed (x1, x1.5, x1.8, x2 for one to four, +1 when the
// whole crew of connected pads is there). The driver moves and turns the root object
// RootShipObj along its own axes (forward is local +Z), keeps it at the wave height, lies the
// wave pivot on the slope of the waves, rolls the tilt pivot in turns, drives the wake particles
// and the engine sound, pulses the helm pads' motors while rowing, and arms the battering ram
// (RamObj's collider and the ShipRammingEffect of "RamEffects") while the ship runs at 90% of its
// top speed with the whole crew at the helm.
//
// Heard: ShipEventType 3 (compartment 0: the helm crew; 7: the anchor crew), ShipEventType 8
// (the speed times the payload's value) and LEVEL_EVENT_END Enable2ndAbiStr / Disable2ndAbiStr
// (ramming allowed or not). The anchor crew holding Xbx_A_Btn drops the anchor for
// AnchorDuration seconds (the ship slows by AnchorDecel and cannot row), then it is ready again
// AnchorCD seconds later.
#include <cstdint>

#include "game/Gameplay.h"

class ShipRammingEffect;

inline constexpr int32_t kAnchorCompartment = 7;

class ShipDriver : public GameComponent<ShipDriver, "ShipDriver"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The forward speed: the ship camera, the wake splash and the collision spheres read it, the
    // spheres also brake the ship by writing it.
    float m_velocity = 0.0f;

    float TurnRate() const { return m_turnRate; }
    float TargetRoll() const { return m_targetRoll; }
    float RowingPulse() const { return m_rowPulse; }
    uint32_t CaptainMask() const { return m_captainMask; }
    bool IsAnchored() const { return m_anchored != 0; }
    bool RammingEnabled() const { return m_rammingEnabled != 0; }
    // The helm multiplier of the last update (the top speed is MaxFwdVelocity times it).
    float Multiplier() const { return m_multiplier; }

    ObjectRef m_ramObj{"PlayerBatteringRam"};
    ComponentRef<Transform> m_rootShipObj{"PlayerShip"};
    ComponentRef<Transform> m_shipZTiltPivot{"PlayerShipTiltPivot"};
    ComponentRef<Transform> m_shipWavePivot{"PlayerShipWavePivot"};
    float m_maxFwdVelocity = 20.0f;
    float m_fwdAccel = 5.0f;
    float m_fwdDecel = 1.0f;
    float m_maxTurnVelocity = 1.0f;
    float m_turnAccel = 0.3f;
    float m_turnDecel = 0.1f;
    float m_maxZTilt = 1.0f;
    float m_tiltCoeff = 0.5f;
    float m_anchorCD = 5.0f;
    float m_anchorDecel = 10.0f;
    float m_anchorDuration = 3.0f;
    InputBinding m_inputAxis;
    InputBinding m_rowButton;
    std::string m_enable2ndAbiStr = "Enable2ndAbi";
    std::string m_disable2ndAbiStr = "Disable2ndAbi";
    InputBinding m_kbRowButton{"ENTER"};
    InputBinding m_kbDirLeft{"LEFT_ARROW"};
    InputBinding m_kbDirRight{"RIGHT_ARROW"};

private:
    struct HelmInput {
        float steer = 0.0f;
        int rowers = 0;
        int crew = 0;
    };

    void OnOccupancy(const EventType& event);
    void OnSlow(const EventType& event);
    void OnLevelEventEnd(const EventType& event);

    void RideWaves();
    void RowVibration(float dt);
    void Anchor(float dt);
    HelmInput ReadHelm();
    bool ReadKeyboard(HelmInput& in);
    void StartEngine(bool restart);
    void StopEngine();
    void Ramming(int crew, float multiplier);
    void Wake();
    void Turn(float steer, float dt);

    ObjectRef m_cameraPivot{"ShipCameraPivot"};
    CompHandle<Audio> m_engineSound;
    CompHandle<ShipRammingEffect> m_ramEffect;
    CompHandle<ParticleSystem> m_wake[2];
    uint32_t m_savedPerEmit = 0;

    float m_turnRate = 0.0f;  // radians per second, signed
    float m_targetRoll = 0.0f;
    float m_rowPulse = 0.0f;
    float m_multiplier = 1.0f;
    uint32_t m_captainMask = 0;
    uint32_t m_anchorMask = 0;
    uint8_t m_anchored = 0;
    float m_anchoredTime = 0.0f;
    float m_anchorReady = 0.0f;
    uint8_t m_rammingEnabled = 0;
};
