#pragma once
// The hub of the player ship: its four compartments (0 helm, 1 cannons, 2 shield, 3 camera), the
// four crew slots (slot p filled while pad p is connected; slot 0 also while none is), how players
// move between compartments, the player markers on the hull model, and the ship's survival
// (energy, hits, regeneration, death, debug keys).
//
// Every change of who stands where is queued as ShipEventType 3 {index, occupant mask}; crew slots
// emptied and filled as 9 and 10 {player slot}. The markers of an empty slot are sunk out of sight
// below the deck; the marker of the player's compartment rises when the slot fills. It hears 4/5 (a compartment off/on) and 6/7 (the
// ship off/on), and on its own Event the health events 1 and 2 and the death explosion's stages
// 3, 4 and 5; at the last stage it queues LEVEL_END "lose".
//
// Keys of player 0 (the keyboard): KbNextStationInput and KbPrevStationInput move the keyboard's
// player to the next and the previous compartment, as a pad's shoulder buttons do (read for
// player 0 only, so that a key does not move every player); the debug chords HOME held with A/D
// switch compartment too, with NUMPAD_9 deal 45 damage to the ship and with NUMPAD_0 heal 45.
//
// Fires: at start, when ShipFirePrefab gives an object with a ShipFire, that fire is the template:
// every compartment object gets a ShipFire (added when it has none) with the template's settings,
// switched off; the template object is then destroyed. Every ShipFire found on a compartment
// object, with or without a template, takes the compartment's index. A hit (the health's damage
// event) lights one compartment that can catch fire, picked with Random::Next; a burning fire
// spreads through SpreadFire.
#include <array>
#include <cstdint>

#include "game/Gameplay.h"
#include "game/common/ShipEventType.h"

class GenericHealth;
class ShipFire;
class ShipUI;
class UIBarProgress;

class ShipCore : public GameComponent<ShipCore, "ShipCore"> {
public:
    static constexpr int kPlayers = 4;
    static constexpr int kCompartments = 4;
    // A marker prefab property still at this value takes its named default ("pship_captain.pf",
    // "pship_cannons.pf", "pship_shield.pf", "pship_cam.pf"): at construction when the registry
    // has it, else at start, loading it (-1 when it cannot be read).
    static constexpr int32_t kDefaultPrefab = -2;
    enum MarkerState : int32_t { kMarkerIdle = 0, kMarkerLowering = 1, kMarkerRaising = 2 };

    ShipCore();
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Moves player p by delta compartments (modulo the number of compartments); with skip set,
    // switched-off compartments are stepped over in the direction of delta. Nothing happens when
    // the target is switched off or is the current compartment.
    void SwitchCompartment(int player, int delta, bool skipSwitchedOff);

    // What compartment k announces: 0 while it is switched off, else its occupant set.
    uint32_t OccupantsOf(int compartment) const;
    int CompartmentCount() const { return static_cast<int>(m_compartments.size()); }
    int CurrentCompartment(int player) const { return m_slots[player].compartment; }
    bool SlotFilled(int player) const { return m_slots[player].filled != 0; }
    bool IsShipOff() const { return m_shipOff != 0; }
    bool IsDead() const { return m_dead != 0; }
    bool IsPartOff(int compartment) const { return m_partOff[compartment] != 0; }
    float OutOfCombatTimer() const { return m_outOfCombatTimer; }
    // Player p's marker of compartment k (null when it was not made).
    GameObject* Marker(int player, int compartment) const;
    int ShownMarker(int player) const { return m_markers[player].shown; }
    MarkerState MarkerStateOf(int player) const { return m_markers[player].state; }

    // Fires (ShipFire.h). SpreadFire lights compartment i - 1 or i + 1, whichever can catch fire,
    // one of the two by Random::Next when both can. CanCatchFire: compartment i's object has a
    // ShipFire that is switched off and has cooled down. IgniteCompartment lights compartment i's
    // fire with its occupants, when it has one (stdout "Fire spreaded to: <i>").
    void SpreadFire(int compartment);
    bool CanCatchFire(int compartment) const;
    void IgniteCompartment(int compartment);
    // Compartment i's ShipFire; null when it has none.
    ShipFire* FireOf(int compartment) const;

    // Player colours of the markers.
    static Color MarkerColour(int player);
    static Color TurretColour(int player);

    InputBinding m_playerMoveLeftInput;
    InputBinding m_playerMoveRightInput;
    InputBinding m_playerAlternateMoveInput;
    int32_t m_part1Prefab = -1;  // the compartment objects, in compartment order
    int32_t m_part2Prefab = -1;
    int32_t m_part3Prefab = -1;
    int32_t m_part4Prefab = -1;
    int32_t m_shipFirePrefab = -1;  // the fire template (see above)
    float m_maxEnergy = 100.0f;
    float m_energyDegenRate = 1.0f;
    InputBinding m_moveLeftCheatInput{"A"};
    InputBinding m_moveRightCheatInput{"D"};
    AudioClip m_onHitSound;
    Vector2 m_player1CompartmentPos{-3.5f, 2.0f};  // marker (x, height) on the hull, per player
    Vector2 m_player2CompartmentPos{2.0f, 2.0f};
    Vector2 m_player3CompartmentPos{7.5f, 0.0f};
    Vector2 m_player4CompartmentPos{13.0f, 0.0f};
    int32_t m_mainShipVisualPrefab = -1;  // published only: the hull is the object "pship_main"
    int32_t m_part1VisualPrefab = kDefaultPrefab;  // the marker prefabs of compartments 0 to 3
    int32_t m_part2VisualPrefab = kDefaultPrefab;
    int32_t m_part3VisualPrefab = kDefaultPrefab;
    int32_t m_part4VisualPrefab = kDefaultPrefab;
    AudioClip m_switchRoleSnd;
    float m_playerSlotAnimationTime = 0.2f;
    float m_outOfCombatRegenPerSec = 50.0f;
    float m_onHitCamShakeDuration = 0.5f;
    float m_onHitCamShakeInterval = 0.02f;
    float m_onHitCamShakeMinRadius = 1.0f;
    float m_onHitCamShakeRadiusScale = 1.0f;
    float m_onHitVibrateTime = 0.2f;
    float m_onHitMinVibratePower = 0.5f;
    float m_onHitVibrateScale = 0.5f;
    InputBinding m_kbNextStationInput;  // keyboard, player 0: next compartment (+1)
    InputBinding m_kbPrevStationInput;  // keyboard, player 0: previous compartment (-1)

    // The reserve the power station (ShipEnergy) adds to; clamped to [0, MaxEnergy] every update.
    float m_energy = 0.0f;

private:
    struct Compartment {
        ObjectHandle object;
        uint32_t occupants = 0;  // bit p: player p stands here
    };
    struct CrewSlot {
        int32_t compartment = 0;
        uint8_t filled = 0;
    };
    struct MarkerRow {
        std::array<ObjectHandle, kCompartments> markers{};
        int32_t shown = 0;
        int32_t target = 0;
        float timer = 0.0f;
        MarkerState state = kMarkerIdle;
    };

    void PollPads();
    void ReadCrewInput();
    void DebugKeys();
    void RegenOutOfCombat(float dt);
    void AttachFires();
    void CatchFireOnHit();
    void SpawnPlayerMarkers();
    void ColourMarker(GameObject* marker, int player) const;
    void SetUpCannonMarker(GameObject* marker, int player) const;
    void ShowFirstMarkers();
    // Sinks all of player p's markers out of sight (an empty crew slot); the player's compartment
    // becomes the marker shown, to be raised when the slot fills again.
    void StowMarkers(int player);
    void SetMarkerHeight(int player, int compartment, float height) const;
    void StartMarkerSwitch(int player, int target);
    void AnimateMarkers(float dt);
    void SelectStation(int player, int compartment) const;
    void AddObservers();
    void SetPartOff(const EventType& event, bool off);
    bool PadConnected(int pad) const;
    Vector2 MarkerPos(int player) const;
    int32_t MarkerPrefab(int compartment) const;
    // Replaces kDefaultPrefab markers by their default's registry index; load: read them first.
    void ResolveDefaultMarkers(bool load);

    void OnShipOn(const EventType& event);
    void OnShipOff(const EventType& event);
    void OnPartOn(const EventType& event);
    void OnPartOff(const EventType& event);
    void OnDamaged(const EventType& event);
    void OnHealed(const EventType& event);
    void UpdateHealthBar();
    void SpawnHealthBar();
    void OnDeathStage(const EventType& event);

    static void Announce(ShipEventId id, int32_t index, uint32_t mask, int32_t playerSlot = 0);
    // f = current / maximum health, 1 when there is no health and 0 for a maximum of 0 or less.
    float HealthFraction() const;

    std::vector<Compartment> m_compartments;
    std::array<uint8_t, kCompartments> m_partOff{};
    std::array<CrewSlot, kPlayers> m_slots{};
    std::array<MarkerRow, kPlayers> m_markers{};
    CompHandle<Audio> m_audio;
    CompHandle<GenericHealth> m_health;
    ComponentRef<ShipUI> m_shipUI{"ShipUI"};
    CompHandle<UIBarProgress> m_healthBar;
    ObjectRef m_mainVisual{"pship_main"};
    ObjectHandle m_self;
    float m_outOfCombatTimer = 0.0f;
    uint8_t m_shipOff = 0;
    uint8_t m_dead = 0;
    InputBinding m_debugHold{"HOME"};
    InputBinding m_debugDamage{"NUMPAD_9"};
    InputBinding m_debugHeal{"NUMPAD_0"};
};
