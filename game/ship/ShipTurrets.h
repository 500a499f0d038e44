#pragma once
// The ship's cannon compartment (compartment 1). Each of up to four players standing there owns
// the turrets (ShipTurret) registered under their PlayerId, turns an aim indicator with the left
// stick of their pad (or, for the keyboard player, the arrows), and fires with FireButton (or
// KbCannonsBtn on the keyboard): a tap fires one volley and uses a charge; holding builds chain
// steps that fire as quick volleys on release. Every volley plays FireSnd and queues
// LEVEL_EVENT_END named CamShakeId.
//
// It also picks the shell all turrets fire: the regular one, CannonPlayers while every connected
// player is at the cannons (and chain fire is on), and CannonMaximum toggled by HOME + F7.
// It hears ShipEventType 3 (who stands in the compartment) and LEVEL_EVENT_END (ChainDisableId,
// ChainEnableId). A chain holds kMaxChain steps at most: a larger MaximumChain is read as that,
// with one line on stderr at start.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Gameplay.h"

class ShipTurret;

class ShipTurrets : public GameComponent<ShipTurrets, "ShipTurrets"> {
public:
    static constexpr int kPlayers = 4;
    static constexpr int32_t kCompartment = 1;
    static constexpr uint32_t kMaxChain = 64;
    // A shell prefab property still at this value takes its named default: at construction when
    // the registry has it, else at start, loading it (-1 when it cannot be read).
    static constexpr int32_t kDefaultPrefab = -2;
    enum FireState : int32_t { kIdle = 0, kCharging = 1, kChainFiring = 2 };

    struct CannonPlayerState {
        float chargeTimer = 0.0f;
        float cooldown = 0.0f;
        uint32_t charges = 0;
        float chainTimer = 0.0f;
        float chargeTime = 0.0f;
        uint32_t chainSteps = 0;
        int32_t state = kIdle;
        CompHandle<Transform> aimPivot;
        CompHandle<Transform> aimMarker;
        std::vector<CompHandle<ShipTurret>> turrets;
    };

    ShipTurrets();
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Lists the turret under its PlayerId (1 to 4); nothing for a handle that does not resolve or
    // another PlayerId. A turret without a shell gets the selected one, with its tint.
    void AddTurret(const CompHandle<ShipTurret>& turret);
    // The shell the rules select now (the maximum, the whole crew's, else the regular one) and
    // its tint.
    int32_t SelectedShell(const Color*& tint) const;
    void OnShipEvent(const EventType& event);
    void OnLevelEvent(const EventType& event);

    const CannonPlayerState& Player(int i) const { return m_players[i]; }
    GameObject* IndicatorsObject() const { return m_indicators.Resolve(); }

    float m_miniCooldown = 0.125f;
    float m_cooldown = 1.0f;
    uint32_t m_charges = 1;
    bool m_chainEnabled = true;
    float m_chainInterval = 0.0625f;
    float m_secondsPerChain = 0.75f;
    float m_chainCooldown = 0.75f;
    uint32_t m_maximumChain = 5;
    std::string m_chainDisableId;
    std::string m_chainEnableId;
    InputBinding m_fireButton;
    float m_chargeMinVibrate = 0.5f;
    float m_chargeScaleVibrate = 0.5f;
    InputBinding m_kbCannonsMax{"F7"};
    InputBinding m_kbCannonsMaxSecondary{"HOME"};
    bool m_cannonsAll = false;
    bool m_cannonsMaxed = false;
    Color m_cannonsRegColor{0.9687f, 0.7765f, 0.2f, 1.0f};
    Color m_cannonsMaxColor{0.1726f, 0.8275f, 0.7961f, 1.0f};
    int32_t m_cannonRegular = kDefaultPrefab;
    int32_t m_cannonPlayers = kDefaultPrefab;
    int32_t m_cannonMaximum = kDefaultPrefab;
    InputBinding m_kbCannonsBtn{"SPACEBAR"};
    InputBinding m_kbCannonsDirUp{"UP_ARROW"};
    InputBinding m_kbCannonsDirDown{"DOWN_ARROW"};
    InputBinding m_kbCannonsDirLeft{"LEFT_ARROW"};
    InputBinding m_kbCannonsDirRight{"RIGHT_ARROW"};
    std::string m_mountName;
    int32_t m_indicatorsPrefab = -1;
    std::string m_indicatorMountName;
    std::string m_cameraSource{"CamSource"};
    std::string m_cameraTarget{"CamTarget"};
    bool m_hasSpawned = false;
    uint32_t m_playersMask = 0;
    AudioClip m_fireSnd;
    std::string m_camShakeId;

private:
    void ResolveDefaultShells(bool load);
    void SetUpIndicators();
    void ToggleMaximum();
    // Gives every listed turret the shell prefab, and the tint when one is given.
    void SetShell(int32_t prefab, const Color* tint);
    // Aims player i's indicator from stick and keys; false when the aim is hidden.
    bool ReadAim(int i, Transform& pivot) const;
    void AimTurrets(int i, bool shown, const Vector3& cameraDirection, float cameraYaw);
    void RunFireState(int i, float dt);
    void Volley(int i);
    void RegainCharges(CannonPlayerState& player, float dt) const;
    void SetMaxCharge(int i, bool on);
    template <class F>
    void ForEachTurret(int i, F&& f);
    template <class F>
    void ForEachTurret(F&& f);
    bool PadConnected(int pad) const;

    std::array<CannonPlayerState, kPlayers> m_players{};
    ObjectHandle m_indicators;
    CompHandle<Transform> m_cameraSourceObject;
    CompHandle<Transform> m_cameraTargetObject;
    CompHandle<Audio> m_audio;
};
