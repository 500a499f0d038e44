/*
 * Runs the cannons of up to four players: reads their aim and fire input, turns the aim into world
 * directions for the turrets, and raises each turret's pending shots. Every update goes through
 * the players in the occupancy mask, aiming first and running the fire state machine after,
 * because a volley counts only for turrets whose indicator the aiming has left on. Occupancy and
 * level events arrive between these steps and change the mask, the chain switch and the shell in
 * use. The flags m_cannonsMaxed, m_cannonsAll and m_chainEnabled together decide the shell, so
 * code that changes one of them must also bring the registered turrets in line.
 */
#include "game/ship/ShipTurrets.h"

#include <algorithm>
#include <cmath>

#include "game/common/PropertyBounds.h"
#include "game/ship/ShipCore.h"
#include "game/common/ShipEventType.h"
#include "game/ship/ShipTurret.h"

ShipTurrets::ShipTurrets()
{
    // Defaults already in the registry are taken now, so that a copy of this component names them;
    // the rest are loaded at start.
    ResolveDefaultShells(false);
}

void ShipTurrets::RegisterProperties()
{
    AddProperty<&ShipTurrets::m_miniCooldown>("MiniCooldown");
    AddProperty<&ShipTurrets::m_cooldown>("Cooldown");
    AddProperty<&ShipTurrets::m_charges>("Charges");
    AddProperty<&ShipTurrets::m_chainEnabled>("ChainEnabled");
    AddProperty<&ShipTurrets::m_chainInterval>("ChainInterval");
    AddProperty<&ShipTurrets::m_secondsPerChain>("SecondsPerChain");
    AddProperty<&ShipTurrets::m_chainCooldown>("ChainCooldown");
    AddProperty<&ShipTurrets::m_maximumChain>("MaximumChain");
    AddProperty<&ShipTurrets::m_chainDisableId>("ChainDisableId");
    AddProperty<&ShipTurrets::m_chainEnableId>("ChainEnableId");
    AddProperty<&ShipTurrets::m_fireButton>("FireButton");
    AddProperty<&ShipTurrets::m_chargeMinVibrate>("ChargeMinVibrate");
    AddProperty<&ShipTurrets::m_chargeScaleVibrate>("ChargeScaleVibrate");
    AddProperty<&ShipTurrets::m_kbCannonsMax>("KbCannonsMax");
    AddProperty<&ShipTurrets::m_kbCannonsMaxSecondary>("KbCannonsMaxSecondary");
    AddProperty<&ShipTurrets::m_cannonsAll>("CannonsAll");
    AddProperty<&ShipTurrets::m_cannonsMaxed>("CannonsMaxed");
    AddProperty<&ShipTurrets::m_cannonsRegColor>("CannonsRegColor");
    AddProperty<&ShipTurrets::m_cannonsMaxColor>("CannonsMaxColor");
    AddProperty<&ShipTurrets::m_cannonRegular, kPropPrefab>("CannonRegular");
    AddProperty<&ShipTurrets::m_cannonPlayers, kPropPrefab>("CannonPlayers");
    AddProperty<&ShipTurrets::m_cannonMaximum, kPropPrefab>("CannonMaximum");
    AddProperty<&ShipTurrets::m_kbCannonsBtn>("KbCannonsBtn");
    AddProperty<&ShipTurrets::m_kbCannonsDirUp>("KbCannonsDirUp");
    AddProperty<&ShipTurrets::m_kbCannonsDirDown>("KbCannonsDirDown");
    AddProperty<&ShipTurrets::m_kbCannonsDirLeft>("KbCannonsDirLeft");
    AddProperty<&ShipTurrets::m_kbCannonsDirRight>("KbCannonsDirRight");
    AddProperty<&ShipTurrets::m_mountName>("MountName");
    AddProperty<&ShipTurrets::m_indicatorsPrefab, kPropPrefab>("Indicators");
    AddProperty<&ShipTurrets::m_indicatorMountName>("IndicatorMountName");
    AddProperty<&ShipTurrets::m_cameraSource>("CameraSource");
    AddProperty<&ShipTurrets::m_cameraTarget>("CameraTarget");
    // SetUpIndicators reads this to choose between finding an existing indicators object and
    // instantiating one.
    AddProperty<&ShipTurrets::m_hasSpawned>("HasSpawned");
    AddProperty<&ShipTurrets::m_playersMask>("Players");
    AddProperty<&ShipTurrets::m_fireSnd>("FireSnd");
    AddProperty<&ShipTurrets::m_camShakeId>("CamShakeId");
}

TW_REGISTER_COMPONENT(ShipTurrets);

// Replaces only fields still holding kDefaultPrefab, so a shell chosen in the properties is kept
// and repeated calls do no harm.
void ShipTurrets::ResolveDefaultShells(bool load)
{
    const std::pair<int32_t*, const char*> shells[] = {{&m_cannonRegular, "ShipTurretShell.pf"},
                                                        {&m_cannonPlayers, "ShipTurretShellAll.pf"},
                                                        {&m_cannonMaximum, "ShipTurretShellMax.pf"}};
    for (const auto& [prefab, name] : shells) {
        if (*prefab != kDefaultPrefab)
            continue;
        if (load)
            Prefabs().Preload(name);
        const int32_t index = Prefabs().FindIndex(name);
        // Without loading, a name not found leaves the field at kDefaultPrefab for a later call to
        // try again; with loading, the result is final, even a negative index.
        if (index >= 0 || load)
            *prefab = index;
    }
}

bool ShipTurrets::PadConnected(int pad) const { return Input().Pads().Connected(pad); }

template <class F>
void ShipTurrets::ForEachTurret(int i, F&& f)
{
    // Handles of turrets that no longer exist stay in the list and are skipped here.
    for (const CompHandle<ShipTurret>& handle : m_players[i].turrets)
        if (ShipTurret* turret = handle.Get())
            f(*turret);
}

template <class F>
void ShipTurrets::ForEachTurret(F&& f)
{
    for (int i = 0; i < kPlayers; ++i)
        ForEachTurret(i, f);
}

// Player ids count from 1, so id 3 goes to m_players[2]; 0 and ids above kPlayers are ignored.
void ShipTurrets::AddTurret(const CompHandle<ShipTurret>& handle)
{
    ShipTurret* turret = handle.Get();
    if (!turret || turret->m_playerId == 0 || turret->m_playerId > kPlayers)
        return;
    m_players[turret->m_playerId - 1].turrets.push_back(handle);
    // A gun without a shell takes the one the crew and the debug keys select now: otherwise it
    // would fire nothing until the next change of crew.
    if (turret->m_projectile == -1) {
        // A turret may register before Start has run, so the default shells are resolved here as
        // well.
        ResolveDefaultShells(true);
        const Color* tint = nullptr;
        turret->m_projectile = SelectedShell(tint);
        turret->SetTint(*tint);
    }
}

// Maximum wins over the full-crew shell, which also needs chain fire, and the regular shell is
// what remains. The tint is set on every path, so callers may dereference it. ToggleMaximum,
// OnShipEvent and OnLevelEvent follow the same order and must change with it.
int32_t ShipTurrets::SelectedShell(const Color*& tint) const
{
    tint = &m_cannonsMaxColor;
    if (m_cannonsMaxed)
        return m_cannonMaximum;
    if (m_cannonsAll && m_chainEnabled)
        return m_cannonPlayers;
    tint = &m_cannonsRegColor;
    return m_cannonRegular;
}

void ShipTurrets::Start()
{
    // The limit is applied before any charge can be counted against it.
    m_maximumChain = bounds::AtMost(*this, "MaximumChain", m_maximumChain, kMaxChain);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOccupancyEvent), &ShipTurrets::OnShipEvent);
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &ShipTurrets::OnLevelEvent);
    ResolveDefaultShells(true);
    SetUpIndicators();

    Transform* own = GetTransform();
    TransformSystem* transforms = Transforms();
    // The mount is looked for among what lies under the current parent; the component's own
    // transform is ruled out because it cannot be its own parent.
    if (!m_mountName.empty() && own && own->GetParent() && transforms)
        if (Transform* mount = transforms->FindByName(own->GetParent(), m_mountName.c_str()))
            if (mount != own)
                own->SetParent(mount);
    m_audio = CompHandle<Audio>(GetComponent<Audio>());
}

// Finds or creates the indicators object and keeps handles to the parts that aiming reads. A
// missing part leaves an empty handle, which Update checks before use.
void ShipTurrets::SetUpIndicators()
{
    GameObject* indicators = nullptr;
    if (m_hasSpawned) {
        const PrefabEntry* entry = Prefabs().EntryAt(m_indicatorsPrefab);
        indicators = FindObject(entry ? entry->name.c_str() : "");
    }
    if (!indicators)
        indicators = Instantiate(m_indicatorsPrefab);
    m_indicators = ObjectHandle(indicators);
    Transform* root = indicators ? indicators->GetTransform() : nullptr;
    TransformSystem* transforms = Transforms();
    if (!root || !transforms)
        return;
    for (int i = 0; i < kPlayers; ++i) {
        // Pivots are found by the names "1" to "4", for players 0 to 3. The first child of a pivot
        // is the marker, and the direction from pivot to marker is the player's aim.
        Transform* pivot = transforms->FindByName(root, std::to_string(i + 1).c_str());
        m_players[i].aimPivot = CompHandle(pivot);
        Transform* marker = pivot ? pivot->GetFirstChild() : nullptr;
        m_players[i].aimMarker = CompHandle(marker);
    }
    const auto find = [&](const std::string& name) { return CompHandle(transforms->FindByName(root, name.c_str())); };
    m_cameraSourceObject = find(m_cameraSource);
    m_cameraTargetObject = find(m_cameraTarget);
    if (!m_indicatorMountName.empty())
        if (GameObject* mount = FindObject(m_indicatorMountName.c_str()))
            root->SetParentHandle(ObjectHandle(mount));
}

// Applies to the turrets of all players; a null tint leaves their colour alone.
void ShipTurrets::SetShell(int32_t prefab, const Color* tint)
{
    ForEachTurret([&](ShipTurret& turret) {
        turret.m_projectile = prefab;
        if (tint)
            turret.SetTint(*tint);
    });
}

void ShipTurrets::ToggleMaximum()
{
    // The flag still holds the old state here and is flipped at the end. Going from maximum to the
    // full-crew shell passes no tint, since both use m_cannonsMaxColor and the turrets already
    // have it.
    if (!m_cannonsMaxed)
        SetShell(m_cannonMaximum, &m_cannonsMaxColor);
    else if (m_cannonsAll && m_chainEnabled)
        SetShell(m_cannonPlayers, nullptr);
    else
        SetShell(m_cannonRegular, &m_cannonsRegColor);
    m_cannonsMaxed = !m_cannonsMaxed;
}

void ShipTurrets::Update(float dt)
{
    if (m_kbCannonsMax.IsPressed(0) && m_kbCannonsMaxSecondary.IsDown(0))
        ToggleMaximum();

    // These defaults, straight ahead and no yaw, hold when a camera marker is missing or both
    // markers share one position, which would give no direction to normalise.
    Vector3 cameraDirection{0.0f, 0.0f, 1.0f};
    float cameraYaw = 0.0f;
    Transform* source = m_cameraSourceObject.Get();
    if (Transform* target = m_cameraTargetObject.Get(); source && target) {
        const Vector3 d = target->GetWorldPositionCached() - source->GetWorldPositionCached();
        if (d.Length() > 0.0f)
            cameraDirection = d * (1.0f / d.Length());
    }
    if (Transform* parent = source ? source->GetParent() : nullptr)
        cameraYaw = parent->GetRotation().ToEuler().y;

    for (int i = 0; i < kPlayers; ++i) {
        CannonPlayerState& player = m_players[i];
        // A player outside the compartment drops any charge or running chain, while cooldown and
        // charges keep their values and stand still until the player returns.
        if (!(m_playersMask & (1u << i))) {
            player.state = kIdle;
            player.chainSteps = 0;
            player.chargeTime = 0.0f;
            SetMaxCharge(i, false);
            continue;
        }
        if (Transform* pivot = player.aimPivot.Get()) {
            // ReadAim turns the pivot, and AimTurrets then reads the direction from it, so the
            // order matters. AimTurrets needs both pivot and marker, hence the checks around the
            // two calls.
            const bool shown = ReadAim(i, *pivot);
            if (player.aimMarker.Get())
                AimTurrets(i, shown, cameraDirection, cameraYaw);
        }
        RunFireState(i, dt);
        RegainCharges(player, dt);
    }
}

bool ShipTurrets::ReadAim(int i, Transform& pivot) const
{
    const PadStates& pads = Input().Pads();
    const bool connected = PadConnected(i);
    const PadState& pad = pads.current[i];
    const StickDeadZones& zones = pads.stickDeadZone[i];
    float x = PadAxisWithDeadZone(pad.leftX, zones.leftX);
    const float y = PadAxisWithDeadZone(pad.leftY, zones.leftY) * static_cast<float>(pads.leftStickYSign[i]);
    bool aimed = false;
    if (std::fabs(x) > 0.0f || std::fabs(y) > 0.0f) {
        // Keeps asin within its domain. The angle comes from x, and the sign of y picks the front
        // or back half: x 0.5 gives 30 degrees, or 150 with y below 0.
        x = std::clamp(x, -1.0f, 1.0f);
        const float angle = std::asin(x);
        pivot.SetEulerAngles(0.0f, y < 0.0f ? kPi - angle : angle, 0.0f);
        aimed = true;
    }

    // The keyboard is read for player 0 whichever player this is; up wins over down, left over
    // right, and up alone turns nothing.
    const bool up = m_kbCannonsDirUp.IsDown(0);
    const bool down = !up && m_kbCannonsDirDown.IsDown(0);
    const bool left = m_kbCannonsDirLeft.IsDown(0);
    const bool right = !left && m_kbCannonsDirRight.IsDown(0);
    float yaw = 0.0f;
    bool keyed = true;
    if (up && left)
        yaw = -kPi / 4.0f;
    else if (up && right)
        yaw = kPi / 4.0f;
    else if (down && left)
        yaw = -3.0f * kPi / 4.0f;
    else if (down && right)
        yaw = 3.0f * kPi / 4.0f;
    else if (down)
        yaw = kPi;
    else if (left && !up)
        yaw = -kPi / 2.0f;
    else if (right && !up)
        yaw = kPi / 2.0f;
    else
        keyed = false;
    // Written after the stick's angle, so held direction keys win over the stick.
    if (keyed)
        pivot.SetEulerAngles(0.0f, yaw, 0.0f);
    // Without a pad the aim shows only while a stick or a key turns it.
    return connected || aimed || keyed;
}

// Turns the marker's direction by the camera yaw and hands it to the player's turrets. The caller
// must have checked that pivot and marker resolve.
void ShipTurrets::AimTurrets(int i, bool shown, const Vector3& cameraDirection, float cameraYaw)
{
    const CannonPlayerState& player = m_players[i];
    // With chain fire off chainSteps is 0, so holding fire then shows no charge effect.
    const bool charging = player.state == kCharging && player.chainSteps > 0;
    Vector3 d = player.aimMarker.Get()->GetWorldPositionCached() -
                player.aimPivot.Get()->GetWorldPositionCached();
    // The aim is flattened to the horizontal plane; a zero length is left as it is, not divided
    // by.
    d.y = 0.0f;
    if (d.Length() > 0.0f)
        d = d * (1.0f / d.Length());
    const float c = std::cos(cameraYaw), s = std::sin(cameraYaw);
    // Rotation about the vertical axis: with a yaw of 90 degrees, a marker straight ahead at (0,
    // 0, 1) becomes an aim of (1, 0, 0).
    const Vector3 aim{c * d.x + s * d.z, d.y, -s * d.x + c * d.z};

    ForEachTurret(i, [&](ShipTurret& turret) {
        turret.m_isCharging = charging;
        const bool linked = !turret.m_linkedTurret.empty();
        if (shown) {
            if (!linked) {
                if (turret.FacesDirection(cameraDirection))
                    turret.AimAt(aim);
                else
                    turret.ResetAim();
            } else if (turret.m_linkSource) {
                // Only the link source decides for a pair, so the choice is made once per update.
                // SelectLinked hides the turret not chosen, and its result may be null.
                if (ShipTurret* chosen = turret.SelectLinked(aim)) {
                    chosen->SetShowIndicator(true);
                    chosen->AimAt(aim);
                }
            }
        } else if (!linked) {
            if (turret.FacesDirection(cameraDirection))
                turret.ResetAim();
        } else {
            // Called for its effect on the indicator; the result is not needed, as the turret is
            // straightened either way.
            turret.FacesDirection(cameraDirection);
            turret.ResetAim();
        }
    });
}

void ShipTurrets::SetMaxCharge(int i, bool on)
{
    ForEachTurret(i, [&](ShipTurret& turret) { turret.m_isMaxCharge = on; });
}

// Idle turns to charging when fire is held and the cooldown is over. Releasing fires the first
// volley, then returns to idle or, with two or more chain steps, goes on to chain firing, which
// ignores the button until the chain is done.
void ShipTurrets::RunFireState(int i, float dt)
{
    CannonPlayerState& player = m_players[i];
    const bool fire = m_fireButton.IsDown(i) || m_kbCannonsBtn.IsDown(0);
    switch (player.state) {
    case kIdle:
        // Clamping to exactly 0 is what makes the equality test below work.
        if (player.cooldown > 0.0f)
            player.cooldown = std::max(0.0f, player.cooldown - dt);
        if (fire && player.cooldown == 0.0f) {
            player.state = kCharging;
            // A charge starts at step 1, so a chain needs at least one full m_secondsPerChain of
            // holding.
            player.chainSteps = m_chainEnabled ? 1 : 0;
        }
        break;
    case kCharging:
        if (fire) {
            if (!m_chainEnabled)
                break;
            if (player.chainSteps < m_maximumChain) {
                player.chargeTime += dt;
                // One long update can add several steps: at 0.5 seconds per step, 1.2 seconds from
                // zero turn step 1 into 3 and leave 0.2, if the maximum is higher than 3. A zero
                // m_secondsPerChain would never end the loop, so it adds no steps.
                while (m_secondsPerChain > 0.0f && player.chargeTime >= m_secondsPerChain) {
                    player.chargeTime -= m_secondsPerChain;
                    ++player.chainSteps;
                    if (player.chainSteps >= m_maximumChain) {
                        player.chargeTime = 0.0f;
                        SetMaxCharge(i, true);
                        break;
                    }
                }
            }
            if (PadConnected(i) && m_maximumChain > 0) {
                // Rumble grows with the chain: 2 steps of 4 with scale 0.5 and minimum 0.1 give
                // 0.35 on both motors.
                const float v = static_cast<float>(player.chainSteps) / static_cast<float>(m_maximumChain) *
                                    m_chargeScaleVibrate +
                                m_chargeMinVibrate;
                Input().AddMotorLevels(i, v, v);
            }
            break;
        }
        player.chargeTime = 0.0f;
        // A single volley costs a charge, and with none left nothing fires and no cooldown starts.
        // A chain costs no charge.
        if (player.chainSteps < 2) {
            if (player.charges > 0) {
                Volley(i);
                --player.charges;
                player.cooldown = m_miniCooldown;
            }
            player.chainSteps = 0;
            player.state = kIdle;
        } else {
            Volley(i);
            --player.chainSteps;
            // Cooldown counts down only in the idle state, so this wait begins after the last
            // volley of the chain. A chain of 3 fires once now and twice more, m_chainInterval
            // apart.
            player.cooldown = m_chainCooldown;
            player.chainTimer = m_chainInterval;
            player.state = kChainFiring;
        }
        SetMaxCharge(i, false);
        break;
    case kChainFiring:
        if (player.chainTimer > 0.0f)
            player.chainTimer = std::max(0.0f, player.chainTimer - dt);
        if (player.chainTimer > 0.0f)
            break;
        // Reached when OnLevelEvent has cleared the steps in the middle of a chain: it ends
        // without another volley.
        if (player.chainSteps == 0) {
            player.state = kIdle;
            break;
        }
        Volley(i);
        --player.chainSteps;
        if (player.chainSteps == 0)
            player.state = kIdle;
        else
            player.chainTimer = m_chainInterval;
        break;
    default:
        player.state = kIdle;
        break;
    }
}

void ShipTurrets::Volley(int i)
{
    ForEachTurret(i, [](ShipTurret& turret) {
        // Added to the count, not set, so shots a turret has not fired yet are kept.
        if (turret.GetShowIndicator())
            ++turret.m_toFire;
    });
    if (Audio* audio = m_audio.Get())
        audio->PlayClip(m_fireSnd);
    // This is the kind of event OnLevelEvent listens to, so the shake id must differ from the two
    // chain ids, or each volley would switch chain fire.
    if (!m_camShakeId.empty())
        QueueLevelEvent(LEVEL_EVENT_END, m_camShakeId);
}

// Gives back at most one charge per call. The timer stands still while the charges are full.
void ShipTurrets::RegainCharges(CannonPlayerState& player, float dt) const
{
    if (player.charges >= m_charges)
        return;
    player.chargeTimer -= dt;
    if (player.chargeTimer > 0.0f)
        return;
    ++player.charges;
    // The overshoot carries over to the next charge: with a cooldown of 2, a timer of 0.1 and dt
    // 0.3 the timer reaches -0.2 and restarts at 1.8. The last charge restarts it at the full
    // cooldown, ready for the next shot spent.
    player.chargeTimer = player.charges == m_charges ? m_cooldown : m_cooldown + player.chargeTimer;
}

// Compares the new occupancy with the old mask bit by bit: from 0001 to 0101 player 0 stays,
// player 2 enters and count is 2. The old mask must therefore stay in place until the loop is
// done.
void ShipTurrets::OnShipEvent(const EventType& event)
{
    uint32_t now = 0;
    if (!ReadOccupancy(event, kCompartment, now))
        return;
    int count = 0;
    int pads = 0;
    for (int i = 0; i < kPlayers; ++i) {
        const bool was = (m_playersMask >> i) & 1u;
        const bool is = (now >> i) & 1u;
        if (is == was) {
            count += was ? 1 : 0;
        } else if (is) {
            if (Transform* pivot = m_players[i].aimPivot.Get())
                pivot->SetEulerAnglesDeg(0.0f, 0.0f, 0.0f);
            ++count;
        } else {
            // Update no longer aims for a player who has left, so the turrets are hidden and
            // straightened here.
            ForEachTurret(i, [](ShipTurret& turret) {
                turret.SetShowIndicator(false);
                turret.ResetAim();
            });
        }
        pads += PadConnected(i) ? 1 : 0;
    }
    m_playersMask = now;
    // The crew is full when at least as many players are inside as pads are connected; with no pad
    // connected that holds for any count. Pads are counted only when occupancy changes.
    if (count >= pads) {
        if (!m_cannonsAll) {
            if (!m_cannonsMaxed && m_chainEnabled)
                SetShell(m_cannonPlayers, &m_cannonsMaxColor);
            // The flag follows the crew even when the shell stays, so that a later toggle or chain
            // event picks the right one.
            m_cannonsAll = true;
        }
    } else if (m_cannonsAll) {
        if (!m_cannonsMaxed && m_chainEnabled)
            SetShell(m_cannonRegular, &m_cannonsRegColor);
        m_cannonsAll = false;
    }
}

// Switches chain fire by the name of a finished level event; a repeat of the current state is
// ignored.
void ShipTurrets::OnLevelEvent(const EventType& event)
{
    if (event.GetId() != LEVEL_EVENT_END)
        return;
    const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
    if (!data)
        return;
    const std::string& name = data->GetName();
    // An empty id names no event: a shell's empty HitEventId must not switch chain fire.
    if (!m_chainDisableId.empty() && name == m_chainDisableId) {
        if (!m_chainEnabled)
            return;
        // With no steps left, a held charge fires a single volley on release and a running chain
        // stops.
        for (CannonPlayerState& player : m_players)
            player.chainSteps = 0;
        if (m_cannonsAll && !m_cannonsMaxed)
            SetShell(m_cannonRegular, &m_cannonsRegColor);
        m_chainEnabled = false;
    } else if (!m_chainEnableId.empty() && name == m_chainEnableId) {
        if (m_chainEnabled)
            return;
        // A player already holding fire gets the step that idle would have given with chain fire
        // on, so the charge can grow from there.
        for (CannonPlayerState& player : m_players)
            if (player.state == kCharging)
                player.chainSteps = 1;
        if (m_cannonsAll && !m_cannonsMaxed)
            SetShell(m_cannonPlayers, &m_cannonsMaxColor);
        m_chainEnabled = true;
    }
}
