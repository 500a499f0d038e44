#pragma once
// Makes a copy of ObjToCreate at its object's world position, turned by its object's world
// rotation, every interval, tinted in the colour of one of four colour slots: slot 0 red, 1 green,
// 2 blue, 3 yellow, each with alpha 0.1 (on the copy's Renderer, when it has one). The interval is
// drawn once at start, uniform in IntervalBtwCreation +- IntervalVariance. Each creation picks a
// start slot from two draws of Random::Next and takes the first set slot from there on (wrapping
// round); with no slot set nothing is made that time.
//
// The slots are the player ship's crew: slot p is set while crew slot p is filled, as the ship
// announces it (ShipEventType 10 sets it, 9 clears it), so each copy takes the colour of a player
// aboard. SetColourSlot sets one from code.
//
// A long update makes every copy it owes (each whole interval in the time since the last one, the
// leftover counting toward the next), up to kMaxCreationsPerUpdate.
#include <array>
#include <cstdint>

#include "game/Gameplay.h"

class ObjInstantiator : public GameComponent<ObjInstantiator, "ObjInstantiator"> {
public:
    static constexpr int kSlots = 4;
    static constexpr uint32_t kMaxCreationsPerUpdate = 16;
    static constexpr float kTintAlpha = 0.1f;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    void SetColourSlot(int slot, bool on);
    bool ColourSlot(int slot) const { return slot >= 0 && slot < kSlots && m_slots[slot]; }
    // The tint of a slot (alpha kTintAlpha).
    static Color SlotColour(int slot);
    // The interval drawn at start.
    float IntervalInUse() const { return m_intervalInUse; }

    int32_t m_objToCreate = -1;  // prefab index, -1 none
    float m_intervalBtwCreation = 2.0f;
    float m_intervalVariance = 0.5f;

private:
    void MakeCopy();
    // The first set slot from a random start slot on; -1 when none is set.
    int PickSlot() const;
    void OnSlotFilled(const EventType& event);
    void OnSlotEmptied(const EventType& event);

    CompHandle<Transform> m_transform;
    float m_timer = 0.0f;
    float m_intervalInUse = 0.0f;
    std::array<bool, kSlots> m_slots{};
};
