#pragma once
// The sea: one animated water plane at height y = 0. The water surface keeps the wave, texture
// scroll, foam and colour settings a scene's "WaterSettings" block gives, advances the waves and
// the scrolls every frame and writes them into the graphics device's water constants, sets up the
// mirrored camera of the reflection pass, draws the water grid laid over the part of the plane the
// camera sees, and answers gameplay's questions about the height of the sea at a point.
//
// The wave field (WaterAnimVtx draws the same surface, see shaders/Water.glsl): with
// c(v) = (cos(v) + 1) / 2,
//   h(x, z) = waveHeight1 c(f1.x x + p1.x)^2.5 c(f1.y z + p1.y)^2.5
//           + waveHeight2 cos(f2.x x + p2.x) cos(f2.y z + p2.y).
// Wave 1 is a field of rounded crests between 0 and waveHeight1; wave 2 swings between
// -waveHeight2 and waveHeight2.
//
// Frame use (the engine's order): SetDefaults at level start, ApplySettings with the scene's
// record, Update(dt) once per running frame, PrepareReflectionView before the reflection pass,
// Draw in the main pass after the opaque queues. ReleaseLevelTextures at level unload.
// Main thread only.
#include <cstdint>

#include "engine/core/Maths.h"

struct CameraView;
struct SceneWaterSettings;

// The grid projector of one frame: its axes, its point and the water matrix that lays the grid
// (points (x, 0, z), x and z in -0.5..0.5) onto the plane y = 0 as homogeneous points.
struct WaterGridProjection {
    Vector3 right;
    Vector3 up;
    Vector3 forward;
    Vector3 point;
    Matrix4x4 matrix;
};

class WaterSurface {
public:
    // The engine's water surface; null when there is no engine.
    static WaterSurface* Instance();
    static void SetInstance(WaterSurface* instance);
    static constexpr float kReflectionExtraFieldOfView = 0.2f;  // radians
    static constexpr float kProjectorBackOff = 20.0f;
    static constexpr float kGridWidening = 1.3f;

    WaterSurface();

    // Level start, before the scene is read: the defaults below, and their copies in the water
    // constants.
    void SetDefaults();
    // The scene's "WaterSettings" record (nothing when the scene had none): waves and normal maps
    // always, the other values where their key was given. Textures load as 2-D textures: a normal
    // map that does not load keeps the one before; a diffuse or foam texture that does not load,
    // or an empty name, gives id 0 (the level's fallback texture).
    void ApplySettings(const SceneWaterSettings& settings);
    // Once per running frame; nothing while paused. Scrolls the normal maps, the diffuse, foam and
    // foam-mask textures (offsets kept in [0, 1)), moves the wave phases (kept in [0, 2 pi)), writes
    // the water constants and binds the two normal maps.
    void Update(float dt);
    // The reflection camera: the current camera mirrored in the water plane (position and axes
    // with y negated), seeing 0.2 radian more; objects under the water are cut away by its near
    // plane. Begins the reflection pass.
    void PrepareReflectionView();
    // The water grid for the current camera, drawn with the WaterAnim programs (nothing when the
    // water is not enabled).
    void Draw();

    // The height of the wave field at a world point, from the current phases (also while the
    // water is not drawn or paused).
    float GetWaveHeight(float x, float z) const;
    // The scatter colours with their copies in the water constants (the lightning effect).
    void SetScatterMin(const Color& colour);
    void SetScatterMax(const Color& colour);
    // Level unload: the normal-map texture ids become -1.
    void ReleaseLevelTextures();
    void SetPaused(bool on) { paused = on ? 1 : 0; }
    bool IsPaused() const { return paused != 0; }

    // Where the grid goes for a camera view and display aspect (see Draw); minHeight is the lowest
    // height of the projector point.
    static WaterGridProjection ProjectGrid(const CameraView& view, float aspect, float minHeight);
    // Writes every water constant (waves, normal layers, colours, foam) into the graphics device's
    // copies; nothing without a device.
    void WriteConstants() const;

    // ---- settings and state (defaults after SetDefaults) ---------------------------------------
    float waveHeight1 = 0.3f;           // "WaveHeight_1"
    float waveHeight2 = 1.2f;           // "WaveHeight_2"
    Vector2 waveFreq1{0.05f, 0.02f};    // "WaveFreq_1": radians per world unit along x and z
    Vector2 waveFreq2{0.5f, 0.2f};      // "WaveFreq_2"
    Vector2 wavePhase1;                 // phases along x and z, in [0, 2 pi)
    Vector2 wavePhase2;
    Vector2 waveVel1;                   // "WaveVel_1": phase change per second
    Vector2 waveVel2;                   // "WaveVel_2"
    Vector2 normOffset1;                // texture offsets of the normal maps, in [0, 1)
    Vector2 normOffset2;
    Vector2 normVel1;                   // "NormVel_1": offset change per second
    Vector2 normVel2;                   // "NormVel_2"
    float normWeight1 = 0.5f;           // "NormWeight_1": strength of the layer
    float normWeight2 = 0.5f;           // "NormWeight_2"
    float normScale1 = 5.0f;            // "NormScale_1": world units one tile of the map covers
    float normScale2 = 5.0f;            // "NormScale_2"
    int32_t normTexture1 = 0;           // "NormTexture_1": pixel slot 6
    int32_t normTexture2 = 0;           // "NormTexture_2": pixel slot 7
    uint8_t waterEnabled = 0;           // "WaterEnabled": the water is drawn only when set
    float minProjectorHeight = 1.0f;    // lowest height of the grid projector
    float projLeeway = 0.125f;          // "ProjLeeway": stored
    float heightFalloff = 0.0f;         // "HeightFalloff": how fast the small ripples fade with distance
    float noFalloffRange = 0.0f;        // "NoFalloffRange": stored
    float diffuseScale = 0.2f;          // "DiffuseScale": diffuse tiles per world unit
    int32_t diffuseTexture = 0;         // "DiffuseTexture": pixel slot 0
    Vector2 diffuseVel;                 // "DiffuseVelocity"
    Vector2 diffuseOffset;              // in [0, 1)
    int32_t foamTexture = 0;            // "FoamTexture_1": pixel slot 8 (foam colour, pattern in alpha)
    float foamMinHeight = 1.05f;        // "FoamMinHeight_1": wave height where foam begins
    float foamMaxHeight = 1.3f;         // "FoamMaxHeight_1": wave height of full foam
    Vector2 foamVel;                    // "FoamVelocity_1"
    Vector2 foamOffset;                 // in [0, 1)
    float foamScale = 0.2f;             // "FoamScale_1": foam tiles per world unit
    Vector2 foamMaskVel;                // "FoamMaskVelocity_1"
    Vector2 foamMaskOffset;             // in [0, 1)
    float foamMaskScale = 0.0f;         // "FoamMaskScale_1": mask tiles per world unit (0: no mask)
    Color scatterMin{0.46f, 0.86f, 0.89f, 1.0f};  // "ScatterMin": the lit, shallow tone of the crests
    Color scatterMax{0.11f, 0.32f, 0.52f, 1.0f};  // "ScatterMax": the deep tone of the troughs
    float specularPower = 64.0f;        // "SpecularPower": sharpness of the sun's glint
    float reflectIntensity = 0.5f;      // "ReflectIntensity": strength of the reflection
    uint8_t paused = 0;                 // set while the engine is paused
};

