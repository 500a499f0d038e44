#pragma once
// The ship's shield compartment, on the object named "ShieldController" (enemy projectiles find it
// by that name and read CombinedShieldOn). Below it: "ShieldCenterP1" to "ShieldCenterP4", the
// ShipShield of players 0 to 3, and "ShieldSphere", the combined shield (Renderer, Collision3D,
// Effect_ScaleFadeDestroy). Every frame it turns itself to follow the heading of the object named
// "ShipCameraPivot".
//
// Who stands in the compartment comes from ShipEventType 3 with index 2. Each of them raises their
// own shield with ShieldBtn and turns it with ShieldDirThb (read for their pad); player 0 also with
// KbShieldBtn and the four KbShieldDir keys. When every connected pad's player holds the button
// (or the keyboard player presses KbShieldBtn), and the level allows it, the combined sphere goes
// up instead and the shields are hidden; it drops when any of them lets go or leaves. A
// LEVEL_EVENT_END named Enable2ndAbiStr allows it, one named Disable2ndAbiStr forbids it; an empty
// name names no event.
#include <array>
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class Effect_ScaleFadeDestroy;
class ShipShield;

inline constexpr int32_t kShieldCompartment = 2;

class ShipShieldsController : public GameComponent<ShipShieldsController, "ShipShieldsController"> {
public:
    static constexpr int kPlayers = 4;
    // The grow effect is placed this far above the controller.
    static constexpr float kGrowEffectHeight = 12.5f;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    void SetCombinedShield(bool on, uint32_t occupants);
    void AimKeyboardShield();

    bool CombinedShieldOn() const { return m_combinedOn != 0; }
    bool CombinedShieldAllowed() const { return m_combinedAllowed != 0; }
    uint32_t Occupants() const { return m_occupants; }
    uint32_t Holders() const { return m_holders; }
    ShipShield* Shield(int player) const;

    InputBinding m_shieldBtn;
    InputBinding m_shieldDirThb;
    std::string m_enable2ndAbiStr;
    std::string m_disable2ndAbiStr;
    int32_t m_shieldGrowEffect = -1;
    InputBinding m_kbShieldBtn{"SPACE"};
    InputBinding m_kbShieldDirUp{"UP_ARROW"};
    InputBinding m_kbShieldDirDown{"DOWN_ARROW"};
    InputBinding m_kbShieldDirLeft{"LEFT_ARROW"};
    InputBinding m_kbShieldDirRight{"RIGHT_ARROW"};

private:
    void FollowCameraHeading();
    void PadInput();
    void KeyboardInput();
    // The player's button went down (pad: checkHolders compares the holders with the connected
    // pads) or up.
    void OnButtonPressed(int player, bool checkHolders);
    void OnButtonReleased(int player);
    void RaiseIfIdle(ShipShield* shield) const;
    void OnShipEvent(const EventType& event);
    void OnLevelEvent(const EventType& event);

    CompHandle<Transform> m_parent;
    ObjectRef m_cameraPivot{"ShipCameraPivot"};
    CompHandle<Renderer> m_sphereRenderer;
    CompHandle<Collision3D> m_sphereCollider;
    CompHandle<Effect_ScaleFadeDestroy> m_sphereEffect;
    std::array<CompHandle<ShipShield>, kPlayers> m_shields{};
    uint32_t m_occupants = 0;
    uint32_t m_holders = 0;
    uint8_t m_combinedOn = 0;
    uint8_t m_combinedAllowed = 1;
};
