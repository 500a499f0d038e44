#pragma once
// A fire in one compartment of the player ship. Lit (Ignite) it grows every second by
// SmallFireGrowthPerSec while below SmallFireMaxN and by BigFireGrowthPerSec above, up to
// BigFireMaxN; every FireSpreadDelay seconds it asks the ShipCore of "PlayerShip" to light a
// neighbouring compartment. Each press of FireExtinguishInput by a player standing in its
// compartment takes SmallFireReduce (BigFireReduce once big) off; FireExtinguishCheatInput puts it
// out at once. Below zero it is out: it cools down for five seconds, still active, then switches
// itself off; only an inactive fire that has cooled down can be lit again.
//
// The Active flag is the burning state: the logic system updates a fire only while it burns or
// cools down. The ship core attaches fires to its compartments at its start and sets their index
// (ShipCore.h). Who stands in the compartment comes from ShipEventType 3 for that index.
//
// The look: an object named "ShipFireFlames" below the fire's object (optional) shows while the
// fire burns, with its particles and renderers on and its scale growing from a third at a spark to
// the flames object's own scale at BigFireMaxN; it hides while the fire cools down and after.
#include <cstdint>

#include <vector>

#include "game/Gameplay.h"

class ShipCore;

class ShipFire : public GameComponent<ShipFire, "ShipFire"> {
public:
    static constexpr float kCooldownLength = 5.0f;
    static constexpr float kPutOutValue = -99999.0f;  // what the cheat sets

    // The flames' list has its room when the fire is made (a spawn), not when it starts.
    ShipFire() { m_flameParts.reserve(kFlamePartsRoom); }

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Lights the fire with the compartment's occupant set: value FireStartingValue, Active set,
    // spread timer 0. One stdout line "Fire activated at: <index>".
    void Ignite(uint32_t occupants);
    // Copies the seven growth settings, the extinguish button, the spread delay, the cool-down
    // length and the cool-down into target; not the cheat button.
    void CopySettings(ShipFire& target) const;

    void SetCompartmentIndex(int32_t index) { m_compartment = index; }
    int32_t CompartmentIndex() const { return m_compartment; }
    float Value() const { return m_value; }
    float Cooldown() const { return m_cooldown; }
    float SpreadTimer() const { return m_spreadTimer; }
    uint32_t Occupants() const { return m_occupants; }
    // Lit and not put out.
    bool IsBurning() const { return IsActive() && m_cooldown <= 0.0f; }

    float m_smallFireGrowthPerSec = 2.0f;
    float m_smallFireReduce = 0.5f;
    float m_smallFireMaxN = 50.0f;
    float m_bigFireGrowthPerSec = 2.0f;
    float m_bigFireReduce = 0.15f;
    float m_bigFireMaxN = 100.0f;
    float m_fireStartingValue = 1.0f;
    InputBinding m_fireExtinguishInput{"O"};
    float m_fireSpreadDelay = 10.0f;
    InputBinding m_fireExtinguishCheatInput{"F5"};

private:
    void OnOccupancy(const EventType& event);
    void Burn(float dt);
    // Scales the flames object to the fire value, and shows or hides it when the burning state
    // changed.
    void ShowFlames();

    int32_t m_compartment = 0;
    float m_value = 0.0f;
    float m_spreadTimer = 0.0f;
    float m_cooldownLength = kCooldownLength;
    float m_cooldown = 0.0f;
    uint32_t m_occupants = 0;
    ComponentRef<ShipCore> m_core{"PlayerShip"};
    CompHandle<Transform> m_flames;
    static constexpr std::size_t kFlamePartsRoom = 16;
    std::vector<Transform*> m_flameParts;  // the flames' subtree, gathered by ShowFlames
    Vector3 m_flamesScale{1.0f, 1.0f, 1.0f};
    bool m_flamesShown = false;
};
