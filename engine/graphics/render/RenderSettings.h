#pragma once
// The "RenderSettings" section of a scene: the lighting, clear colour and shadows the render
// system applies (ApplySceneRenderSettings), the sky map the sky dome loads and the sky light the
// light system takes, as the last scene read gave them. Older scenes (versions 1 to 3) carry it as
// their fixed block. Its keys share one set of scratch values (SceneSettings.h): an absent key of
// the sky takes what the render keys before it left, so they are one section.
#include <cstdint>
#include <string>

#include "engine/core/Maths.h"
#include "engine/core/SceneSettings.h"

// The render settings a scene gave, as read; the graphics side applies them. Texture names are
// plain names under Assets\Textures\, not loaded here.
struct SceneRenderSettings {
    bool present = false;      // the scene had a "RenderSettings" section or a positional block
    bool hasSpecular = false;  // specular intensity and exponent were given (version 4 only)
    bool hasSkyLight = false;  // the sky light fields were given (version 4, and version 2 and 3)

    Color ambientLight{};
    Color depthColor{};        // the clear colour; alpha always 0
    float specularIntensity = 1.0f;
    float specularExponent = 64.0f;
    // Loaded as a cube map; empty means no sky map (texture id -1), as does a failed load.
    std::string skymapTexture;
    float shadowDistance = 64.0f;  // 1 to 2000
    uint32_t shadowResolution = 0;
    std::string skyLightTexture;   // given to the sky light as it is, even when empty
    Vector2 skylightSize{1.0f, 1.0f};         // each component at least 1
    Vector2 skylightSizeInverse{1.0f, 1.0f};  // 1 / size, per component
    Vector2 skylightScroll{};
    Color skylightColor{};
};

// The render settings of the last scene read (reset before every scene file).
const SceneRenderSettings& LastSceneRenderSettings();

// The section for the scene reader's list (InstallLoaders adds it).
SceneSettingsSection RenderSettingsSection();
