/*
 * Connects GUI elements to the graphics device by measuring the screen, building quad matrices,
 * loading textures and issuing quad draws. The loading, drawing and screen-size functions go
 * through RunningDevice first: without a started device, sizes fall back to the design size, loads
 * return false and draws do nothing. A caller builds its matrix in GUI units with GUIQuadMatrix
 * and then passes it to one of the draw functions.
 */
#include "engine/gui/GUIScreen.h"

#include <cmath>

#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/device/ShaderSet.h"
#include "engine/graphics/device/Textures.h"

namespace {

GraphicsDevice* RunningDevice()
{
    GraphicsDevice* device = g_graphicsMgr ? g_graphicsMgr->device : nullptr;
    return device && device->IsStarted() ? device : nullptr;
}

// The forward pixel program of a GUI shader set; -1 when the sets are not loaded.
int32_t GUIPixelProgram(ShaderType type)
{
    // Dereferences g_graphicsMgr unchecked, so callers must first have got a device from
    // RunningDevice.
    const GraphicsResources* resources = g_graphicsMgr->resources;
    const size_t set = static_cast<size_t>(type);
    if (!resources || set >= resources->shaderSets.size())
        return -1;
    return resources->shaderSets[set].pixel[kPixelVariantForward].index;
}

}  // namespace

Vector2 GUIScreenSize()
{
    // Both dimensions must be positive, so neither axis of the result is ever zero, even with an
    // empty back buffer.
    if (const GraphicsDevice* device = RunningDevice())
        if (device->BackBufferWidth() > 0 && device->BackBufferHeight() > 0)
            return Vector2{static_cast<float>(device->BackBufferWidth()), static_cast<float>(device->BackBufferHeight())};
    return Vector2{1280.0f, 720.0f};
}

Vector2 GUIDesignRatio(const Vector2& designPixels)
{
    return Vector2{designPixels.x / kGUIDesignWidth, designPixels.y / kGUIDesignHeight};
}

Vector2 GUIDesignScale()
{
    const Vector2 screen = GUIScreenSize();
    // The axes scale independently: a 1920 x 1080 buffer gives (1.5, 1.5), but 1280 x 1080 gives
    // (1, 1.5).
    return Vector2{screen.x / kGUIDesignWidth, screen.y / kGUIDesignHeight};
}

Matrix4x4 GUIQuadMatrix(float cx, float cy, float sx, float sy, float rotation)
{
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    // Scaling comes before rotation, and the centre is added last. With sx 10, sy 5 and a quarter
    // turn, corner (1, 1) lands at (cx - 5, cy + 10).
    return Matrix4x4{{sx * c, -sy * s, 0.0f, cx,  //
                      sx * s, sy * c, 0.0f, cy,   //
                      0.0f, 0.0f, 1.0f, 0.0f,     //
                      0.0f, 0.0f, 0.0f, 1.0f}};
}

bool GUILoadTexture(const std::string& name, int32_t& id)
{
    GraphicsDevice* device = RunningDevice();
    if (name.empty() || !device || !g_graphicsMgr->resources)
        return false;
    // LoadTexture works on a copy, so whatever it writes before failing never reaches the caller's
    // id.
    int32_t loaded = id;
    if (!LoadTexture(*device, *g_graphicsMgr->resources, std::string_view(name), loaded, kTextureKind2D))
        return false;  // the id stays as it was
    id = loaded;
    return true;
}

void GUIDrawImage(const Matrix4x4& matrix, const Vector2& uvMin, const Vector2& uvMax, const Color& colour,
                  int32_t textureId)
{
    if (RunningDevice())
        DrawGUIImage(*g_graphicsMgr, matrix, uvMin, uvMax, colour, textureId);
}

void GUIDrawSystemImage(const Matrix4x4& matrix, const Color& colour, int32_t selector)
{
    GraphicsDevice* device = RunningDevice();
    if (!device)
        return;
    device->SetPixelShader(GUIPixelProgram(ShaderType::GUIQuad));
    if (selector < 0 || selector > 2)
        device->UnbindTexture(kSlotMaterial0);  // no target: no texture, rather than the last one drawn
    DrawSystemImage(*g_graphicsMgr, matrix, colour, selector);
}

void GUIDrawGlyph(const Matrix4x4& matrix, const Vector2& uvMin, const Vector2& uvMax, const Color& colour,
                  int32_t glyphTexture)
{
    GraphicsDevice* device = RunningDevice();
    if (!device)
        return;
    device->SetPixelShader(GUIPixelProgram(ShaderType::GUIFont));
    // glyphTexture indexes the device's glyph list, not the texture table that GUIDrawImage uses.
    // DrawGUIQuad is given neither program nor texture, so both must be set before it.
    device->BindTexture(kSlotMaterial0, device->GlyphTexture(glyphTexture));
    DrawGUIQuad(*g_graphicsMgr, matrix, uvMin, uvMax, colour);
}
