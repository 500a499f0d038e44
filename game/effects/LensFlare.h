#pragma once
// A lens flare of three GUI images ("LensFlareGUI1" to "LensFlareGUI3", each a GUIImageComp below
// its object) drawn while the current camera looks toward the sun. The sun is the object named
// SunName; its forward axis is the direction the sunlight travels (from the sun into the scene).
// Every update, with fs the sun's forward and fc the camera's, d = fs . fc:
// - d < 0 (the camera faces the sun): the sun's screen point p is that of a point just beyond the
//   near plane toward the sun (the camera's position - fs x 1.1 x "NearClipDist"); the images lie
//   on the line from p through the screen centre c, at p, p + (c - p) x DistScale and
//   p + 2 (c - p) x DistScale, each keeping its colour with alpha -d (brighter the more directly
//   the camera faces the sun);
// - otherwise every image is coloured (1, 1, 1, 0), hidden, and left where it was.
// With the default DistScale of 0.5 the third image sits at the screen centre. Without a current
// camera or a sun nothing is done; a missing image is skipped.
#include <array>
#include <string>

#include "game/Gameplay.h"

class LensFlare : public GameComponent<LensFlare, "LensFlare"> {
public:
    static constexpr int kImages = 3;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    std::string m_sunName;
    float m_distScale = 0.5f;

private:
    std::array<CompHandle<GUIImageComp>, kImages> m_images;
    CompHandle<Transform> m_sun;
};
