/*
 * Turns occupancy announcements into join and leave calls and gives derived weapons their stick,
 * charge and indicator helpers. The event handler compares the announced mask with m_players and
 * calls Join or Leave for each player whose bit differs. A derived class that overrides Start must
 * call this one too, or it never subscribes to these announcements.
 */
#include "game/ship/CompartmentWeapon.h"

#include "engine/core/InputState.h"
#include "game/common/ShipEventType.h"

void CompartmentWeapon::Start()
{
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOccupancyEvent), &CompartmentWeapon::OnShipEvent);
}

void CompartmentWeapon::OnShipEvent(const EventType& event)
{
    uint32_t now = 0;
    if (!ReadOccupancy(event, kCannonCompartment, now))
        return;
    for (int i = 0; i < kPlayers; ++i) {
        const uint32_t bit = 1u << i;
        if ((m_players & bit) == (now & bit))
            continue;
        if (now & bit)
            Join(i);
        else
            Leave(i);
    }
    // Stored last, so Present still gives the old occupancy inside Join and Leave: going from mask
    // 1 to 3, Join(1) runs while Present(1) is false.
    m_players = now;
}

void CompartmentWeapon::ChargeCounter::Refill(float dt, uint32_t most, float cooldown)
{
    // The timer rests while the counter is full, so idle time earns nothing towards the next
    // charge.
    if (count >= most)
        return;
    timer -= dt;
    if (timer > 0.0f)
        return;
    ++count;
    // With a cooldown of 2, a timer of 0.1 and dt of 0.3, the overshoot of 0.2 leaves 1.8 for the
    // next charge. A call adds at most one charge.
    timer = count == most ? cooldown : cooldown + timer;
}

Vector2 CompartmentWeapon::Stick(int player)
{
    const PadStates& pads = Input().Pads();
    Vector2 stick = pads.StickVector(player, 0);
    stick.y *= static_cast<float>(pads.leftStickYSign[player]);
    return stick;
}

GameObject* CompartmentWeapon::SetUpIndicators(int32_t prefab, const std::string& mount, bool reuse)
{
    GameObject* indicators = nullptr;
    if (reuse) {
        // An object is named after its prefab file without the extension.
        if (const PrefabEntry* entry = Prefabs().EntryAt(prefab)) {
            const std::string& name = entry->name;
            const std::size_t dot = name.rfind('.');
            // Only the last extension is cut; without a dot, substr takes the whole name.
            indicators = FindObject(name.substr(0, dot).c_str());
        }
    }
    if (!indicators)
        indicators = Instantiate(prefab);
    if (!indicators)
        return nullptr;
    if (GameObject* parent = mount.empty() ? nullptr : FindObject(mount.c_str()))
        indicators->GetTransform()->SetParentObject(parent);
    for (int i = 0; i < kPlayers; ++i) {
        Indicator& ind = m_indicators[i];
        // Pivot names count from 1 and players from 0, so player 0 owns pivot "1".
        const std::string name = std::to_string(i + 1);
        Transform* pivot = Transforms()->FindByName(indicators->GetTransform(), name.c_str());
        if (!pivot)
            continue;
        ind.pivot = CompHandle<Transform>(pivot);
        Transform* marker = pivot->GetFirstChild();
        if (!marker)
            continue;
        ind.marker = CompHandle<Transform>(marker);
        ind.renderer = CompHandle<Renderer>(marker->GetGameObject()->GetRenderer());
    }
    return indicators;
}

// A transform that is gone yields the world origin, which callers cannot tell from a real position
// there.
Vector3 CompartmentWeapon::WorldPosition(const CompHandle<Transform>& transform)
{
    Transform* t = transform.Get();
    return t ? t->GetWorldPosition() : Vector3{};
}

void CompartmentWeapon::PlaceAt(GameObject* object, const Vector3& point)
{
    Transform* root = object->GetTransform();
    root->SetWorldPosition(point);
    root->MarkDirty();
}
