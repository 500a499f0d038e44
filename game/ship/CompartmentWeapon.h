#pragma once
// What the three weapons of the ship's cannon compartment (ShipWeapon, WeaponCannon,
// WeaponMissiles) share: the players standing in the compartment, as the ship core announces them
// (ShipEventType 3 with index 1), with a join and a leave call for each player who comes or goes;
// a player's left stick; the charges that refill one per "Cooldown"; and the players' aim
// indicators (pivot "1" to "4", its first child the marker, the marker's Renderer).
#include <array>
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class CompartmentWeapon : public GameplayComponent {
public:
    static constexpr int kPlayers = 4;
    static constexpr int32_t kCannonCompartment = 1;

    void Start() override;

    // Bit i set: player i stands in the cannon compartment.
    uint32_t m_players = 0;

protected:
    // One player's aim indicator; handles null where the indicator lacks the part.
    struct Indicator {
        CompHandle<Transform> pivot;
        CompHandle<Transform> marker;
        CompHandle<Renderer> renderer;
    };
    // Charges that come back one every cooldown seconds up to most, the overshoot of the frame
    // carried into the next charge.
    struct ChargeCounter {
        float timer = 0.0f;
        uint32_t count = 0;
        void Refill(float dt, uint32_t most, float cooldown);
    };

    virtual void Join(int player) { (void)player; }
    virtual void Leave(int player) { (void)player; }

    bool Present(int player) const { return (m_players & (1u << player)) != 0; }
    // Player p's left stick with its dead zones, y by the pad's left-stick sign.
    static Vector2 Stick(int player);
    // The indicators object: the prefab instantiated, or with reuse the existing object named
    // like the prefab; made a child of the object named mount when there is one. The four
    // players' parts are taken from it.
    GameObject* SetUpIndicators(int32_t prefab, const std::string& mount, bool reuse);
    static Vector3 WorldPosition(const CompHandle<Transform>& transform);
    // Places object's root at a world point.
    static void PlaceAt(GameObject* object, const Vector3& point);

    std::array<Indicator, kPlayers> m_indicators{};

private:
    void OnShipEvent(const EventType& event);
};
