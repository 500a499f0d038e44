/*
 * Turns occupancy events, button presses and stick directions into state changes on four shields
 * and one shared sphere. Two masks with a bit per player carry the logic: the occupants, replaced
 * by each occupancy event, and the holders, changed by presses, releases, departures and refused
 * raises. Update turns the object first, then reads the pads and then the keys, so player 0 can be
 * steered by both in one frame. Start resolves the children that the rest works through, and a
 * child that was not found is skipped wherever it is used.
 */
#include "game/ship/ShipShieldsController.h"

#include <bit>

#include "game/effects/Effect_ScaleFadeDestroy.h"
#include "game/effects/Effect_TimedScaleFade.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipShield.h"

void ShipShieldsController::RegisterProperties()
{
    AddProperty<&ShipShieldsController::m_shieldBtn>("ShieldBtn");
    AddProperty<&ShipShieldsController::m_shieldDirThb>("ShieldDirThb");
    AddProperty<&ShipShieldsController::m_enable2ndAbiStr>("Enable2ndAbiStr");
    AddProperty<&ShipShieldsController::m_disable2ndAbiStr>("Disable2ndAbiStr");
    AddProperty<&ShipShieldsController::m_shieldGrowEffect, kPropPrefab>("ShieldGrowEffect");
    AddProperty<&ShipShieldsController::m_kbShieldBtn>("KbShieldBtn");
    AddProperty<&ShipShieldsController::m_kbShieldDirUp>("KbShieldDirUp");
    AddProperty<&ShipShieldsController::m_kbShieldDirDown>("KbShieldDirDown");
    AddProperty<&ShipShieldsController::m_kbShieldDirLeft>("KbShieldDirLeft");
    AddProperty<&ShipShieldsController::m_kbShieldDirRight>("KbShieldDirRight");
}

TW_REGISTER_COMPONENT(ShipShieldsController);

namespace {

const char* const kShieldNames[ShipShieldsController::kPlayers] = {"ShieldCenterP1", "ShieldCenterP2",
                                                                    "ShieldCenterP3", "ShieldCenterP4"};

}  // namespace

// An index out of range and a shield that no longer resolves both give null, so callers need a
// single check.
ShipShield* ShipShieldsController::Shield(int player) const
{
    return player >= 0 && player < kPlayers ? m_shields[player].Get() : nullptr;
}

void ShipShieldsController::Start()
{
    const Transform* own = GetTransform();
    m_parent = CompHandle<Transform>(own ? own->GetParent() : nullptr);
    m_cameraPivot.Forget();
    Require(m_cameraPivot);

    GameObject* sphere = FindBelow("ShieldSphere");
    if (!sphere)
        ReportMissing("no \"ShieldSphere\" below it");
    m_sphereRenderer = CompHandle<Renderer>(sphere ? sphere->GetComponent<Renderer>() : nullptr);
    m_sphereCollider = CompHandle<Collision3D>(sphere ? sphere->GetComponent<Collision3D>() : nullptr);
    m_sphereEffect = CompHandle<Effect_ScaleFadeDestroy>(
        sphere ? sphere->GetComponent<Effect_ScaleFadeDestroy>() : nullptr);
    // Tested only when the sphere exists, so a missing sphere is reported once and not a second
    // time for its components.
    if (sphere && !(m_sphereRenderer.Get() && m_sphereCollider.Get() && m_sphereEffect.Get()))
        ReportMissing("\"ShieldSphere\" lacks its Renderer, Collision3D or Effect_ScaleFadeDestroy");
    for (int p = 0; p < kPlayers; ++p) {
        ShipShield* shield = FindBelow<ShipShield>(kShieldNames[p]);
        if (!shield)
            ReportMissing(std::string("no ShipShield \"") + kShieldNames[p] + "\" below it");
        m_shields[p] = CompHandle<ShipShield>(shield);
    }

    // The sphere starts hidden and without contacts, in step with m_combinedOn being 0 below.
    if (Renderer* renderer = m_sphereRenderer.Get())
        renderer->SetActive(false);
    if (Collision3D* collider = m_sphereCollider.Get())
        collider->SetActive(false);
    m_occupants = 0;
    m_holders = 0;
    m_combinedOn = 0;
    m_combinedAllowed = 1;
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOccupancyEvent), &ShipShieldsController::OnShipEvent);
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &ShipShieldsController::OnLevelEvent);
}

void ShipShieldsController::Update(float)
{
    FollowCameraHeading();
    if (m_occupants == 0)
        return;
    PadInput();
    KeyboardInput();
}

void ShipShieldsController::FollowCameraHeading()
{
    Transform* own = GetTransform();
    const GameObject* pivotObject = m_cameraPivot.Get();
    const Transform* pivot = pivotObject ? pivotObject->GetTransform() : nullptr;
    if (!own || !pivot)
        return;
    const Transform* parent = m_parent.Get();
    // The angle set is relative to the parent, so the parent's heading is taken off first: a pivot
    // at 1.5 and a parent at 0.5 give 1.0, which adds up to 1.5 again. Pitch and roll are kept.
    const Vector3 mine = own->GetRotation().ToEuler();
    const float parentHeading = parent ? parent->GetRotation().ToEuler().y : 0.0f;
    own->SetEulerAngles(mine.x, pivot->GetRotation().ToEuler().y - parentHeading, mine.z);
    own->MarkDirty();
}

// A shield that is entering, leaving, broken or already raised is left alone, so a press cannot
// cut those states short.
void ShipShieldsController::RaiseIfIdle(ShipShield* shield) const
{
    if (shield && shield->GetState() == ShipShield::kIdle && shield->BrokenTimer() == 0.0f)
        shield->SetState(ShipShield::kRaised);
}

void ShipShieldsController::OnButtonPressed(int player, bool checkHolders)
{
    RaiseIfIdle(Shield(player));
    // The hold is noted even while the combined shield is forbidden. Nothing looks at the mask
    // again when permission returns; the sphere then needs another press.
    m_holders |= 1u << player;
    if (!m_combinedAllowed)
        return;
    if (!checkHolders) {
        // The keyboard player raises the combined shield alone.
        const ShipShield* shield = Shield(player);
        if (shield && shield->CurrentHealth() == 0.0f)
            m_holders &= ~(1u << player);
        else
            SetCombinedShield(true, m_occupants);
        return;
    }
    // Holders 0101 in binary count as 2, which matches two connected pads; with three pads the
    // press raises only the player's own shield.
    if (std::popcount(m_holders) != Input().ConnectedPadCount())
        return;
    bool failed = false;
    // The loop does not stop at the first empty shield, so each one at 0 health loses its hold and
    // has to be pressed for again.
    for (int q = 0; q < kPlayers; ++q) {
        const ShipShield* shield = Shield(q);
        if (shield && shield->CurrentHealth() == 0.0f) {
            m_holders &= ~(1u << q);
            failed = true;
        }
    }
    if (!failed)
        SetCombinedShield(true, m_occupants);
}

// One release drops the sphere for everybody, but the other holders keep their bits: from 11 in
// binary player 1 leaves 01, and pressing again makes it 11 and can raise the sphere once more.
void ShipShieldsController::OnButtonReleased(int player)
{
    m_holders &= ~(1u << player);
    if (m_combinedOn)
        SetCombinedShield(false, m_occupants);
    ShipShield* shield = Shield(player);
    if (shield && shield->GetState() == ShipShield::kRaised)
        shield->SetState(ShipShield::kIdle);
}

void ShipShieldsController::PadInput()
{
    for (int p = 0; p < kPlayers; ++p) {
        if (!(m_occupants & (1u << p)))
            continue;
        if (m_shieldBtn.IsPressed(p))
            OnButtonPressed(p, true);
        else if (m_shieldBtn.IsReleased(p))
            OnButtonReleased(p);
        // Aiming follows the button, so a shield raised in this frame is already turned in the
        // same frame.
        if (ShipShield* shield = Shield(p))
            shield->Aim(m_shieldDirThb.GetAxis(p));
    }
}

void ShipShieldsController::KeyboardInput()
{
    if (!(m_occupants & 1u))
        return;
    if (m_kbShieldBtn.IsPressed(0))
        OnButtonPressed(0, false);
    else if (m_kbShieldBtn.IsReleased(0))
        OnButtonReleased(0);
    // With no key down the stick is zero, which lies in Aim's dead zone, so the pad's aim from the
    // same frame stands.
    AimKeyboardShield();
}

// Opposite keys cancel out. Two neighbouring keys give a diagonal such as (1, 1), which is passed
// on without being scaled to length 1.
void ShipShieldsController::AimKeyboardShield()
{
    Vector2 stick{0.0f, 0.0f};
    if (m_kbShieldDirUp.IsDown(0))
        stick.y += 1.0f;
    if (m_kbShieldDirDown.IsDown(0))
        stick.y -= 1.0f;
    if (m_kbShieldDirLeft.IsDown(0))
        stick.x -= 1.0f;
    if (m_kbShieldDirRight.IsDown(0))
        stick.x += 1.0f;
    if (ShipShield* shield = Shield(0))
        shield->Aim(stick);
}

void ShipShieldsController::OnShipEvent(const EventType& event)
{
    uint32_t next = 0;
    if (!ReadOccupancy(event, kShieldCompartment, next))
        return;
    // Only bits that differ cause a change: going from 0011 to 0110 in binary, player 0 leaves,
    // player 1 is untouched and player 2 enters. The old mask has to stay in place until the loop
    // ends.
    for (int p = 0; p < kPlayers; ++p) {
        const uint32_t bit = 1u << p;
        ShipShield* shield = Shield(p);
        if (!(m_occupants & bit) && (next & bit)) {
            if (shield) {
                shield->m_occupied = 1;
                shield->SetState(ShipShield::kEntering);
            }
        } else if ((m_occupants & bit) && !(next & bit)) {
            m_holders &= ~bit;
            // The new mask is passed, so the leaving player's shield is not told to show again
            // just before it is sent to kLeaving.
            if (m_combinedOn)
                SetCombinedShield(false, next);
            if (shield) {
                shield->m_occupied = 0;
                shield->SetState(ShipShield::kLeaving);
            }
        }
    }
    m_occupants = next;
}

// Only a later button press consults the flag here, so forbidding the combined shield does not
// lower a sphere that is already up. If both properties hold the same name, enabling wins.
void ShipShieldsController::OnLevelEvent(const EventType& event)
{
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    if (!data)
        return;
    // An empty property names no event: an unnamed level event switches nothing.
    if (!m_enable2ndAbiStr.empty() && data->GetName() == m_enable2ndAbiStr)
        m_combinedAllowed = 1;
    else if (!m_disable2ndAbiStr.empty() && data->GetName() == m_disable2ndAbiStr)
        m_combinedAllowed = 0;
}

// Restarts the sphere's one effect for either direction. A start time of -1 leaves that half out
// and 0 starts it at once: going up runs the scaling, coming down runs the alpha change.
void ShipShieldsController::SetCombinedShield(bool on, uint32_t occupants)
{
    m_combinedOn = on ? 1 : 0;
    Renderer* renderer = m_sphereRenderer.Get();
    if (renderer)
        renderer->SetActive(on);
    if (Collision3D* collider = m_sphereCollider.Get())
        collider->SetActive(on);
    Effect_ScaleFadeDestroy* effect = m_sphereEffect.Get();
    if (on) {
        if (effect) {
            if (renderer) {
                // The alpha is put back to its starting value because an earlier drop may have
                // left it lower.
                Color colour = renderer->GetColor();
                colour.a = effect->m_startAlpha;
                renderer->SetColor(colour);
            }
            effect->m_scaleStartTime = 0.0f;
            effect->m_startAlphaTime = -1.0f;
        }
        if (GameObject* grow = Instantiate(m_shieldGrowEffect)) {
            Transform* own = GetTransform();
            if (Transform* placed = grow->GetTransform(); placed && own)
                placed->SetWorldPosition(own->GetWorldPosition() + Vector3{0.0f, kGrowEffectHeight, 0.0f});
            if (Effect_TimedScaleFade* fade = grow->GetComponent<Effect_TimedScaleFade>())
                fade->SetActive(true);
        }
    } else if (effect) {
        effect->m_scaleStartTime = -1.0f;
        effect->m_startAlphaTime = 0.0f;
    }
    if (effect) {
        // Rewinding the clock and applying the starting scale or alpha here keeps the next frame
        // from showing where the previous run ended.
        effect->m_elapsed = 0.0f;
        effect->SetActive(true);
        if (effect->m_scaleStartTime >= 0.0f)
            if (Transform* t = effect->GetTransform())
                t->SetScale(effect->m_startScale);
        if (effect->m_startAlphaTime >= 0.0f && renderer) {
            Color colour = renderer->GetColor();
            colour.a = effect->m_startAlpha;
            renderer->SetColor(colour);
        }
    }
    // Shields of players outside the given mask are not told, which is why the caller chooses the
    // mask.
    for (int p = 0; p < kPlayers; ++p)
        if (occupants & (1u << p))
            if (ShipShield* shield = Shield(p))
                shield->SetCombinedShield(on);
}
