#pragma once
// The ship's helm rig in the source form, the sea made flat or a known wave, and the occupancy
// and level events the driver hears, for the driver, ram and collision-sphere tests.
#include <gtest/gtest.h>

#include <string>

#include "game/behaviours/BehaviourScene.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipDriver.h"
#include "support/EventRecorder.h"

namespace shiphelm {

constexpr int kKeyEnter = 0x1C;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
constexpr uint16_t kPadA = 0x1000;  // X_BTN_A in the XInput layout

// The rig the driver looks up: the root "PlayerShip" (rootLines go under it, a rotation say), the
// wave pivot with the driver (driverLines: more of its properties; pivotLines: more components),
// the tilt pivot with the ram and its effect, and the camera pivot.
inline std::string HelmRig(const std::string& rootLines = "", const std::string& driverLines = "",
                           const std::string& pivotLines = "")
{
    return R"(
object "GameManager"
    component GameManager
object "ShipCameraPivot"
object "PlayerShip"
)" + rootLines + R"(
    object "PlayerShipWavePivot"
        component ShipDriver
            InputAxis = X_THB_LEFT
            Xbx_A_Btn = X_BTN_A
)" + driverLines + pivotLines + R"(
        object "PlayerShipTiltPivot"
            object "RamEffects"
                component ShipRammingEffect
            object "PlayerBatteringRam"
                position 0 0 20
                component Renderer
                    MeshPath = Primitives.obj
                    MeshName = Box
                component Collision3D
                    Active = 0
                    Type = 1
                    Dimensions = 1 1 1
                    MaskLayer = 2
        object "ShipEngineSnd"
            component Audio
)";
}

class HelmScene : public BehaviourScene {
protected:
    // Connects the pads, loads the scene on a flat sea and puts the players of helmMask at the
    // helm (heard once the event has arrived).
    void Start(const std::string& text, std::initializer_list<int> pads, uint32_t helmMask)
    {
        for (int p : pads)
            harness.input().connected[p] = true;
        Load(text);
        FlattenSea();
        Step();
        driver = Get<ShipDriver>("PlayerShipWavePivot");
        root = Find("PlayerShip")->GetTransform();
        ASSERT_NE(driver, nullptr);
        Announce(0, helmMask);
        ASSERT_EQ(driver->CaptainMask(), helmMask);
    }
    static void FlattenSea()
    {
        WaterSurface* water = WaterSurface::Instance();
        water->waveHeight1 = 0.0f;
        water->waveHeight2 = 0.0f;
    }
    // Sea height cos(k x + phase) (wave 2 only, not moving), or the same along z.
    static void CosineSea(float k, float phase, bool alongZ = false)
    {
        WaterSurface* water = WaterSurface::Instance();
        water->waveHeight1 = 0.0f;
        water->waveHeight2 = 1.0f;
        water->waveFreq2 = alongZ ? Vector2{0.0f, k} : Vector2{k, 0.0f};
        water->wavePhase2 = alongZ ? Vector2{0.0f, phase} : Vector2{phase, 0.0f};
        water->waveVel2 = {0.0f, 0.0f};
    }
    void Announce(int32_t compartment, uint32_t mask)
    {
        GameplayComponent::QueueEvent(new ShipEventType(kShipOccupancyEvent, new ShipEventData(compartment, mask)));
        Step(kEventDelay + 1);
    }
    void LevelEventEnd(const char* name)
    {
        GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData(name)));
        Step(kEventDelay + 1);
    }
    void HoldA(int pad, bool down)
    {
        harness.input().pads[pad].buttons = down ? kPadA : 0;
        harness.input().pads[pad].packet++;
    }
    void StickX(int pad, float x)
    {
        harness.input().pads[pad].leftX = static_cast<int16_t>(x * 32767);
        harness.input().pads[pad].packet++;
    }
    static Collision3D* RamCollider() { return Get<Collision3D>("PlayerBatteringRam"); }

    ShipDriver* driver = nullptr;
    Transform* root = nullptr;
};

}  // namespace shiphelm
