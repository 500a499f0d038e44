/*
 * Start finds the flare images and the sun, and Update lays the images on the line from the sun's
 * screen position toward the middle of the screen. Only the sun's forward direction is used, not
 * its position, as for a light infinitely far away. The images fade with the angle between view
 * and light.
 */
#include "game/effects/LensFlare.h"

void LensFlare::RegisterProperties()
{
    AddProperty<&LensFlare::m_sunName>("SunName");
    AddProperty<&LensFlare::m_distScale>("DistScale");
}

TW_REGISTER_COMPONENT(LensFlare);

void LensFlare::Start()
{
    static constexpr const char* kNames[kImages] = {"LensFlareGUI1", "LensFlareGUI2", "LensFlareGUI3"};
    for (int i = 0; i < kImages; ++i) {
        GUIImageComp* image = FindBelow<GUIImageComp>(kNames[i]);
        if (!image)
            ReportMissing("no GUIImageComp named \"" + std::string(kNames[i]) + "\" below it");
        m_images[static_cast<std::size_t>(i)] = CompHandle<GUIImageComp>(image);
    }
    const GameObject* sun = m_sunName.empty() ? nullptr : FindObject(m_sunName.c_str());
    if (!sun)
        ReportMissing(MissingObjectText(m_sunName));
    m_sun = CompHandle<Transform>(sun ? sun->GetTransform() : nullptr);
}

void LensFlare::Update(float)
{
    CameraSystem* cameras = Cameras();
    Camera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    Transform* eye = camera ? camera->GetTransform() : nullptr;
    const Transform* sun = m_sun.Get();
    if (!eye || !sun)
        return;
    const Vector3 fs = sun->GetForward();
    // Negative when the camera looks against the light, that is, toward the sun; at 0 or more the
    // images are hidden through their alpha.
    const float d = Vector3::Dot(fs, eye->GetForward());
    if (d >= 0.0f) {
        for (const auto& handle : m_images)
            if (GUIImageComp* image = handle.Get())
                image->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
        return;
    }
    // A point a short way from the eye against the light stands in for the sun, as only its
    // direction matters for the projection.
    const Vector3 towardSun = eye->GetWorldPosition() - fs * (camera->GetNearClip() * 1.1f);
    const Vector3 screen = camera->WorldToScreen(towardSun);
    const Vector2 p{screen.x, screen.y};
    // With p.x = 0.9 and a DistScale of 0.5 the step is -0.2, so images 0, 1 and 2 sit at x = 0.9,
    // 0.7 and 0.5.
    const Vector2 step{(0.5f - p.x) * m_distScale, (0.5f - p.y) * m_distScale};
    for (int i = 0; i < kImages; ++i) {
        GUIImageComp* image = m_images[static_cast<std::size_t>(i)].Get();
        if (!image)
            continue;
        const float k = static_cast<float>(i);
        image->SetPosition({p.x + step.x * k, p.y + step.y * k});
        Color colour = image->GetColor();
        // For unit forward vectors this runs from just above 0 at the side to 1 when looking
        // straight at the sun.
        colour.a = -d;
        image->SetColor(colour);
    }
}
