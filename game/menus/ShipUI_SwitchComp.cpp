/*
 * Runs a badge's station show as a small state machine and keeps its number, plate and icons in
 * step with whether the player is aboard. Start gathers the child widgets and their home
 * positions, then SelectStation resets the icons and enters kAppearing; Update advances that to
 * kGathering and on to kAtRest. What is active and how it is drawn are kept apart: SetImagesActive
 * combines m_visible with m_occupied, while the show writes only colours, positions and scales, so
 * it can run on while hidden.
 */
#include "game/menus/ShipUI_SwitchComp.h"

#include <string>

#include "game/menus/MenuNavigation.h"

#include "game/ship/ShipCore.h"

namespace {

// In station index order, which m_icons, m_home and m_offset share.
constexpr const char* kStationNames[ShipUI_SwitchComp::kStations] = {"Capt", "Cannon", "Shield", "Camera"};

// The number of an empty slot keeps a third of its colour.
constexpr float kEmptyNumberShade = 0.35f;
// Plates behind a number: pale behind a dark colour, dark behind a light one.
constexpr Color kPalePlate{0.93f, 0.91f, 0.86f, 0.9f};
constexpr Color kDarkPlate{0.03f, 0.06f, 0.14f, 0.85f};
constexpr float kLightColour = 0.35f;  // relative luminance from which a colour counts as light

// Rec. 709 weights: full red gives 0.2126 and counts as dark, full green gives 0.7152 and counts
// as light.
float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

void ShipUI_SwitchComp::RegisterProperties()
{
    AddProperty<&ShipUI_SwitchComp::m_fadeSpeed>("FadeSpeed");
    AddProperty<&ShipUI_SwitchComp::m_moveSpeed>("MoveSpeed");
    AddProperty<&ShipUI_SwitchComp::m_scaleCoeff>("ScaleCoeff");
    AddProperty<&ShipUI_SwitchComp::m_onIdle>("OnIdle");
    AddProperty<&ShipUI_SwitchComp::m_onPlay>("OnPlay");
    AddProperty<&ShipUI_SwitchComp::m_playerId>("PlayerID");
}

TW_REGISTER_COMPONENT(ShipUI_SwitchComp);

void ShipUI_SwitchComp::Start()
{
    m_visible = true;
    if (GUIImageComp* badge = GetComponent<GUIImageComp>())
        m_centre = badge->GetPosition();
    for (int i = 0; i < kStations; ++i)
        m_icons[i] = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>(kStationNames[i]));
    // The first icon's scale serves as the resting size of all four.
    if (GUIImageComp* first = m_icons[0].Get())
        m_baseSize = first->GetScale();
    m_overlay = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("Overlay"));
    m_glow = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("Glow"));
    m_pressGlow = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("PressGlow"));
    if (GUIImageComp* pressGlow = m_pressGlow.Get())
        pressGlow->SetActive(false);
    m_number = CompHandle<GUITextComp>(FindBelow<GUITextComp>("Number"));
    m_numberPlate = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("NumberPlate"));
    if (GUITextComp* number = m_number.Get())
        number->SetText("P" + std::to_string(m_playerId + 1));
    ColourNumber();
    for (int i = 0; i < kStations; ++i) {
        GUIImageComp* icon = m_icons[i].Get();
        // A missing icon takes the centre as its home, which makes its offset zero.
        m_home[i] = icon ? icon->GetPosition() : m_centre;
        m_offset[i] = m_centre - m_home[i];
    }
    m_state = kAtRest;
    m_fade = 0.0f;
    // Comes after the reads above because it moves and rescales the icons, whose starting
    // positions and size must be recorded first. It also replaces the resting state just set with
    // kAppearing.
    SelectStation(0);
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_START), &ShipUI_SwitchComp::OnLevelEvent);
}

void ShipUI_SwitchComp::SetAlpha(const CompHandle<GUIImageComp>& image, float alpha) const
{
    // Writes white with the given alpha, so a tint on the image is lost.
    if (GUIImageComp* i = image.Get())
        i->SetColor(Color{1.0f, 1.0f, 1.0f, alpha});
}

void ShipUI_SwitchComp::SelectStation(int station)
{
    if (station < 0 || station >= kStations)
        return;
    m_fade = 0.0f;
    m_state = kAppearing;
    m_chosen = station;
    // Each icon goes back to its home and base size, since an earlier show may have left it at the
    // centre or on the way there.
    for (int i = 0; i < kStations; ++i) {
        if (GUIImageComp* icon = m_icons[i].Get()) {
            icon->SetColor(Color{1.0f, 1.0f, 1.0f, 0.0f});
            icon->SetPosition(m_home[i]);
            icon->SetScale(m_baseSize);
        }
    }
    const Vector2 enlarged = m_baseSize * m_scaleCoeff;
    if (GUIImageComp* icon = m_icons[m_chosen].Get())
        icon->SetScale(enlarged);
    // Size lost per second while gathering. With a base of 100, a ScaleCoeff of 1.2 and a
    // MoveSpeed of 2 it is 40, which over the half second of the slide takes off the extra 20.
    m_sizeVelocity = (enlarged - m_baseSize) * m_moveSpeed;
    SetAlpha(m_overlay, 0.0f);
    SetAlpha(m_glow, 0.0f);
    if (GUIImageComp* glow = m_glow.Get()) {
        glow->SetPosition(m_home[m_chosen]);
        glow->SetScale(enlarged);
    }
}

void ShipUI_SwitchComp::SetOccupied(bool occupied)
{
    m_occupied = occupied;
    // Passing m_visible keeps the icons of a slot filled during a cinematic hidden until OnIdle.
    SetImagesActive(m_visible);
    ColourNumber();
}

void ShipUI_SwitchComp::ColourNumber() const
{
    const Color marker = ShipCore::MarkerColour(m_playerId);
    const float shade = m_occupied ? 1.0f : kEmptyNumberShade;
    if (GUITextComp* number = m_number.Get())
        number->SetColor(Color{marker.r * shade, marker.g * shade, marker.b * shade, 1.0f});
    if (GUIImageComp* plate = m_numberPlate.Get()) {
        // Judged on the undimmed marker colour, so the plate keeps its tint when the slot empties
        // and only its alpha is halved.
        Color tint = Luminance(marker) >= kLightColour ? kDarkPlate : kPalePlate;
        if (!m_occupied)
            tint.a *= 0.5f;
        plate->SetColor(tint);
    }
}

void ShipUI_SwitchComp::SetImagesActive(bool visible) const
{
    // The number shows whenever the badge does; the station show only for a player aboard.
    menu::Show(m_number, visible);
    menu::Show(m_numberPlate, visible);
    // PressGlow is not handled here because Update works out its state each frame.
    const bool on = visible && m_occupied;
    for (const auto& icon : m_icons)
        if (GUIImageComp* i = icon.Get())
            i->SetActive(on);
    if (GUIImageComp* overlay = m_overlay.Get())
        overlay->SetActive(on);
    if (GUIImageComp* glow = m_glow.Get())
        glow->SetActive(on);
}

void ShipUI_SwitchComp::OnLevelEvent(const EventType& event)
{
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    if (!data || event.GetId() != LEVEL_EVENT_START)
        return;
    if (data->GetName() == m_onIdle) {
        m_visible = true;
        SetImagesActive(true);
    } else if (data->GetName() == m_onPlay) {
        m_visible = false;
        SetImagesActive(false);
    }
}

void ShipUI_SwitchComp::Update(float dt)
{
    if (GUIImageComp* pressGlow = m_pressGlow.Get())
        pressGlow->SetActive(m_visible && m_occupied && m_pressButton.IsDown(m_playerId));

    if (m_state == kAppearing) {
        // At a FadeSpeed of 2 the fade takes half a second; the clamp below makes its last step
        // end on exactly full alpha.
        m_fade += m_fadeSpeed * dt;
        if (m_fade >= 1.0f)
            m_fade = 1.0f;
        // The others stop at half alpha, the value their fade-out in kGathering starts from.
        for (int i = 0; i < kStations; ++i)
            SetAlpha(m_icons[i], i == m_chosen ? m_fade : m_fade * 0.5f);
        SetAlpha(m_overlay, m_fade);
        SetAlpha(m_glow, m_fade);
        if (m_fade >= 1.0f) {
            m_state = kGathering;
            m_time = 0.0f;
            // A MoveSpeed of 0 or less would never gather; such a switcher settles at once.
            m_totalTime = m_moveSpeed > 0.0f ? 1.0f / m_moveSpeed : 0.0f;
        }
    } else if (m_state == kGathering) {
        m_time += dt;
        for (int i = 0; i < kStations; ++i) {
            GUIImageComp* icon = m_icons[i].Get();
            if (!icon)
                continue;
            if (i != m_chosen)
                icon->SetColor(Color{1.0f, 1.0f, 1.0f, 0.5f - m_time * 0.5f * m_moveSpeed});
            // The product is the share of the way covered: at a MoveSpeed of 2, after 0.25
            // seconds, it is 0.5 and the icon is halfway to the centre.
            icon->SetPosition(m_home[i] + m_offset[i] * (m_time * m_moveSpeed));
        }
        // Counted back from the end: the time left times the rate is what remains of the
        // enlargement.
        const Vector2 size = m_baseSize + m_sizeVelocity * (m_totalTime - m_time);
        if (GUIImageComp* icon = m_icons[m_chosen].Get()) {
            icon->SetScale(size);
            if (GUIImageComp* glow = m_glow.Get()) {
                glow->SetScale(size);
                // Read after the loop has moved the icon, so the glow sits on it in the same
                // frame.
                glow->SetPosition(icon->GetPosition());
            }
        }
        const float frame = 1.0f - m_time * m_moveSpeed;
        SetAlpha(m_glow, frame);
        SetAlpha(m_overlay, frame);
        // The last step can overshoot the total time, so the icons get their exact final size,
        // place and alpha here instead of keeping the computed ones.
        if (m_time >= m_totalTime) {
            for (int i = 0; i < kStations; ++i) {
                GUIImageComp* icon = m_icons[i].Get();
                if (!icon)
                    continue;
                if (i == m_chosen) {
                    icon->SetScale(m_baseSize);
                    icon->SetPosition(m_centre);
                } else {
                    icon->SetColor(Color{1.0f, 1.0f, 1.0f, 0.0f});
                }
            }
            SetAlpha(m_overlay, 0.0f);
            m_state = kAtRest;
        }
    }
}
