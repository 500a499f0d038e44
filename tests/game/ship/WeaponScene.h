#pragma once
// Compartment weapon and projectile tests: a scene in the source form with the layer pairs of the
// game (GameManager), occupancy of the cannon compartment announced as the ship core does, and
// target objects on the enemies' layer.
#include <gtest/gtest.h>

#include <string>

#include "ShipScene.h"
#include "game/common/ShipEventType.h"

// The layer pairs of the game.
inline const std::string kLayerPairs = "object \"GameManager\"\n    component GameManager\n";

// An object at (x, y, z) with a box collider of half-size half on layer, and a GenericHealth of
// health when health is not empty.
inline std::string Body(const std::string& name, Vector3 at, float half, int layer, const std::string& health = "30")
{
    std::string text = "object \"" + name + "\"\n    position " + std::to_string(at.x) + " " + std::to_string(at.y) +
                       " " + std::to_string(at.z) + "\n    component Event\n";
    if (!health.empty())
        text += "    component GenericHealth\n        Health = " + health + "\n";
    return text + "    component Collision3D\n        Type = 1\n        Dimensions = " + std::to_string(half) + " " +
           std::to_string(half) + " " + std::to_string(half) + "\n        MaskLayer = " + std::to_string(layer) + "\n";
}

class WeaponScene : public ShipScene {
protected:
    // Loads the scene and runs the start frame, listening to nothing.
    void Begin(const std::string& text)
    {
        Load(text);
        Step();
    }
    // Announces the players of mask as standing in the cannon compartment, and steps until the
    // weapons have heard it.
    void Crew(uint32_t mask)
    {
        auto* event = new ShipEventType(3, new ShipEventData(1, mask));
        ASSERT_TRUE(Events()->Queue(event));
        Step(kEventDelay + 1);
    }
    static EventSystem* Events() { return EventSystem::Instance(); }
    // One press of key: down for a frame (the frame that fires), then up.
    void Tap(int key)
    {
        harness.input().Key(key, true);
        Step();
        harness.input().Key(key, false);
    }
    float Health(const char* name) { return Get<GenericHealth>(name)->GetHealth(); }
};
