/*
 * Keeps the sky light's state and, on each Update, writes it to the frame constants and then
 * passes the usable lights to the light lists. Start resets the sky light for a level, and
 * ApplyRenderSettings then replaces it with what the scene gave, so it has to run after Start. The
 * texture binding changes only when a texture is set or the level starts; Update touches just the
 * constants.
 */
#include "engine/graphics/render/LightSystem.h"

#include <cmath>

#include "engine/graphics/render/RenderSettings.h"
#include "engine/core/Transform.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/device/Textures.h"

namespace {

constexpr uint32_t kLightTypeId = HashName(Light::kTypeName);

// x moved into [0, 1); a value that is not finite becomes 0.
float Wrap(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    // Floor rounds towards minus infinity, so a negative scroll wraps as well: -0.25 - (-1) gives
    // 0.75.
    x -= std::floor(x);
    return x >= 1.0f ? 0.0f : x;  // a tiny negative value rounds up to 1
}

float TileSize(float size) { return size > 1.0f ? size : 1.0f; }  // NaN fails the test too

void BindSkyLightView(int32_t textureId)
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (!gfx.device)
        return;
    // Without a resource table the view counts as -1 and the slot is unbound, so it does not go on
    // showing the previous texture.
    const int32_t view = gfx.resources ? TextureViewSlot(*gfx.resources, textureId) : -1;
    if (textureId >= 0 && view >= 0)
        gfx.device->BindTextureView(kSlotSkyLight, view);
    else
        gfx.device->UnbindTexture(kSlotSkyLight);
}

}  // namespace

SkyLight SkyLight::LevelStart()
{
    SkyLight s;
    s.textureId = -1;
    s.sizeU = s.sizeV = kSkyLightStartSize;
    s.scaleU = s.scaleV = 1.0f / kSkyLightStartSize;
    s.speedU = s.speedV = kSkyLightStartSpeed;
    s.colour = Color{1.0f, 1.0f, 1.0f, 1.0f};
    return s;
}

LightSystem::LightSystem()
{
    RegisterSystemRow(this, kTypeLight);
}

LightSystem::~LightSystem()
{
    ClearSystemRow(kTypeLight, this);
}

Light* LightSystem::AddComponent(int32_t owner)
{
    Light* light = AddRecord();  // a fresh record: the field defaults
    light->m_owner = owner;
    light->m_typeId = kLightTypeId;
    return light;
}

void LightSystem::Start()
{
    m_sky = SkyLight::LevelStart();
    BindSkyLightView(-1);
}

bool LightSystem::SetSkyLightTexture(const std::string& name)
{
    // Cleared before the load, so an empty name, a missing device or a failed load leaves no sky
    // light instead of the old one.
    m_sky.textureId = -1;
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    int32_t id = -1;
    if (!name.empty() && gfx.device && gfx.resources &&
        LoadTexture(*gfx.device, *gfx.resources, name, id, kTextureKind2D) && id >= 0)
        m_sky.textureId = id;
    BindSkyLightView(m_sky.textureId);
    return m_sky.textureId >= 0;
}

void LightSystem::SetSkyLightSize(const Vector2& size)
{
    m_sky.sizeU = TileSize(size.x);
    m_sky.sizeV = TileSize(size.y);
    // The sizes are at least 1 here, so the division is defined and the scale never exceeds 1; a
    // size of 128 gives 0.0078125.
    m_sky.scaleU = 1.0f / m_sky.sizeU;
    m_sky.scaleV = 1.0f / m_sky.sizeV;
}

void LightSystem::SetSkyLightScroll(const Vector2& speed)
{
    m_sky.speedU = std::isfinite(speed.x) ? speed.x : 0.0f;
    m_sky.speedV = std::isfinite(speed.y) ? speed.y : 0.0f;
}

void LightSystem::ApplyRenderSettings(const SceneRenderSettings& settings)
{
    // A scene whose block has no sky light fields leaves the values from Start in place.
    if (!settings.present || !settings.hasSkyLight)
        return;
    // The result is not needed: size, scroll and colour are stored even when the texture fails to
    // load.
    SetSkyLightTexture(settings.skyLightTexture);
    SetSkyLightSize(settings.skylightSize);
    SetSkyLightScroll(settings.skylightScroll);
    SetSkyLightColour(settings.skylightColor);
}

void LightSystem::Update(float dt)
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    // With no texture the constants are not written and the offsets stand still.
    if (m_sky.textureId != -1) {
        FrameConstants* frame = gfx.device ? &gfx.device->frame : nullptr;
        if (frame) {
            frame->skyLightInverseSize[0] = m_sky.scaleU;
            frame->skyLightInverseSize[1] = m_sky.scaleV;
            frame->skyLightColour = m_sky.colour;
        }
        // The offsets advance even without a device. At the starting speed of 0.05 a step of 0.5
        // seconds adds 0.025, and a whole tile passes in 20 seconds.
        if (!IsPaused()) {
            m_sky.offsetU = Wrap(m_sky.offsetU + m_sky.speedU * dt);
            m_sky.offsetV = Wrap(m_sky.offsetV + m_sky.speedV * dt);
            if (frame) {
                frame->skyLightOffset[0] = m_sky.offsetU;
                frame->skyLightOffset[1] = m_sky.offsetV;
            }
        }
    }

    ForEachUpdatable([](const Light& light) {
        if (const Transform* t = light.GetOwnerTransform())
            light.Submit(*t);
    });
}
