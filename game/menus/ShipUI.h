#pragma once
// The ship HUD's root, on the object "ShipUI": it holds the badge switchers of the four player
// slots (objects "UIPlayer0" to "UIPlayer3"), dims the badge of a crew slot the ship reports
// empty (ShipEventType 9), its station icons hidden and its number dimmed (SetOccupied), and
// lights it again when it is filled (10), and hides the badges while
// a cinematic plays (level event OnPlay) until OnIdle. The ship reaches a player's switcher
// through Switcher.
#include <string>

#include "game/Gameplay.h"

class ShipUI_SwitchComp;

class ShipUI : public GameComponent<ShipUI, "ShipUI"> {
public:
    static constexpr int kPlayers = 4;

    static void RegisterProperties();
    void Start() override;
    void OnLevelEvent(const EventType& event);
    void OnShipEvent(const EventType& event);

    // The switcher of the player slot, or null when that slot has none (or the index is out of
    // range).
    ShipUI_SwitchComp* Switcher(int player) const;

    std::string m_onIdle{"CineMgrIdle"};
    std::string m_onPlay{"CineMgrPlay"};

private:
    GUIImageComp* Badge(int player) const;

    CompHandle<ShipUI_SwitchComp> m_switchers[kPlayers];
};
