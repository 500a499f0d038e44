/*
 * Runs a transition as a small state machine: m_step points to the function of the current phase,
 * and Update calls it until it is null. A cover goes from StepCover to StepLoadIcon, while a
 * reveal is StepReveal alone; both end in the completion action. Start builds the slices before it
 * may play, since the phases only move what m_slices and m_geometry hold. All phases share the
 * clock m_currentDuration, so each sets it back to 0 as it ends.
 */
#include "game/menus/PelkoTransitScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GUIScreen.h"
#include "game/common/PropertyBounds.h"

namespace {

constexpr double kDegreesToRadians = 0.01745329238474369;

}  // namespace

void PelkoTransitScreen::RegisterProperties()
{
    AddProperty<&PelkoTransitScreen::m_sliceCount>("Slices");
    AddProperty<&PelkoTransitScreen::m_distance>("Distance");
    AddProperty<&PelkoTransitScreen::m_scale>("Scale");
    AddProperty<&PelkoTransitScreen::m_imageName>("ImageName");
    AddProperty<&PelkoTransitScreen::m_zOrder>("ZOrder");
    AddProperty<&PelkoTransitScreen::m_transitSpeed>("TransitSpeed");
    AddProperty<&PelkoTransitScreen::m_currentDuration>("CurrentDuration");
    AddProperty<&PelkoTransitScreen::m_enterDuration>("EnterDuration");
    AddProperty<&PelkoTransitScreen::m_exitDuration>("ExitDuration");
    AddProperty<&PelkoTransitScreen::m_loadIconDuration>("LoadIconDuration");
    AddProperty<&PelkoTransitScreen::m_playOnAwake>("PlayOnAwake");
    AddProperty<&PelkoTransitScreen::m_exitOnAwake>("ExitOnAwake");
}

TW_REGISTER_COMPONENT(PelkoTransitScreen);

void PelkoTransitScreen::Start()
{
    BuildSlices();
    if (m_playOnAwake)
        Play(m_exitOnAwake);
}

void PelkoTransitScreen::BuildSlices()
{
    m_sliceCount = bounds::AtMost(*this, "Slices", m_sliceCount, kMaxSlices);
    m_loadIcon = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("LoadOverlay"));
    // The slices are placed in back-buffer pixels; their sizes and travel scale with the screen.
    const Vector2 screen = GUIScreenSize();
    const Vector2 centre{screen.x * 0.5f, screen.y * 0.5f};
    const Vector2 design = GUIDesignScale();
    // One factor serves both axes, which keeps the slices' proportions: design scales of 1.5 and 2
    // make size and distance twice as large.
    const float grow = std::max(design.x, design.y);
    const Vector2 size = m_scale * grow;
    const float distance = m_distance * grow;
    // 32 slices stand 11.25 degrees apart. With a count of 0 the loop below does not run, so the
    // quotient is never used.
    const float stepAngle = 360.0f / static_cast<float>(m_sliceCount);
    float angle = 0.0f;
    for (uint32_t i = 0; i < m_sliceCount; ++i, angle += stepAngle) {
        GameObject* object = CreateObjectAtPosition(Vector3{}, "GameObject").Resolve();
        // A failure ends the ring early, but the slices already built stay usable.
        if (!object || object->GetComponent<GUIImageComp>())
            break;
        GUIImageComp* slice = object->AddComponent<GUIImageComp>();
        if (!slice)
            break;
        const float rad = angle / 180.0f * kPi;
        slice->SetPixelOffset(centre);
        // Offsets grow downwards on the screen while rotations turn counter-clockwise: the
        // slice's angle, turned the screen's way, lays it along its own direction of travel.
        if (GUIDisplayElem* element = slice->DisplayElement())
            element->SetRotation(-static_cast<float>(angle * kDegreesToRadians));
        slice->SetScale(Vector2{0.0f, 0.0f});
        slice->SetPixelScale(size);
        slice->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
        slice->SetTexture(m_imageName);
        slice->SetZOrder(m_zOrder);
        slice->SetActive(true);
        m_slices.emplace_back(slice);
        // Pushed together with the handle, so that one index serves both vectors. Slice 8 of 32
        // lies at 90 degrees: its dx is about 0 and its dy is the whole distance, straight down.
        m_geometry.push_back({centre.x, centre.y, std::cos(rad) * distance, std::sin(rad) * distance});
        if (Transform* transform = object->GetTransform())
            transform->SetParentHandle(ObjectHandle(GetGameObject()));
    }
}

void PelkoTransitScreen::Update(float dt)
{
    if (m_step)
        (this->*m_step)(dt);
}

void PelkoTransitScreen::Play(bool cover)
{
    GUIImageComp* icon = m_loadIcon.Get();
    if (icon)
        icon->SetActive(false);
    if (cover) {
        if (icon)
            icon->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
        m_step = &PelkoTransitScreen::StepCover;
    } else {
        m_step = &PelkoTransitScreen::StepReveal;
    }
    // Progress starts from 0 even when this call replaces a phase that was half done.
    m_currentDuration = 0.0f;
}

float PelkoTransitScreen::Advance(float dt, float duration)
{
    // At a speed of 2, a frame of 0.05 s adds 0.1, which is a twentieth of a 2 s phase.
    m_currentDuration += m_transitSpeed * dt;
    return m_transitSpeed > 0.0f ? Progress(m_currentDuration, duration) : 1.0f;
}

void PelkoTransitScreen::PlaceSlices(float f) const
{
    for (size_t i = 0; i < m_slices.size(); ++i)
        if (GUIImageComp* slice = m_slices[i].Get()) {
            const SliceGeometry& g = m_geometry[i];
            slice->SetPixelOffset(Vector2{g.x + g.dx * f, g.y + g.dy * f});
        }
}

void PelkoTransitScreen::StepCover(float dt)
{
    // The factor runs backwards from 1 (outer position) to 0 (centre): 0.5 s into a 2 s cover it
    // is 0.75. The exact test below relies on Progress ending at exactly 1.
    const float r = 1.0f - Advance(dt, m_enterDuration);
    PlaceSlices(r);
    if (r == 0.0f) {
        m_currentDuration = 0.0f;
        if (GUIImageComp* icon = m_loadIcon.Get())
            icon->SetActive(true);
        m_step = &PelkoTransitScreen::StepLoadIcon;
    }
}

void PelkoTransitScreen::StepLoadIcon(float dt)
{
    m_currentDuration += m_transitSpeed * dt;
    if (m_loadIconDuration <= m_currentDuration || m_transitSpeed <= 0.0f) {
        m_currentDuration = 0.0f;
        // Cleared before the completion action runs, so that a Play called from it keeps the step
        // it sets.
        m_step = nullptr;
        RunCompletion();
    }
}

void PelkoTransitScreen::StepReveal(float dt)
{
    const float k = Advance(dt, m_exitDuration);
    PlaceSlices(k);
    if (k == 1.0f) {
        m_currentDuration = 0.0f;
        m_step = nullptr;
        RunCompletion();
    }
}
