#pragma once
// The sliced transit screen: a ring of Slices long thin images (ImageName, Scale, ZOrder)
// around the centre of the screen, built at Start as child objects of this one, each on its own
// angle (360 / Slices degrees apart, the first along +x, the next turning towards +y, that is
// downwards on the screen), laid along that angle. Start leaves every slice at the centre, hiding
// the scene.
//
// Scale and Distance are design pixels (GUIScreen.h), taken larger by the larger of the screen's
// two design scales, so that a ring that covers a 1280 x 720 screen covers any screen and moves
// the same way on it.
//
// Play(true) covers: the slices move in along their angles from Distance out to the centre
// over EnterDuration, then the image "LoadOverlay" under this object shows for LoadIconDuration
// and the completion action runs (the icon stays shown). Play(false) reveals: the slices move out
// from the centre to Distance over ExitDuration, then the completion action runs. TransitSpeed
// scales the frame time of every phase; a phase of no length, or a speed of 0 or less, ends at
// once. A Play replaces a running transition, the slices jumping to its formula's positions.
// PlayOnAwake starts one at Start: the cover when ExitOnAwake is set, else the reveal.
//
// A screen that must move while the game is paused sits on an object with "Pausable" 0.
#include <cstdint>
#include <string>
#include <vector>

#include "game/menus/TransitScreen.h"

class PelkoTransitScreen : public GameComponent<PelkoTransitScreen, "PelkoTransitScreen", TransitScreen> {
public:
    // One slice's place: the centre it starts from and its move vector to the outer position.
    struct SliceGeometry {
        float x, y, dx, dy;
    };

    // The most slices a ring is built with (one a degree); a scene asking for more gets this many,
    // with one stderr line.
    static constexpr uint32_t kMaxSlices = 360;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    void Play(bool cover);
    // Whether a phase is running, and which.
    bool Covering() const { return m_step == &PelkoTransitScreen::StepCover; }
    bool ShowingLoadIcon() const { return m_step == &PelkoTransitScreen::StepLoadIcon; }
    bool Revealing() const { return m_step == &PelkoTransitScreen::StepReveal; }
    bool Idle() const { return m_step == nullptr; }

    const std::vector<CompHandle<GUIImageComp>>& Slices() const { return m_slices; }
    const std::vector<SliceGeometry>& Geometry() const { return m_geometry; }

    uint32_t m_sliceCount = 32;
    float m_distance = 2.0f;
    Vector2 m_scale{2.0f, 0.5f};
    std::string m_imageName = "blackpixel.png";
    int32_t m_zOrder = 100;
    float m_transitSpeed = 1.0f;
    float m_currentDuration = 0.0f;
    float m_enterDuration = 2.0f;
    float m_exitDuration = 2.0f;
    float m_loadIconDuration = 1.0f;
    bool m_playOnAwake = false;
    bool m_exitOnAwake = false;

private:
    using Step = void (PelkoTransitScreen::*)(float);

    void BuildSlices();
    void StepCover(float dt);
    void StepLoadIcon(float dt);
    void StepReveal(float dt);
    // Every slice at its start plus its move vector times f.
    void PlaceSlices(float f) const;
    // Adds the scaled frame time to CurrentDuration; the progress over duration (1 when the
    // speed is 0 or less).
    float Advance(float dt, float duration);

    Step m_step = nullptr;
    std::vector<CompHandle<GUIImageComp>> m_slices;
    std::vector<SliceGeometry> m_geometry;
    CompHandle<GUIImageComp> m_loadIcon;
};
