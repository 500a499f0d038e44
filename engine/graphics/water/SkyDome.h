#pragma once
// The sky: a sphere drawn around the camera at the far plane with a cube-map texture, in the
// reflection pass and in the main pass (after the water). It draws where nothing nearer was
// drawn (depth test less-or-equal at depth 1), on both of its faces. Without a sky map it draws
// nothing and the back buffer keeps the scene's depth colour.
//
// Level start: StartLevel (the built-in "Sphere" in the sky's vertex format, blend state 0,
// depth-stencil state 2), then ApplySettings with the scene's render settings ("SkymapTexture",
// loaded as a cube map). Level unload: ResetLevel (no sky map). Main thread only.
#include <cstdint>
#include <string_view>

#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/models/Model.h"

struct SceneRenderSettings;

class SkyDome {
public:
    // The engine's sky dome; null when there is no engine.
    static SkyDome* Instance();
    static void SetInstance(SkyDome* instance);
    SkyDome();

    void StartLevel();
    // The scene's sky map: a non-empty name is loaded as a cube map, an empty name or a failed
    // load gives no sky. A scene without render settings changes nothing.
    void ApplySettings(const SceneRenderSettings& settings);
    // Loads name as the sky map; false (no sky) when it is empty or does not load.
    bool LoadSkyMap(std::string_view name);
    void ResetLevel();
    // The sphere into pass 3 and drawn at once (rasterizer state 2), pass 3's queues emptied,
    // depth-stencil state 0 after. Nothing without a sky map.
    void Draw();

    int32_t SkyTexture() const { return material.texture1; }

    Material material;  // texture1: the sky cube map (-1 none); shader type Skymap
    MeshHandle mesh;
    Matrix4x4 world;    // the identity
};

