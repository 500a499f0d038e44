/*
 * Runs the ship's crew and its survival. Start builds compartments, slots and markers, announces
 * who stands where and subscribes to events; Update then polls pads, reads station input,
 * regenerates health, drains energy and moves markers. A slot's compartment number and the
 * occupant masks describe the same thing and must change together, after which an occupancy event
 * carries the new mask out. Damage arrives as an event and leads to feedback, fires and, at zero
 * health, the staged death that ends the level.
 */
#include "game/ship/ShipCore.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "game/behaviours/CameraShake.h"
#include "game/effects/AutoSetColor.h"
#include "game/effects/Effect_ManyExplosion.h"
#include "game/effects/SetAllRenderSameColor.h"
#include "game/menus/ShipUI.h"
#include "game/menus/ShipUI_SwitchComp.h"
#include "game/menus/UIBarProgress.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipFire.h"
#include "game/ship/ShipTurret.h"

void ShipCore::RegisterProperties()
{
    AddProperty<&ShipCore::m_playerMoveLeftInput>("PlayerMoveLeftInput");
    AddProperty<&ShipCore::m_playerMoveRightInput>("PlayerMoveRightInput");
    AddProperty<&ShipCore::m_playerAlternateMoveInput>("PlayerAlternateMoveInput");
    AddProperty<&ShipCore::m_part1Prefab, kPropPrefab>("ShipPart1Prefab");
    AddProperty<&ShipCore::m_part2Prefab, kPropPrefab>("ShipPart2Prefab");
    AddProperty<&ShipCore::m_part3Prefab, kPropPrefab>("ShipPart3Prefab");
    AddProperty<&ShipCore::m_part4Prefab, kPropPrefab>("ShipPart4Prefab");
    AddProperty<&ShipCore::m_shipFirePrefab, kPropPrefab>("ShipFirePrefab");
    AddProperty<&ShipCore::m_maxEnergy>("MaxEnergy");
    AddProperty<&ShipCore::m_energyDegenRate>("EnergyDegenRate");
    AddProperty<&ShipCore::m_moveLeftCheatInput>("MoveLeftCheatInput");
    AddProperty<&ShipCore::m_moveRightCheatInput>("MoveRightCheatInput");
    AddProperty<&ShipCore::m_onHitSound>("OnHitSound");
    AddProperty<&ShipCore::m_player1CompartmentPos>("Player1CompartmentPos");
    AddProperty<&ShipCore::m_player2CompartmentPos>("Player2CompartmentPos");
    AddProperty<&ShipCore::m_player3CompartmentPos>("Player3CompartmentPos");
    AddProperty<&ShipCore::m_player4CompartmentPos>("Player4CompartmentPos");
    AddProperty<&ShipCore::m_mainShipVisualPrefab, kPropPrefab>("MainShipVisualPrefab");
    AddProperty<&ShipCore::m_part1VisualPrefab, kPropPrefab>("ShipPart1VisualPrefab");
    AddProperty<&ShipCore::m_part2VisualPrefab, kPropPrefab>("ShipPart2VisualPrefab");
    AddProperty<&ShipCore::m_part3VisualPrefab, kPropPrefab>("ShipPart3VisualPrefab");
    AddProperty<&ShipCore::m_part4VisualPrefab, kPropPrefab>("ShipPart4VisualPrefab");
    AddProperty<&ShipCore::m_switchRoleSnd>("SwitchRoleSnd");
    AddProperty<&ShipCore::m_playerSlotAnimationTime>("PlayerSlotAnimationTime");
    AddProperty<&ShipCore::m_outOfCombatRegenPerSec>("OutOfCombatRegenPerSec");
    AddProperty<&ShipCore::m_onHitCamShakeDuration>("OnHitCamShakeDuration");
    AddProperty<&ShipCore::m_onHitCamShakeInterval>("OnHitCamShakeInterval");
    AddProperty<&ShipCore::m_onHitCamShakeMinRadius>("OnHitCamShakeMinRadius");
    AddProperty<&ShipCore::m_onHitCamShakeRadiusScale>("OnHitCamShakeRadiusScale");
    AddProperty<&ShipCore::m_onHitVibrateTime>("OnHitVibrateTime");
    AddProperty<&ShipCore::m_onHitMinVibratePower>("OnHitMinVibratePower");
    AddProperty<&ShipCore::m_onHitVibrateScale>("OnHitVibrateScale");
    AddProperty<&ShipCore::m_kbNextStationInput>("KbNextStationInput");
    AddProperty<&ShipCore::m_kbPrevStationInput>("KbPrevStationInput");
}

TW_REGISTER_COMPONENT(ShipCore);

namespace {

constexpr float kHiddenMarkerDrop = 7.0f;    // a hidden marker sits this far below its height
constexpr float kStickThreshold = 0.2f;      // the stick picks a compartment past this
constexpr float kHitRegenPause = 10.0f;      // seconds without hits before regeneration
constexpr float kDebugAmount = 45.0f;        // HOME + NUMPAD_9 / NUMPAD_0
constexpr float kBarFlickerTime = 0.3f;      // the health bar flickers this long after a hit
constexpr float kBarFlickerPeriod = 0.1f;

// Non-negative remainder: the compartment index for any step.
int Wrap(int value, int n) { return ((value % n) + n) % n; }

const char* const kMarkerDefaults[ShipCore::kCompartments] = {"pship_captain.pf", "pship_cannons.pf",
                                                              "pship_shield.pf", "pship_cam.pf"};

}  // namespace

Color ShipCore::MarkerColour(int player)
{
    static const Color colours[kPlayers] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0.5f, 1}};
    return colours[Wrap(player, kPlayers)];
}

// The fourth player is the one whose colour differs from MarkerColour, with a blue of 0 here and
// 0.5 there. Wrap brings other numbers into range, so 4 gets the colour of 0 and -1 that of 3.
Color ShipCore::TurretColour(int player)
{
    static const Color colours[kPlayers] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    return colours[Wrap(player, kPlayers)];
}

// Unlike Marker, this and MarkerPrefab index their tables without a range check, so callers must
// pass a valid number.
Vector2 ShipCore::MarkerPos(int player) const
{
    const Vector2* pos[kPlayers] = {&m_player1CompartmentPos, &m_player2CompartmentPos, &m_player3CompartmentPos,
                                    &m_player4CompartmentPos};
    return *pos[player];
}

int32_t ShipCore::MarkerPrefab(int compartment) const
{
    const int32_t prefab[kCompartments] = {m_part1VisualPrefab, m_part2VisualPrefab, m_part3VisualPrefab,
                                           m_part4VisualPrefab};
    return prefab[compartment];
}

// Replaces each marker prefab still at kDefaultPrefab and leaves values set by data alone. Without
// load, a name that is not found keeps the kDefaultPrefab mark, so Start can try again. With load
// the result is final, and a failed lookup stores its negative index.
void ShipCore::ResolveDefaultMarkers(bool load)
{
    int32_t* prefab[kCompartments] = {&m_part1VisualPrefab, &m_part2VisualPrefab, &m_part3VisualPrefab,
                                      &m_part4VisualPrefab};
    for (int k = 0; k < kCompartments; ++k) {
        if (*prefab[k] != kDefaultPrefab)
            continue;
        const char* name = kMarkerDefaults[k];
        if (load)
            Prefabs().Preload(name);
        const int32_t index = Prefabs().FindIndex(name);
        if (index >= 0 || load)
            *prefab[k] = index;
    }
}

ShipCore::ShipCore()
{
    // Defaults already in the registry are taken now, so that a copy of this component names them;
    // the rest are loaded at start.
    ResolveDefaultMarkers(false);
}

bool ShipCore::PadConnected(int pad) const { return Input().Pads().Connected(pad); }

// The mask is handed over as a value, so callers must change the occupants before they announce
// them.
void ShipCore::Announce(ShipEventId id, int32_t index, uint32_t mask, int32_t playerSlot)
{
    QueueShipEvent(id, ShipEventData(index, mask, 0.0f, playerSlot));
}

// A switched-off compartment reads as empty although its stored mask still holds its players. That
// stored mask is what SetPartOff announces when the part comes back on.
uint32_t ShipCore::OccupantsOf(int compartment) const
{
    if (compartment < 0 || compartment >= CompartmentCount())
        return 0;
    return m_partOff[compartment] ? 0u : m_compartments[compartment].occupants;
}

GameObject* ShipCore::Marker(int player, int compartment) const
{
    if (player < 0 || player >= kPlayers || compartment < 0 || compartment >= kCompartments)
        return nullptr;
    return m_markers[player].markers[compartment].Resolve();
}

void ShipCore::Start()
{
    m_self = ObjectHandle(GetGameObject());
    m_audio = CompHandle<Audio>(GetComponent<Audio>());
    SpawnHealthBar();
    m_shipUI.Forget();
    m_energy = m_maxEnergy;
    m_health = CompHandle<GenericHealth>(GetComponent<GenericHealth>());

    // Compartments: a prefab that is none or fails gives no compartment.
    m_compartments.clear();
    // A failed prefab leaves no gap: if the second one fails, the third part becomes compartment
    // 1. A compartment index is therefore a place in this list and not the number in the prefab's
    // name.
    for (int32_t prefab : {m_part1Prefab, m_part2Prefab, m_part3Prefab, m_part4Prefab}) {
        GameObject* part = Instantiate(prefab);
        if (!part)
            continue;
        if (Transform* t = part->GetTransform())
            t->SetParentObject(GetGameObject());
        m_compartments.push_back({ObjectHandle(part), 0u});
    }
    // The fires take their index from the finished list, so this has to follow the loop above.
    AttachFires();

    // Crew slots.
    bool anyFilled = false;
    for (int p = 0; p < kPlayers; ++p) {
        m_slots[p] = {0, static_cast<uint8_t>(PadConnected(p) ? 1 : 0)};
        anyFilled = anyFilled || m_slots[p].filled;
        Announce(m_slots[p].filled ? kShipSlotFilledEvent : kShipSlotEmptiedEvent, 0, 0, p);
    }
    // With no pad connected, player 0 still gets a slot, so that the keyboard has someone to
    // steer. PollPads applies the same rule later.
    if (!anyFilled) {
        m_slots[0].filled = 1;
        Announce(kShipSlotFilledEvent, 0, 0, 0);
    }

    m_mainVisual.Forget();
    // The remaining defaults have to be loaded before the markers are made, because
    // SpawnPlayerMarkers instantiates whatever index is stored.
    ResolveDefaultMarkers(true);
    SpawnPlayerMarkers();

    if (!m_compartments.empty()) {
        // The whole crew starts in compartment 0, matching the slots set above. One event after
        // the loop covers everyone: filled slots 0 and 1 give a mask of 3.
        for (int p = 0; p < kPlayers; ++p)
            if (m_slots[p].filled)
                m_compartments[0].occupants |= 1u << p;
        Announce(kShipOccupancyEvent, 0, m_compartments[0].occupants);
    }

    ShowFirstMarkers();
    m_partOff.fill(0);
    Prefabs().Instantiate("PigeonManager.pf");
    m_outOfCombatTimer = 0.0f;
    AddObservers();
    m_dead = 0;
    m_shipOff = 0;
}

void ShipCore::SpawnHealthBar()
{
    // One health bar on the screen: a bar left by an earlier ship goes.
    if (GameObject* old = FindObject("QuestCompassUI"))
        if (!old->m_destroyQueued)
            old->Destroy();
    m_healthBar.Clear();
    if (!Prefabs().Instantiate("QuestCompassUI.pf"))
        return;
    if (GameObject* bar = FindObject("UI_NavBackground"))
        m_healthBar = CompHandle<UIBarProgress>(bar->GetComponent<UIBarProgress>());
}

void ShipCore::SpawnPlayerMarkers()
{
    GameObject* hull = m_mainVisual.Get();
    for (int p = 0; p < kPlayers; ++p) {
        const Vector2 pos = MarkerPos(p);
        // Each player owns a marker for each station, all made here. A switch later creates no
        // marker; it only changes heights.
        for (int k = 0; k < kCompartments; ++k) {
            GameObject* marker = Instantiate(MarkerPrefab(k));
            m_markers[p].markers[k] = ObjectHandle(marker);
            if (!marker)
                continue;
            // The number tells the players' copies apart by name: those of player 0 end in 1.
            marker->m_name += std::to_string(p + 1);
            if (Transform* t = marker->GetTransform()) {
                t->SetPosition({pos.x, pos.y, 0.0f});
                if (hull)
                    t->SetParentObject(hull);
            }
            ColourMarker(marker, p);
            if (k == 1)
                SetUpCannonMarker(marker, p);
        }
    }
}

void ShipCore::ColourMarker(GameObject* marker, int player) const
{
    Transform* root = marker->GetTransform();
    if (!root)
        return;
    // The list begins with the root, so the root is coloured too when it qualifies.
    std::vector<Transform*> tree{root};
    root->CollectDescendants(tree);
    const Color colour = MarkerColour(player);
    for (Transform* t : tree) {
        GameObject* object = t->GetGameObject();
        // AutoSetColor serves as a mark here: a renderer on an object without it keeps its own
        // colour.
        if (!object || !object->GetComponent<AutoSetColor>())
            continue;
        if (Renderer* renderer = object->GetComponent<Renderer>())
            renderer->SetColor(colour);
    }
}

void ShipCore::SetUpCannonMarker(GameObject* marker, int player) const
{
    // The cannon turrets of this marker take their player here: every ShipTurret of the marker's
    // tree with ManualSetUp set gets PlayerId player + 1 and IndicatorColour TurretColour(player)
    // (also on its indicator Renderer), and ManualSetUp is cleared. The turrets register with the
    // ShipTurrets above them on their own start, so nothing here registers them a second time.
    Transform* root = marker->GetTransform();
    if (!root)
        return;
    std::vector<Transform*> tree{root};
    root->CollectDescendants(tree);
    for (Transform* t : tree) {
        GameObject* object = t->GetGameObject();
        ShipTurret* turret = object ? object->GetComponent<ShipTurret>() : nullptr;
        if (!turret || !turret->m_manualSetUp)
            continue;
        turret->m_playerId = static_cast<uint32_t>(player + 1);
        turret->SetIndicatorColour(TurretColour(player));
        turret->m_manualSetUp = false;
    }
}

// Puts every row at rest with the marker of compartment 0 up, which matches the crew's starting
// place. The slots must be settled before this runs, since an unfilled one has its markers stowed.
void ShipCore::ShowFirstMarkers()
{
    for (int p = 0; p < kPlayers; ++p) {
        const float h = MarkerPos(p).y;
        for (int k = 0; k < kCompartments; ++k)
            SetMarkerHeight(p, k, k == 0 ? h : -kHiddenMarkerDrop);
        m_markers[p].shown = 0;
        m_markers[p].target = 0;
        m_markers[p].state = kMarkerIdle;
        m_markers[p].timer = 0.0f;
        // Nobody stands on the deck for an empty crew slot.
        if (!m_slots[p].filled)
            StowMarkers(p);
    }
}

void ShipCore::StowMarkers(int player)
{
    MarkerRow& row = m_markers[player];
    for (int k = 0; k < kCompartments; ++k)
        SetMarkerHeight(player, k, -kHiddenMarkerDrop);
    // A switch under way ends here: the player's compartment is the marker to raise later.
    row.shown = m_slots[player].compartment;
    row.target = row.shown;
    row.state = kMarkerIdle;
    row.timer = 0.0f;
}

// Changes only the local height and keeps the x given at spawn. A marker that was never made or is
// gone is passed over, so callers need not check.
void ShipCore::SetMarkerHeight(int player, int compartment, float height) const
{
    if (GameObject* marker = Marker(player, compartment))
        if (Transform* t = marker->GetTransform()) {
            Vector3 at = t->GetPosition();
            at.y = height;
            t->SetPosition(at);
        }
}

void ShipCore::AddObservers()
{
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOnEvent), &ShipCore::OnShipOn);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOffEvent), &ShipCore::OnShipOff);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipPartOnEvent), &ShipCore::OnPartOn);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipPartOffEvent), &ShipCore::OnPartOff);
    // Without an event component, damage, healing and the death stages go unnoticed by this ship;
    // the global events subscribed above still arrive.
    if (!GetGameObject() || !GetGameObject()->GetEvent()) {
        std::cout << "MIssing event component on shipcore" << std::endl;
        return;
    }
    ObserveOwnEvent(GenericEventType::MakeKey(kHealthDamagedEvent), &ShipCore::OnDamaged);
    ObserveOwnEvent(GenericEventType::MakeKey(kHealthHealedEvent), &ShipCore::OnHealed);
    for (const GenericEventId stage : {kExplosionSmallOverEvent, kExplosionBigEvent, kExplosionEndedEvent})
        ObserveOwnEvent(GenericEventType::MakeKey(stage), &ShipCore::OnDeathStage);
}

void ShipCore::Update(float dt)
{
    // Pads come first, so a slot that empties in this frame gives no input any more. A ship that
    // is off loses only its crew input: pad changes, debug keys, regeneration, energy and markers
    // carry on.
    PollPads();
    if (!m_shipOff)
        ReadCrewInput();
    DebugKeys();
    RegenOutOfCombat(dt);
    // Clamp needs a lower bound that is not above the upper one, so a negative MaxEnergy is lifted
    // to 0.
    m_energy = std::clamp(m_energy - m_energyDegenRate * dt, 0.0f, std::max(m_maxEnergy, 0.0f));
    AnimateMarkers(dt);
}

void ShipCore::PollPads()
{
    // All pads are checked before any slot changes, because slot 0 depends on the whole set. If
    // pad 1 is the first to connect, slot 0 empties and slot 1 fills in the same frame.
    bool anyPad = false;
    for (int p = 0; p < kPlayers; ++p)
        anyPad = anyPad || PadConnected(p);
    for (int p = 0; p < kPlayers; ++p) {
        const bool filled = PadConnected(p) || (p == 0 && !anyPad);
        if (filled == (m_slots[p].filled != 0))
            continue;
        m_slots[p].filled = filled ? 1 : 0;
        Announce(filled ? kShipSlotFilledEvent : kShipSlotEmptiedEvent, 0, 0, p);
        // The player's marker sinks out of sight with the slot and rises again when it fills.
        if (filled) {
            m_markers[p].state = kMarkerRaising;
            m_markers[p].timer = 0.0f;
        } else {
            StowMarkers(p);
        }
        // An emptied slot keeps its compartment number, so a player who comes back stands at the
        // same station. With no compartments there is no mask to change.
        const int c = m_slots[p].compartment;
        if (c >= CompartmentCount())
            continue;
        if (filled)
            m_compartments[c].occupants |= 1u << p;
        else
            m_compartments[c].occupants &= ~(1u << p);
        Announce(kShipOccupancyEvent, c, OccupantsOf(c));
    }
}

void ShipCore::ReadCrewInput()
{
    for (int p = 0; p < kPlayers; ++p) {
        if (!m_slots[p].filled)
            continue;
        // The keyboard is player 0's: its station keys step like the pad's shoulder buttons.
        const bool keyboard = p == 0;
        // The left input adds one to the index and the right one takes one away. If both are
        // pressed in a frame, left wins.
        if (m_playerMoveLeftInput.IsPressed(p) || (keyboard && m_kbNextStationInput.IsPressed(0)))
            SwitchCompartment(p, +1, true);
        else if (m_playerMoveRightInput.IsPressed(p) || (keyboard && m_kbPrevStationInput.IsPressed(0)))
            SwitchCompartment(p, -1, true);

        // Read after the button step, so the stick's difference starts from where the player
        // stands now.
        const int c = m_slots[p].compartment;
        const Vector2 axis = m_playerAlternateMoveInput.GetAxis(p);
        if (std::max(std::fabs(axis.x), std::fabs(axis.y)) <= kStickThreshold)
            continue;
        // The larger axis decides, and a tie goes to y. A reading of x 0.5 and y -0.3 picks
        // station 2, while x 0.3 and y -0.5 picks station 1. Holding the stick does not repeat the
        // switch, since the target then equals the current station.
        int target;
        if (std::fabs(axis.x) > std::fabs(axis.y))
            target = axis.x > 0.0f ? 2 : 0;
        else
            target = axis.y > 0.0f ? 3 : 1;
        // With fewer compartments than the four directions, a direction to none does nothing.
        if (target != c && target < CompartmentCount())
            SwitchCompartment(p, target - c, false);
    }
    if (m_debugHold.IsDown(0)) {
        if (m_moveLeftCheatInput.IsPressed(0))
            SwitchCompartment(0, +1, true);
        else if (m_moveRightCheatInput.IsPressed(0))
            SwitchCompartment(0, -1, true);
    }
}

// Moves a player by delta round the ring of compartments: with four of them, +1 from 3 lands on 0.
// With skipSwitchedOff the search goes on in the same direction past parts that are off; without
// it a target that is off means no move.
void ShipCore::SwitchCompartment(int player, int delta, bool skipSwitchedOff)
{
    const int n = CompartmentCount();
    if (n == 0 || player < 0 || player >= kPlayers)
        return;
    const int c = m_slots[player].compartment;
    int t = Wrap(c + delta, n);
    if (skipSwitchedOff) {
        const int step = delta > 0 ? 1 : -1;
        // There are at most four compartments, so four tries go all the way round and the loop
        // ends even when every part is off. The test below then gives up, as it does when the
        // search comes back to the start.
        for (int tries = 0; tries < 4 && m_partOff[t]; ++tries)
            t = Wrap(t + step, n);
    }
    if (m_partOff[t] || t == c)
        return;
    if (Audio* audio = m_audio.Get())
        audio->PlayClip(m_switchRoleSnd);
    if (c < n)
        m_compartments[c].occupants &= ~(1u << player);
    // Masks and slot number are both changed before the two events go out, so each event carries
    // the state after the move. Player 2 walking alone from 0 to 1 gives a mask of 0 for the old
    // station and 4 for the new one.
    m_compartments[t].occupants |= 1u << player;
    m_slots[player].compartment = t;
    StartMarkerSwitch(player, t);
    Announce(kShipOccupancyEvent, c, OccupantsOf(c));
    Announce(kShipOccupancyEvent, t, OccupantsOf(t));
    SelectStation(player, t);
}

void ShipCore::SelectStation(int player, int compartment) const
{
    // The HUD is optional: without "ShipUI" or a switcher for the player nothing happens.
    if (ShipUI* hud = m_shipUI.Get())
        if (ShipUI_SwitchComp* switcher = hud->Switcher(player))
            switcher->SelectStation(compartment);
}

void ShipCore::StartMarkerSwitch(int player, int target)
{
    MarkerRow& row = m_markers[player];
    // The row still shows the old marker until that one is down. A second switch during the
    // descent therefore only changes which marker comes up next.
    row.state = kMarkerLowering;
    row.target = target;
    // The effect hangs from the marker being switched to, so it comes up together with it.
    if (GameObject* effect = Prefabs().Instantiate("Effect_SwitchCompartment.pf"))
        if (Transform* t = effect->GetTransform())
            if (GameObject* marker = Marker(player, target))
                t->SetParentObject(marker);
}

// Takes each row from lowering through raising to idle, one marker moving at a time. Rows are
// independent, so several players can switch at once.
void ShipCore::AnimateMarkers(float dt)
{
    const float length = m_playerSlotAnimationTime;
    for (int p = 0; p < kPlayers; ++p) {
        MarkerRow& row = m_markers[p];
        if (row.state == kMarkerIdle)
            continue;
        // Holding the timer at the full length makes the last frame land exactly on the end
        // height. With a length of zero or less s is 1, and each stage is over in a single frame.
        row.timer = std::min(row.timer + dt, length);
        const float s = length > 0.0f ? row.timer / length : 1.0f;
        const float h = MarkerPos(p).y;
        // At a height of 2, a quarter of the way through, lowering gives 2 - 1.75 = 0.25 and
        // raising gives 2 - 5.25 = -3.25.
        const float y = row.state == kMarkerLowering ? h - kHiddenMarkerDrop * s : h - kHiddenMarkerDrop * (1.0f - s);
        SetMarkerHeight(p, row.shown, y);
        if (row.timer < length)
            continue;
        row.timer = 0.0f;
        if (row.state == kMarkerLowering) {
            // The shown marker changes only at the bottom, so that the following frames raise the
            // new one.
            row.shown = row.target;
            row.state = kMarkerRaising;
        } else {
            row.state = kMarkerIdle;
        }
    }
}

void ShipCore::OnShipOff(const EventType&)
{
    // Listeners are told that each compartment is empty, but the stored masks stay. OnShipOn
    // announces them again, with any pad changes made in between.
    m_shipOff = 1;
    for (int k = 0; k < CompartmentCount(); ++k)
        Announce(kShipOccupancyEvent, k, 0);
}

void ShipCore::OnShipOn(const EventType&)
{
    m_shipOff = 0;
    // A switched-off compartment is announced with its occupants here too.
    for (int k = 0; k < CompartmentCount(); ++k)
        Announce(kShipOccupancyEvent, k, m_compartments[k].occupants);
}

void ShipCore::OnPartOff(const EventType& event)
{
    SetPartOff(event, true);
}

void ShipCore::OnPartOn(const EventType& event)
{
    SetPartOff(event, false);
}

void ShipCore::SetPartOff(const EventType& event, bool off)
{
    const ShipEventData* data = static_cast<const ShipEventType&>(event).GetShipData();
    // An event without data counts as index 0.
    const int i = data ? data->m_index : 0;
    if (i < 0 || i >= kCompartments)
        return;
    // The players stay in the stored mask, so switching a part off silences its station without
    // moving anyone. The flag is kept even for an index with no compartment, where no event is
    // sent.
    m_partOff[i] = off ? 1 : 0;
    if (i < CompartmentCount())
        Announce(kShipOccupancyEvent, i, off ? 0u : m_compartments[i].occupants);
}

// Fires ------------------------------------------------------------------------------------------

void ShipCore::AttachFires()
{
    // This object exists only so that its settings can be copied. It must outlive the loop, since
    // each compartment reads from it, and is destroyed afterwards.
    GameObject* templateObject = Instantiate(m_shipFirePrefab);
    const ShipFire* settings = templateObject ? templateObject->GetComponent<ShipFire>() : nullptr;
    for (int k = 0; k < CompartmentCount(); ++k) {
        GameObject* part = m_compartments[k].object.Resolve();
        if (!part)
            continue;
        // A fire the part already has is reused. Without a template it keeps its own settings and
        // only learns its index.
        ShipFire* fire = part->GetComponent<ShipFire>();
        if (settings) {
            if (!fire)
                fire = part->AddComponent<ShipFire>();
            if (!fire)
                continue;
            settings->CopySettings(*fire);
            // An inactive fire counts as out, which CanCatchFire requires before it can be lit.
            fire->SetActive(false);
        }
        if (fire)
            fire->SetCompartmentIndex(k);
    }
    if (templateObject)
        templateObject->Destroy();
}

ShipFire* ShipCore::FireOf(int compartment) const
{
    if (compartment < 0 || compartment >= CompartmentCount())
        return nullptr;
    GameObject* part = m_compartments[compartment].object.Resolve();
    return part ? part->GetComponent<ShipFire>() : nullptr;
}

// Refuses a compartment that has no fire component, is burning already or is still cooling down
// after a fire.
bool ShipCore::CanCatchFire(int compartment) const
{
    const ShipFire* fire = FireOf(compartment);
    return fire && !fire->IsActive() && fire->Cooldown() <= 0.0f;
}

void ShipCore::IgniteCompartment(int compartment)
{
    ShipFire* fire = FireOf(compartment);
    if (!fire)
        return;
    std::cout << "Fire spreaded to: " << compartment << std::endl;
    fire->Ignite(m_compartments[compartment].occupants);
}

// Looks at the direct neighbours only and does not wrap round: from compartment 0 the fire can
// reach 1 but not 3. At most one neighbour is lit per call.
void ShipCore::SpreadFire(int compartment)
{
    int candidates[2];
    int n = 0;
    if (compartment - 1 >= 0 && CanCatchFire(compartment - 1))
        candidates[n++] = compartment - 1;
    if (compartment + 1 < CompartmentCount() && CanCatchFire(compartment + 1))
        candidates[n++] = compartment + 1;
    // The test also keeps the remainder from dividing by zero when neither neighbour can burn.
    if (n > 0)
        IgniteCompartment(candidates[Random::Next() % n]);
}

// There is no roll for whether a fire starts: a hit lights one as long as any compartment can
// burn, and chance only picks which.
void ShipCore::CatchFireOnHit()
{
    std::vector<int> candidates;
    for (int k = 0; k < CompartmentCount(); ++k)
        if (CanCatchFire(k))
            candidates.push_back(k);
    if (!candidates.empty())
        IgniteCompartment(candidates[Random::Next() % static_cast<int>(candidates.size())]);
}

// Survival ---------------------------------------------------------------------------------------

float ShipCore::HealthFraction() const
{
    const GenericHealth* health = m_health.Get();
    // Without a health component the ship reads as unhurt, while a maximum of zero or less reads
    // as nothing left.
    if (!health)
        return 1.0f;
    const float max = health->GetMaxHealth();
    return max > 0.0f ? health->GetHealth() / max : 0.0f;
}

void ShipCore::DebugKeys()
{
    if (!m_debugHold.IsDown(0))
        return;
    if (m_debugDamage.IsPressed(0)) {
        std::cout << " Numpad 9 cheat pressed" << std::endl;
        if (GenericHealth* health = m_health.Get())
            health->TakeDamage(kDebugAmount);
    }
    if (m_debugHeal.IsPressed(0)) {
        std::cout << " Numpad 0 pressed" << std::endl;
        if (GenericHealth* health = m_health.Get())
            health->Heal(kDebugAmount);
    }
}

void ShipCore::RegenOutOfCombat(float dt)
{
    // Without this test regeneration would lift the health of a dying ship above zero again.
    if (m_dead)
        return;
    m_outOfCombatTimer -= dt;
    if (m_outOfCombatTimer > 0.0f)
        return;
    if (GenericHealth* health = m_health.Get())
        health->Heal(m_outOfCombatRegenPerSec * dt);
    else
        std::cout << "Missing generic health on shipcore!" << std::endl;
}

void ShipCore::OnDamaged(const EventType&)
{
    // The bar comes before the dead test, so hits on a dying ship still show on it; sound, fires,
    // rumble and shake belong to a living one.
    UpdateHealthBar();
    if (m_dead)
        return;
    if (Audio* audio = m_audio.Get())
        audio->PlayClip(m_onHitSound);
    // Each hit sets the pause back to the full 10 seconds, so hits closer together than that hold
    // regeneration off.
    m_outOfCombatTimer = kHitRegenPause;
    CatchFireOnHit();
    GenericHealth* health = m_health.Get();
    if (!health)
        return;
    // The share of health lost scales rumble and shake: with a quarter of the health left it is
    // 0.75, and the rumble is 0.75 times OnHitVibrateScale plus the minimum. A light scratch on a
    // full ship gives little more than the minimum.
    const float lost = 1.0f - HealthFraction();
    if (UIBarProgress* bar = m_healthBar.Get()) {
        bar->m_flickerTimeLeft = kBarFlickerTime;
        bar->m_flickerPeriod = kBarFlickerPeriod;
    }
    const float power = m_onHitVibrateScale * lost + m_onHitMinVibratePower;
    for (int p = 0; p < kPlayers; ++p)
        if (m_slots[p].filled)
            Input().AddVibration({power, power, m_onHitVibrateTime, 0.0f, p});
    if (GameObject* camera = FindObject("ShipCamera"))
        if (CameraShake* shake = camera->GetComponent<CameraShake>())
            shake->Shake(m_onHitCamShakeDuration, m_onHitCamShakeRadiusScale * lost + m_onHitCamShakeMinRadius,
                         m_onHitCamShakeInterval);
    if (health->GetHealth() > 0.0f || m_dead)
        return;
    // Set before the explosion is started, so that later damage returns early and the death runs
    // once.
    m_dead = 1;
    if (auto* explosion = GetComponent<Effect_ManyExplosion>())
        explosion->Play();
    else
        // Without the staged explosion there is no last stage to end the level on: end it now.
        QueueLevelEvent(LEVEL_END, "lose");
    // This ship observes the event too: OnShipOff then stops crew input and announces the
    // compartments as empty.
    Announce(kShipOffEvent, 0, 0);
}

void ShipCore::OnHealed(const EventType&)
{
    const GenericHealth* health = m_health.Get();
    UIBarProgress* bar = m_healthBar.Get();
    // The flag stays up while health differs from the maximum at all and drops on the heal that
    // reaches it exactly.
    if (health && bar && bar->IsStarted())
        bar->m_regenPending = health->GetHealth() != health->GetMaxHealth();
    UpdateHealthBar();
}

void ShipCore::UpdateHealthBar()
{
    const GenericHealth* health = m_health.Get();
    UIBarProgress* bar = m_healthBar.Get();
    // A bar that has not started yet is left alone; it catches up at the next damage or heal
    // event.
    if (health && bar && bar->IsStarted())
        bar->SetProgress(HealthFraction());
}

void ShipCore::OnDeathStage(const EventType& event)
{
    if (event.GetId() == kExplosionBigEvent) {
        if (auto* paint = GetComponent<SetAllRenderSameColor>())
            paint->ApplyColor();
        return;
    }
    // The small stage is observed as well but changes nothing here. The last one queues the loss
    // and switches off the two engine smokes, each only if it is found.
    if (event.GetId() != kExplosionEndedEvent)
        return;
    QueueLevelEvent(LEVEL_END, "lose");
    for (const char* name : {"Effect_EngineSmokePlayerLeft", "Effect_EngineSmokePlayerRight"})
        if (GameObject* smoke = FindObject(name))
            if (auto* particles = smoke->GetComponent<ParticleSystem>())
                particles->SetActive(false);
}
