#pragma once
// One cannon of the player ship, owned by one player (PlayerId 1 to 4 for players 0 to 3). It
// registers itself once with the ShipTurrets above it, which aims it, shows its indicator, picks
// its shell and raises ToFire. While in use (ShowIndicator) it takes the nearest target its
// ShipTargeting has seen, tilts its firing point toward it and fires one shell per pending shot,
// with the fire and smoke effects. Two turrets can be paired through LinkedTurret: only the one
// facing the aim is used.
//
// Turrets inside a cannon marker that the ship core builds keep ManualSetUp set in the prefab:
// the core gives them their player and colour and clears the flag, and they register on their
// own start like any other turret; a turret is never listed twice.
//
// An update fires kMaxShotsPerUpdate shells at most (the other pending shots wait for the next
// updates), and a ToFire above kMaxPendingShots is read as that, with one line on stderr at start.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"
#include "game/ship/ShipTargeting.h"

class ShipTurret : public GameComponent<ShipTurret, "ShipTurret"> {
public:
    static constexpr uint32_t kMaxPendingShots = 64;
    static constexpr uint32_t kMaxShotsPerUpdate = 8;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Registers with the first ShipTurrets above the turret while ManualSetUp is set (and clears
    // it); nothing once the turret is registered.
    void RegisterWithController();
    void UpdateAxes();
    // Whether the direction lies in front of the turret; shows or hides the indicator to match.
    bool FacesDirection(const Vector3& direction);
    void AimAt(const Vector3& direction);
    void ResetAim();
    // This turret when it faces the aim (the linked one is hidden and straightened), else the
    // linked turret (null when there is none), this one straightened.
    ShipTurret* SelectLinked(const Vector3& direction);
    void SetTint(const Color& colour);

    Color GetIndicatorColour() const { return m_indicatorColour; }
    void SetIndicatorColour(const Color& colour);
    bool GetShowIndicator() const { return m_showIndicator; }
    void SetShowIndicator(bool show);
    bool IsRegistered() const { return m_registered; }
    Renderer* IndicatorRenderer() const;
    ShipTargeting* Targeting() const { return m_targeting.Get(); }
    // The object of the target chosen in the last update (null without one).
    GameObject* CurrentTarget() const { return m_currentTarget.Resolve(); }

    bool m_manualSetUp = true;
    uint32_t m_playerId = 0;
    std::string m_rootMarkerName;
    std::string m_forwardMarkerName{"Forward"};
    std::string m_rightMarkerName{"Right"};
    bool m_perpendicular = false;
    Vector3 m_forward{0.0f, 0.0f, 0.0f};
    Vector3 m_right{0.0f, 0.0f, 0.0f};
    float m_rotation = 0.0f;
    float m_rotationLimit = 15.0f;
    int32_t m_indicatorPrefab = -1;
    std::string m_indicatorMount;
    Vector3 m_indicatorOffset{0.0f, 0.0f, 0.0f};
    bool m_applyParentRotation = false;
    bool m_applyWorldRotation = false;
    bool m_tintColour = false;
    std::string m_indicatorName{"Indicator"};
    std::string m_indicatorPivotName{"IndicatorPivot"};
    std::string m_targetCollider;
    std::string m_axleName;
    std::string m_barrel;
    std::string m_firingPointName{"FiringPoint"};
    std::string m_defaultTargetName{"Target"};
    Color m_shotColor{0.9687f, 0.7765f, 0.2f, 1.0f};
    std::string m_chargeEffect{"CannonCharge"};
    std::string m_maxChargeEffect{"MaxCharge"};
    uint32_t m_chargeParticlePerEmit = 1;
    float m_maxChargeBlendRate = 1.0f;
    bool m_isCharging = false;
    bool m_isMaxCharge = false;
    int32_t m_projectile = -1;
    int32_t m_fireEffect = -1;
    int32_t m_smokeEffect = -1;
    uint32_t m_toFire = 0;
    bool m_globalLink = false;
    std::string m_linkedTurret;
    bool m_linkSource = false;

private:
    void SetUpIndicator(GameObject* indicator, Transform* axle);
    void RefreshChargeParticles();
    void SetAxleYaw(float degrees);
    void Fire(const Vector3& at, const Quaternion& rotation, const Vector3& aimPoint, GameObject* target);
    void PlaceEffect(int32_t prefab, const Vector3& at, const Quaternion& rotation, bool tint) const;
    void BlendMaxCharge(float dt);
    GameObject* NearestTarget();
    void TiltToward(const Vector3& from, const Vector3& point);
    Transform* Own() const { return GetTransform(); }
    bool AddToController();

    Color m_indicatorColour{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_showIndicator = false;
    bool m_registered = false;

    CompHandle<Transform> m_rootMarker;
    CompHandle<Transform> m_forwardMarker;
    CompHandle<Transform> m_rightMarker;
    CompHandle<Transform> m_indicatorPivot;
    CompHandle<Transform> m_axle;
    CompHandle<Transform> m_tilt;
    CompHandle<Transform> m_firingPoint;
    CompHandle<Transform> m_defaultTarget;
    ObjectHandle m_indicator;       // the object whose Renderer shows the indicator
    ObjectHandle m_chargeParticles; // the object of the charge ParticleSystem
    ObjectHandle m_maxCharge;       // the object of the full-charge Renderer
    ObjectHandle m_currentTarget;
    CompHandle<ShipTargeting> m_targeting;
    CompHandle<ShipTurret> m_linked;
    Matrix4x4 m_rootYaw = Matrix4x4::Identity();
};
