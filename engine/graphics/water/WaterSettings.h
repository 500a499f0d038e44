#pragma once
// The "WaterSettings" section of a version-4 scene: waves, normal maps, colours and foam of the
// water surface (WaterSurface::ApplySettings), as the last scene read gave them.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Maths.h"
#include "engine/core/SceneSettings.h"

struct SceneWaterWave {
    float height = 0.0f;
    Vector2 frequency{};
    Vector2 velocity{};
};

struct SceneWaterNormalMap {
    // Loaded as the normal map when not empty; empty (or a failed load) keeps the current one.
    std::string texture;
    Vector2 velocity{};
    float weight = 0.0f;
    float scale = 0.0f;
};

// The water settings a version-4 scene gave. Waves and normal maps are always set when the section
// is present; the other fields only when their key was present (empty optionals change nothing).
// Texture names are plain 2-D textures under Assets\Textures\; an empty name or a failed load of
// the diffuse or foam texture gives no texture (id 0).
struct SceneWaterSettings {
    bool present = false;  // the scene had a "WaterSettings" section

    SceneWaterWave waves[2];
    SceneWaterNormalMap normalMaps[2];

    std::optional<bool> waterEnabled;
    std::optional<std::string> diffuseTexture;
    std::optional<Vector2> diffuseVelocity;
    std::optional<float> diffuseScale;
    std::optional<float> projLeeway;
    std::optional<float> noFalloffRange;
    std::optional<float> heightFalloff;
    // Also the graphics device's water constants, as are the fields marked (*) below.
    std::optional<Color> scatterMin;
    std::optional<Color> scatterMax;
    std::optional<float> specularPower;      // (*)
    std::optional<std::string> foamTexture;
    std::optional<float> foamMinHeight;      // (*)
    std::optional<float> foamMaxHeight;      // (*)
    std::optional<Vector2> foamVelocity;
    std::optional<float> foamScale;          // (*)
    std::optional<Vector2> foamMaskVelocity;
    std::optional<float> foamMaskScale;      // (*)
    std::optional<float> reflectIntensity;   // (*)
};

// The water settings of the last scene read (reset before every scene file).
const SceneWaterSettings& LastSceneWaterSettings();

// The section for the scene reader's list (InstallLoaders adds it).
SceneSettingsSection WaterSettingsSection();
