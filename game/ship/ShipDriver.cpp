/*
 * Turns the crew's input at the helm into the ship's speed, heading, roll and ride on the waves.
 * Occupancy events keep two player masks, one for the helm and one for the anchor compartment, and
 * each Update polls just the players in them. An Update settles the anchor before the helm is
 * read, then derives the crew multiplier, the speed and lastly the turn, since the turn limit
 * depends on the new speed. Heading, wave slope and roll go to three separate transforms, so none
 * overwrites another.
 */
#include "game/ship/ShipDriver.h"

#include <algorithm>
#include <cstdio>

#include "game/common/WaveSlope.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipRammingEffect.h"

namespace {

// The helm multiplier by crew size (0 and 1 give 1).
float CrewMultiplier(int crew)
{
    switch (crew) {
    case 2: return 1.5f;
    case 3: return 1.8f;
    case 4: return 2.0f;
    default: return 1.0f;
    }
}

}  // namespace

void ShipDriver::RegisterProperties()
{
    AddProperty<&ShipDriver::m_ramObj>("RamObj");
    AddProperty<&ShipDriver::m_rootShipObj>("RootShipObj");
    AddProperty<&ShipDriver::m_shipZTiltPivot>("ShipZTiltPivot");
    AddProperty<&ShipDriver::m_shipWavePivot>("ShipWavePivot");
    AddProperty<&ShipDriver::m_maxFwdVelocity>("MaxFwdVelocity");
    AddProperty<&ShipDriver::m_fwdAccel>("FwdAccel");
    AddProperty<&ShipDriver::m_fwdDecel>("FwdDecel");
    AddProperty<&ShipDriver::m_maxTurnVelocity>("MaxTurnVelocity");
    AddProperty<&ShipDriver::m_turnAccel>("TurnAccel");
    AddProperty<&ShipDriver::m_turnDecel>("TurnDecel");
    AddProperty<&ShipDriver::m_maxZTilt>("MaxZTilt");
    AddProperty<&ShipDriver::m_tiltCoeff>("TiltCoeff");
    AddProperty<&ShipDriver::m_anchorCD>("AnchorCD");
    AddProperty<&ShipDriver::m_anchorDecel>("AnchorDecel");
    AddProperty<&ShipDriver::m_anchorDuration>("AnchorDuration");
    AddProperty<&ShipDriver::m_inputAxis>("InputAxis");
    AddProperty<&ShipDriver::m_rowButton>("Xbx_A_Btn");
    AddProperty<&ShipDriver::m_enable2ndAbiStr>("Enable2ndAbiStr");
    AddProperty<&ShipDriver::m_disable2ndAbiStr>("Disable2ndAbiStr");
    AddProperty<&ShipDriver::m_kbRowButton>("KbABtn");
    AddProperty<&ShipDriver::m_kbDirLeft>("KbDirLeft");
    AddProperty<&ShipDriver::m_kbDirRight>("KbDirRight");
}

TW_REGISTER_COMPONENT(ShipDriver);

void ShipDriver::Start()
{
    // The rig the driver moves cannot do without its root and pivots; the camera pivot and the
    // ram are only checked, as the rig's linking.
    const bool linked = Require(m_rootShipObj) && Require(m_shipZTiltPivot) && Require(m_shipWavePivot);
    GameObject* ram = m_ramObj.Get();
    // A failed link is only printed: Start carries on, and the later users of these references
    // check for null themselves.
    if (!linked || !m_cameraPivot.Get() || !ram || !ram->GetRenderer())
        std::printf("Ship comp linking failed!\n");

    if (Transform* wavePivot = m_shipWavePivot.Get()) {
        const char* names[2] = {"waterSportLeft", "waterSportRight"};
        for (int i = 0; i < 2; ++i) {
            Transform* t = Transforms()->FindByName(wavePivot, names[i]);
            ParticleSystem* wake = t ? t->GetGameObject()->GetParticleSystem() : nullptr;
            m_wake[i] = CompHandle<ParticleSystem>(wake);
        }
        // The emission rate must be read before the loop below zeroes it. The first wake's rate
        // serves both sides when Wake switches them on again.
        if (ParticleSystem* first = m_wake[0].Get())
            m_savedPerEmit = first->GetParticlesPerEmit();
    }
    for (const auto& wake : m_wake)
        if (ParticleSystem* system = wake.Get())
            system->SetParticlesPerEmit(0);

    if (GameObject* sound = FindBelow("ShipEngineSnd"))
        m_engineSound = CompHandle<Audio>(sound->GetComponent<Audio>());
    if (GameObject* tilt = FindBelow("PlayerShipTiltPivot"))
        if (Transform* effects = Transforms()->FindByName(tilt->GetTransform(), "RamEffects"))
            m_ramEffect = CompHandle<ShipRammingEffect>(effects->GetGameObject()->GetComponent<ShipRammingEffect>());

    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &ShipDriver::OnLevelEventEnd);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipSlowEvent), &ShipDriver::OnSlow);
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOccupancyEvent), &ShipDriver::OnOccupancy);
    // Ramming is on from the start, until a level event carrying the disable name turns it off.
    m_rammingEnabled = 1;
}

void ShipDriver::OnOccupancy(const EventType& event)
{
    const ShipEventData* data = static_cast<const ShipEventType&>(event).GetShipData();
    if (!data)
        return;
    // Leavers are found by comparing the old mask with the new one, so the mask is stored last.
    // Going from 0b0011 to 0b0010 means player 0 left: the engine stops, and player 1, if still
    // rowing, restarts it at the next ReadHelm.
    if (data->m_index == 0) {
        // A player who left the helm takes the engine sound with them.
        for (int p = 0; p < ShipCore::kPlayers; ++p)
            if ((m_captainMask & (1u << p)) && !(data->m_occupantMask & (1u << p)))
                StopEngine();
        m_captainMask = data->m_occupantMask;
    } else if (data->m_index == kAnchorCompartment) {
        m_anchorMask = data->m_occupantMask;
    }
}

void ShipDriver::OnSlow(const EventType& event)
{
    // Scales the current speed once: a value of 0.5 halves it, and rowing can build it up again
    // from there.
    if (const ShipEventData* data = static_cast<const ShipEventType&>(event).GetShipData())
        m_velocity *= data->m_value;
}

void ShipDriver::OnLevelEventEnd(const EventType& event)
{
    const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
    if (!data)
        return;
    // The enable name is tested first, so it wins if both names are the same.
    if (data->GetName() == m_enable2ndAbiStr)
        m_rammingEnabled = 1;
    else if (data->GetName() == m_disable2ndAbiStr)
        m_rammingEnabled = 0;
}

void ShipDriver::Update(float dt)
{
    RideWaves();
    RowVibration(dt);
    Anchor(dt);
    const HelmInput in = ReadHelm();

    float m = CrewMultiplier(in.crew);
    // The bonus for having every connected pad at the helm comes on top of the crew factor: two of
    // two give 1.5 + 1 = 2.5, two of three only 1.5. Keyboard input leaves crew at 0, so it earns
    // the bonus only while no pad is connected.
    const bool wholeCrew = in.crew == Input().ConnectedPadCount();
    if (wholeCrew)
        m += 1.0f;
    m_multiplier = m;
    // Runs before the speed is updated, so it judges the speed reached in the previous Update.
    if (m_rammingEnabled)
        Ramming(in.crew, m);

    const float vmax = m_maxFwdVelocity * m;
    bool move = true;
    // The limit can drop below the current speed when someone leaves the helm. With MaxFwdVelocity
    // 10, two of two allow 25, but one of two only 10; the speed test then sends the ship to the
    // slowing branch instead of letting the clamp cut 25 to 10 at once. The inner max keeps the
    // clamp's bounds in order if the limit is negative.
    if (in.rowers > 0 && !m_anchored && m_velocity <= vmax) {
        m_velocity = std::clamp(m_velocity + static_cast<float>(in.rowers) * m_fwdAccel * dt, 0.0f, std::max(vmax, 0.0f));
    } else if (m_velocity > 0.0f) {
        m_velocity -= (m_anchored ? m_anchorDecel : m_fwdDecel) * dt;
    } else {
        m_velocity = 0.0f;
        move = false;
    }
    Transform* root = m_rootShipObj.Get();
    if (move && root)
        root->Translate(0.0f, 0.0f, m_velocity * dt);

    Wake();
    Turn(in.steer, dt);
    if (root)
        root->Rotate(0.0f, m_turnRate * dt, 0.0f);

    // Roll is proportional to the turn rate: with MaxTurnVelocity 30 and MaxZTilt 10, a rate of 15
    // gives 5. A crew multiplier above 1 can carry the rate past 30, and the roll past 10 with it.
    m_targetRoll = m_maxTurnVelocity != 0.0f ? m_turnRate / m_maxTurnVelocity * m_maxZTilt : 0.0f;
    if (Transform* tilt = m_shipZTiltPivot.Get())
        tilt->SetEulerAngles(0.0f, 0.0f, m_targetRoll);
}

void ShipDriver::RideWaves()
{
    Transform* root = m_rootShipObj.Get();
    const WaterSurface* water = Water();
    if (!root || !water)
        return;
    const Vector3 p = root->GetWorldPositionCached();
    Vector3 right, up, forward;
    root->GetAxes(right, up, forward);
    const Quaternion slope = WaveSlopeRotation(*water, p, forward, right, m_tiltCoeff);
    Vector3 local = root->GetPosition();
    local.y = water->GetWaveHeight(p.x, p.z);
    root->SetPosition(local);
    // The slope goes to the pivot rather than the root, which keeps the root's own rotation free
    // for the heading that Update turns.
    if (Transform* wavePivot = m_shipWavePivot.Get())
        wavePivot->SetRotation(RotationUnder(root->GetRotation(), slope));
}

void ShipDriver::RowVibration(float dt)
{
    if (m_rowPulse <= 0.0f)
        return;
    // A press sets the pulse to 1 and it fades over one second, so the motor level falls from 0.25
    // to 0.125 after half a second. Everyone at the helm feels it, whoever pressed.
    m_rowPulse = std::max(m_rowPulse - dt, 0.0f);
    for (int p = 0; p < ShipCore::kPlayers; ++p)
        if (m_captainMask & (1u << p))
            Input().AddMotorLevels(p, m_rowPulse * 0.25f, m_rowPulse * 0.25f);
}

void ShipDriver::Anchor(float dt)
{
    for (int p = 0; p < ShipCore::kPlayers; ++p) {
        if (!(m_anchorMask & (1u << p)))
            continue;
        // The button is read as held, so keeping it down drops the anchor as soon as the cooldown
        // is full.
        if (m_rowButton.IsDown(p) && m_anchorReady >= m_anchorCD && !m_anchored) {
            m_anchored = 1;
            m_anchoredTime = 0.0f;
        }
    }
    if (m_anchored) {
        if (m_anchoredTime > m_anchorDuration) {
            m_anchored = 0;
            // The cooldown starts counting only once the anchor is up, since recharging happens
            // solely in the unanchored branch.
            m_anchorReady = 0.0f;
        } else {
            m_anchoredTime += dt;
        }
    } else {
        m_anchorReady = std::min(m_anchorReady + dt, m_anchorCD);
    }
}

ShipDriver::HelmInput ShipDriver::ReadHelm()
{
    HelmInput in;
    // Keyboard input replaces the pads for this frame, but only while someone is at the helm. When
    // ReadKeyboard returns false it has left the input untouched, so the pad loop starts from
    // zero.
    if (m_captainMask != 0 && ReadKeyboard(in))
        return in;
    for (int p = 0; p < ShipCore::kPlayers; ++p) {
        if (!(m_captainMask & (1u << p)))
            continue;
        ++in.crew;
        in.steer += m_inputAxis.GetAxis(p).x;
        if (m_rowButton.IsDown(p)) {
            ++in.rowers;
            StartEngine(false);
        }
        if (m_rowButton.IsPressed(p)) {
            m_rowPulse = 1.0f;
            StartEngine(true);
        } else if (m_rowButton.IsReleased(p)) {
            StopEngine();
        }
    }
    // Averages the sticks: 1 and -0.5 give 0.25. Turn uses only the sign, so this decides the
    // direction and not how hard the ship turns.
    if (in.crew > 0)
        in.steer /= static_cast<float>(in.crew);
    return in;
}

bool ShipDriver::ReadKeyboard(HelmInput& in)
{
    bool used = false;
    if (m_kbRowButton.IsDown(0)) {
        in.rowers = 1;
        StartEngine(false);
        used = true;
    } else if (m_kbRowButton.IsPressed(0)) {
        in.rowers = 1;
        StartEngine(true);
        used = true;
    } else if (m_kbRowButton.IsReleased(0)) {
        in.rowers = 1;
        StopEngine();
        used = true;
    }
    if (m_kbDirLeft.IsDown(0)) {
        in.steer -= 1.0f;
        used = true;
    }
    if (m_kbDirRight.IsDown(0)) {
        in.steer += 1.0f;
        // Both direction keys together cancel to 0 but still count as used, so the pads stay
        // ignored.
        used = true;
    }
    return used;
}

void ShipDriver::StartEngine(bool restart)
{
    if (Audio* sound = m_engineSound.Get())
        if (restart || !sound->IsPlaying())
            sound->Play();
}

void ShipDriver::StopEngine()
{
    if (Audio* sound = m_engineSound.Get())
        sound->Stop();
}

void ShipDriver::Ramming(int crew, float multiplier)
{
    GameObject* ram = m_ramObj.Get();
    Collision3D* collider = ram ? ram->GetEngineComponent<Collision3D>() : nullptr;
    if (!collider)
        return;
    // With MaxFwdVelocity 10 and a multiplier of 2.5, the ram arms from 22.5. The collider's
    // active flag doubles as the remembered state, so the effect is told only when it changes.
    const bool armed = m_velocity >= 0.9f * m_maxFwdVelocity * multiplier && crew == Input().ConnectedPadCount();
    if (armed && !collider->IsActive()) {
        collider->SetActive(true);
        if (ShipRammingEffect* effect = m_ramEffect.Get())
            effect->SetRamming(true);
    } else if (!armed && collider->IsActive()) {
        collider->SetActive(false);
        if (ShipRammingEffect* effect = m_ramEffect.Get())
            effect->SetRamming(false);
    }
}

void ShipDriver::Wake()
{
    const uint32_t perEmit = m_velocity > 0.0f ? m_savedPerEmit : 0;
    for (const auto& wake : m_wake)
        if (ParticleSystem* system = wake.Get())
            system->SetParticlesPerEmit(perEmit);
}

void ShipDriver::Turn(float steer, float dt)
{
    // The turn limit follows the speed; a speed a hair below 0 (one frame's overshoot of the
    // braking) gives a limit of 0, not reversed bounds.
    const float f = m_maxFwdVelocity > 0.0f ? std::max(m_velocity / m_maxFwdVelocity, 0.0f) : 0.0f;
    if (steer != 0.0f) {
        const float limit = m_maxTurnVelocity * f;
        // Both the turn acceleration and its limit scale with speed: at half of MaxFwdVelocity, a
        // MaxTurnVelocity of 30 allows 15. Steering at a standstill gives a limit of 0, which ends
        // any remaining turn at once, while without steering the rate runs down by the turn
        // deceleration and stops at 0 without changing sign.
        m_turnRate += (steer > 0.0f ? 1.0f : -1.0f) * m_turnAccel * dt * f;
        m_turnRate = std::min(std::max(m_turnRate, -limit), limit);
    } else if (m_turnRate > 0.0f) {
        m_turnRate = std::max(m_turnRate - m_turnDecel * dt, 0.0f);
    } else if (m_turnRate < 0.0f) {
        m_turnRate = std::min(m_turnRate + m_turnDecel * dt, 0.0f);
    }
}
