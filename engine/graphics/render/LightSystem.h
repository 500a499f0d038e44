#pragma once
// The light system (system-table row 6): the pool of lights and the sky light.
//
// Update, once per running frame after the cameras, hands every in-use and Active light with a
// Transform to the graphics manager's light lists in pool order (UploadLights then keeps the
// first 2 directional, 8 point and 4 spot lights and drops the rest for the frame; a
// shadow-casting directional light always goes first, so with several of them the one with the
// highest pool index is the shadow light).
//
// The sky light is a tiled texture laid over the world's x-z plane, scrolled over time and
// tinted by a colour; the lit programs add it to the light a surface receives. Its texture is
// bound at pixel slot 5 for the whole level. Every level start resets it to no texture, size
// 128 x 128, scroll 0.05 x 0.05 per second and a white tint; a scene's render settings then set
// it (ApplyRenderSettings). While the system is paused the texture stops scrolling but is still
// drawn.
#include <cstdint>
#include <string>

#include "engine/core/Maths.h"
#include "engine/core/System.h"
#include "engine/graphics/render/Light.h"

struct SceneRenderSettings;

struct SkyLight {
    int32_t textureId = -1;  // -1: no sky light
    float offsetU = 0.0f;    // both offsets kept in [0, 1)
    float offsetV = 0.0f;
    float sizeU = 0.0f;      // world units one tile covers
    float sizeV = 0.0f;
    float scaleU = 0.0f;     // 1 / size
    float scaleV = 0.0f;
    float speedU = 0.0f;     // texture units per second
    float speedV = 0.0f;
    Color colour{0.0f, 0.0f, 0.0f, 0.0f};

    // The values every level starts with.
    static SkyLight LevelStart();
};

inline constexpr float kSkyLightStartSize = 128.0f;
inline constexpr float kSkyLightStartSpeed = 0.05f;

class LightSystem : public System<LightSystem, Light> {
public:
    LightSystem();
    ~LightSystem() override;

    // A new light for owner (a freed index reused last-freed first) with the default fields:
    // white, directional, intensity 1, range 5, cone 45 degrees, no shadows.
    Light* AddComponent(int32_t owner = -1);
    // The record at a pool index, null outside the pool.
    Light* Get(int32_t index) { return GetRecord(index); }

    // Per frame: the sky light's constants (and its scroll unless paused), then every in-use and
    // Active light to the light lists in pool order. A light whose owner has no Transform adds
    // nothing.
    void Update(float dt);

    // Loads the named texture (under the textures folder) as the sky light and binds it at slot
    // 5. An empty name or a failed load leaves no sky light (id -1, slot 5 unbound): false.
    bool SetSkyLightTexture(const std::string& name);
    // Each size not greater than 1 (or not a number) becomes 1; the scale is 1 / size.
    void SetSkyLightSize(const Vector2& size);
    // Texture units per second; a value that is not finite becomes 0.
    void SetSkyLightScroll(const Vector2& speed);
    void SetSkyLightColour(const Color& colour) { m_sky.colour = colour; }
    const SkyLight& GetSkyLight() const { return m_sky; }

    // The sky-light keys of a scene's render settings ("SkyLightTexture", "SkylightSize",
    // "SkylightScroll", "SkylightColor"); a scene that gave none changes nothing.
    void ApplyRenderSettings(const SceneRenderSettings& settings);

    // System-table row operations.
    // Remove: in-use cleared, the index onto the free-index list.
    void Remove(int32_t index) { FreeRecord(index); }
    // Start (every level start): the sky light's level-start values, slot 5 unbound.
    void Start();
    // Clear (level unload): every record goes.
    void Clear() { ClearRecords(); }

private:
    SkyLight m_sky;
};

