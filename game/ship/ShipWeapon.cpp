/*
 * Turns a player's stick into an aim indicator and a button press into a homing missile. Each
 * frame Update takes the present players in turn: Aim turns the pivot, a press spends a charge and
 * calls Fire, and the charges refill. Fire reads the pivot and marker that Aim has just placed, so
 * aiming has to come first. The indicator's visibility is kept in the player's state, which Aim,
 * Join and Leave must leave in step with the renderer.
 */
#include "game/ship/ShipWeapon.h"

#include <algorithm>
#include <cmath>

#include "game/ship/ShipMagicMissile.h"
#include "game/ship/ShipTargeting.h"

void ShipWeapon::RegisterProperties()
{
    AddProperty<&ShipWeapon::m_spawnDistance>("SpawnDistance");
    AddProperty<&ShipWeapon::m_cooldown>("Cooldown");
    AddProperty<&ShipWeapon::m_charges>("Charges");
    AddProperty<&ShipWeapon::m_fireButton>("FireButton");
    AddProperty<&ShipWeapon::m_projectile, kPropPrefab>("Projectile");
    AddProperty<&ShipWeapon::m_indicatorsPrefab, kPropPrefab>("Indicators");
    AddProperty<&ShipWeapon::m_indicatorMountName>("IndicatorMountName");
    AddProperty<&ShipWeapon::m_hasSpawned>("HasSpawned");
    AddProperty<&ShipWeapon::m_players>("Players");
}

TW_REGISTER_COMPONENT(ShipWeapon);

void ShipWeapon::Start()
{
    CompartmentWeapon::Start();
    SetUpIndicators(m_indicatorsPrefab, m_indicatorMountName, m_hasSpawned);
}

void ShipWeapon::Join(int player)
{
    if (Transform* pivot = m_indicators[player].pivot.Get())
        pivot->SetEulerAngles(0.0f, 0.0f, 0.0f);
}

// Clearing the shown flag along with the renderer lets Aim show the indicator again once the
// player is back and moves the stick.
void ShipWeapon::Leave(int player) { ShowIndicator(player, false); }

void ShipWeapon::ShowIndicator(int player, bool shown)
{
    if (Renderer* renderer = m_indicators[player].renderer.Get())
        renderer->SetActive(shown);
    m_state[player].shown = shown ? 1 : 0;
}

void ShipWeapon::Update(float dt)
{
    for (int i = 0; i < kPlayers; ++i) {
        if (!Present(i))
            continue;
        Aim(i);
        PlayerState& state = m_state[i];
        // The count is unsigned, so the test for a positive count must precede the decrement. The
        // charge is spent even when Fire cannot create a missile.
        if (m_fireButton.IsPressed(i) && state.charges.count > 0) {
            --state.charges.count;
            Fire(i);
        }
        state.charges.Refill(dt, m_charges, m_cooldown);
    }
}

void ShipWeapon::Aim(int player)
{
    const Vector2 stick = Stick(player);
    const bool offCentre = stick.x != 0.0f || stick.y != 0.0f;
    if (offCentre) {
        const float s = std::asin(std::clamp(stick.x, -1.0f, 1.0f));
        // Arcsine only covers the forward half turn, so a stick pulled back is mirrored: x = 0.5
        // gives 30 degrees with y positive and 150 degrees with y negative. The clamp keeps asin
        // from returning NaN.
        const float yaw = stick.y < 0.0f ? kPi - s : s;
        if (Transform* pivot = m_indicators[player].pivot.Get())
            pivot->SetEulerAngles(0.0f, yaw, 0.0f);
    }
    if (offCentre != (m_state[player].shown != 0))
        ShowIndicator(player, offCentre);
}

void ShipWeapon::Fire(int player)
{
    GameObject* shot = Instantiate(m_projectile);
    if (!shot)
        return;
    const Indicator& ind = m_indicators[player];
    const Vector3 c = WorldPosition(ind.pivot);
    // One random offset serves both the spawn point and the direction, so the missile leaves
    // heading outward from the pivot.
    const Vector2 offset = Random::InsideUnitCircle();
    if (m_spawnDistance > 0.0f)
        PlaceAt(shot, {c.x + m_spawnDistance * offset.x, c.y, c.z + m_spawnDistance * offset.y});
    else
        PlaceAt(shot, c);

    ShipMagicMissile* missile = shot->GetComponent<ShipMagicMissile>();
    if (!missile)
        return;
    const float up = m_maxUpward * static_cast<float>(Random::Next()) / static_cast<float>(Random::kMax);
    missile->m_startingDirection = Vector3{offset.x, up, offset.y}.Normalized();

    // The aim marker's targeting volume picks the target; a marker without one gives none.
    Transform* marker = ind.marker.Get();
    const ShipTargeting* targeting = marker ? marker->GetGameObject()->GetComponent<ShipTargeting>() : nullptr;
    if (!targeting)
        return;
    const std::vector<ObjectHandle>& targets = targeting->Targets();
    const auto transformOf = [](const ObjectHandle& handle) {
        GameObject* object = handle.Resolve();
        return CompHandle<Transform>(object ? object->GetTransform() : nullptr);
    };
    if (targets.empty()) {
        missile->m_targetPosition = marker->GetWorldPosition();
        return;
    }
    if (targets.size() == 1) {
        missile->m_target = transformOf(targets.front());
        return;
    }
    // With several targets the nearest to the weapon itself wins, not the nearest to the marker or
    // missile. Handles that no longer resolve are skipped, and on a tie the earlier one stays.
    const Vector3 own = GetTransform()->GetWorldPosition();
    float best = 0.0f;
    bool found = false;
    for (const ObjectHandle& target : targets) {
        const CompHandle<Transform> handle = transformOf(target);
        Transform* t = handle.Get();
        if (!t)
            continue;
        const float d = Vector3DistanceSquared(t->GetWorldPosition(), own);
        if (!found || d < best) {
            best = d;
            found = true;
            missile->m_target = handle;
        }
    }
}
