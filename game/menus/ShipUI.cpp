/*
 * Turns level and ship events into the look of the players' badges. Start looks up one switcher
 * per slot and subscribes; the two handlers then reach a badge image through Switcher and Badge,
 * which give null for a missing one so that the slot is skipped. Visibility and occupancy stay
 * separate: a level event switches the badges on or off, a ship event changes one badge's colour
 * and tells its switcher.
 */
#include "game/menus/ShipUI.h"

#include "game/menus/ShipUI_SwitchComp.h"
#include "game/ship/ShipCore.h"
#include "game/common/ShipEventType.h"

void ShipUI::RegisterProperties()
{
    AddProperty<&ShipUI::m_onIdle>("OnIdle");
    AddProperty<&ShipUI::m_onPlay>("OnPlay");
}

TW_REGISTER_COMPONENT(ShipUI);

void ShipUI::Start()
{
    for (int n = 0; n < kPlayers; ++n) {
        const std::string name = "UIPlayer" + std::to_string(n);
        GameObject* object = FindObject(name.c_str());
        m_switchers[n] = CompHandle<ShipUI_SwitchComp>(object ? object->GetComponent<ShipUI_SwitchComp>() : nullptr);
    }
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_START), &ShipUI::OnLevelEvent);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipSlotEmptiedEvent), &ShipUI::OnShipEvent);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipSlotFilledEvent), &ShipUI::OnShipEvent);
}

ShipUI_SwitchComp* ShipUI::Switcher(int player) const
{
    // The range is checked before indexing, as OnShipEvent passes the slot number straight from
    // the event data.
    return player >= 0 && player < kPlayers ? m_switchers[player].Get() : nullptr;
}

GUIImageComp* ShipUI::Badge(int player) const
{
    ShipUI_SwitchComp* switcher = Switcher(player);
    return switcher ? switcher->GetComponent<GUIImageComp>() : nullptr;
}

void ShipUI::OnLevelEvent(const EventType& event)
{
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    if (!data || event.GetId() != LEVEL_EVENT_START)
        return;
    // If both names were the same, showing would win.
    const bool show = data->GetName() == m_onIdle;
    if (!show && data->GetName() != m_onPlay)
        return;
    for (int n = 0; n < kPlayers; ++n)
        if (GUIImageComp* badge = Badge(n))
            badge->SetActive(show);
}

void ShipUI::OnShipEvent(const EventType& event)
{
    // The static cast relies on Start registering this handler under ShipEventType keys alone.
    const ShipEventData* data = static_cast<const ShipEventType&>(event).GetShipData();
    if (!data)
        return;
    const bool emptied = event.GetId() == kShipSlotEmptiedEvent;
    if (!emptied && event.GetId() != kShipSlotFilledEvent)
        return;
    if (GUIImageComp* badge = Badge(data->m_playerSlot))
        badge->SetColor(emptied ? Color{0.2f, 0.2f, 0.2f, 1.0f} : Color{1.0f, 1.0f, 1.0f, 1.0f});
    // An empty slot shows no station either, nor a bright number.
    if (ShipUI_SwitchComp* switcher = Switcher(data->m_playerSlot))
        switcher->SetOccupied(!emptied);
}
