#pragma once
// The camera station of the player ship. On the camera rig, it keeps the rig on the ship
// ("PlayerShip") and lets the players standing in compartment 3 turn the view and scan.
//
// Below the rig: "ShipCameraParent" with the camera object "ShipCamera" (a Camera) somewhere below
// it, "ShipCameraLookAt" (the camera is turned toward its local position at start), and the two
// spin pivots "ShipCameraRotX" (pitch) and "ShipCameraRotY" (yaw), each with a RigidBody. Input
// sets a pivot's spin (only the sign of each stick or key direction counts, so two players pushing
// opposite ways cancel) and its angular drag (CamRotDrag) slows it down; every frame the rig takes
// the pivots' pitch and yaw. Turning up stops at CamYAxisAngleMin degrees between the rig's
// forward direction and world up, turning down at CamYAxisAngleMax; a spin already going is left
// to the drag.
//
// Scanning: every occupant pressing ScanBtn (or KeyboardScanBtn) in one frame widens the scan of
// the Scanner on "CameraScanSphere": BaseScanRadius plus ScanIncremental per extra player. Level
// events named Disable2ndAbiStr and Enable2ndAbiStr forbid and allow scanning.
//
// Field of view: eases toward a value between its start value (below MinSpeedForFOVChange) and
// MaxFOVScale radians (at SpeedForMaxFOV), over FOVInterpolateTime; the speed is the forward
// speed of the ShipDriver on "PlayerShipWavePivot".
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class Scanner;
class ShipDriver;

inline constexpr int32_t kCameraCompartment = 3;

class ShipCamera : public GameComponent<ShipCamera, "ShipCamera"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    uint32_t Occupants() const { return m_occupants; }
    bool ScanningAllowed() const { return m_scanningAllowed != 0; }
    float BaseFieldOfView() const { return m_baseFov; }
    // The angle in degrees between the rig's forward direction and world up.
    float ForwardAngleFromUp() const;

    InputBinding m_camRotInput;
    float m_camRotSpeed = 90.0f;
    float m_camRotDrag = 4.0f;
    InputBinding m_camRotInputCheat;
    float m_camYAxisAngleMin = 60.0f;
    float m_camYAxisAngleMax = 100.0f;
    InputBinding m_keyboardCamRotInput{"KEYBOARD_ARROWS"};
    InputBinding m_scanBtn;
    InputBinding m_keyboardScanBtn{"SPACE"};
    float m_baseScanRadius = 20.0f;
    float m_scanIncremental = 5.0f;
    float m_scanDuration = 1.0f;
    float m_scanCooldown = 2.0f;
    float m_maxFOVScale = 1.3f;
    float m_speedForMaxFOV = 30.0f;
    float m_minSpeedForFOVChange = 5.0f;
    float m_fovInterpolateTime = 0.5f;
    std::string m_enable2ndAbiStr = "Enable2ndAbi";
    std::string m_disable2ndAbiStr = "Disable2ndAbi";

private:
    struct Pivot {
        CompHandle<Transform> transform;
        CompHandle<RigidBody> body;
    };

    void OnShipEvent(const EventType& event);
    void OnLevelEvent(const EventType& event);
    void FindPivot(const char* name, Pivot& pivot);
    void AlignWithShip(Transform& rig, Transform& ship);
    void Follow(Transform& rig);
    // Adds +-CamRotSpeed to yaw and pitch for the signs of one reading.
    void AddTurn(const Vector2& axis, float& yaw, float& pitch) const;
    void EaseFieldOfView(float speed, float dt);

    uint32_t m_occupants = 0;
    uint8_t m_scanningAllowed = 1;
    float m_baseFov = 0.0f;
    ObjectHandle m_ship;
    CompHandle<Transform> m_transform;
    CompHandle<Scanner> m_scanner;
    CompHandle<Camera> m_camera;
    Pivot m_rotX;
    Pivot m_rotY;
    CompHandle<ShipDriver> m_driver;  // on "PlayerShipWavePivot"; its speed widens the view
};
