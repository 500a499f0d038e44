#pragma once
// The pipeline-state indices that materials and passes use, and the fixed state tables behind
// them: blend, depth-stencil and rasterizer states, the four samplers, the texture slots and the
// constant-buffer slots.
#include <cstdint>

#include "engine/graphics/device/GraphicsBackend.h"

// A material's shader type: the index of its shader set.
enum class ShaderType : int32_t {
    ColorUnlit = 0,
    ColorDiffuse = 1,
    ColorSpecular = 2,
    TextureUnlit = 3,
    TextureDiffuse = 4,
    TextureSpecular = 5,
    Normal = 6,
    NormalSpecular = 7,
    BoneAnim = 8,
    WaterAnim = 9,
    Skymap = 10,
    GUIQuad = 11,
    GUIFont = 12,
};
inline constexpr int32_t kShaderTypeCount = 13;

enum class BlendState : int32_t {
    Opaque = 0,      // blending off
    AlphaBlend = 1,  // colour = src * srcAlpha + dest * (1 - srcAlpha); alpha = src + dest
    Additive = 2,    // colour = src * srcAlpha + dest; alpha = src + dest
};
inline constexpr int32_t kBlendStateCount = 3;

enum class DepthStencilState : int32_t {
    Default = 0,      // test less, write on
    TestNoWrite = 1,  // test less-or-equal, no write
    TestWrite = 2,    // test less-or-equal, write on
    NoDepth = 3,      // no test, no write
};
inline constexpr int32_t kDepthStencilStateCount = 4;

enum class RasterizerState : int32_t {
    Default = 0,                  // solid, cull back, clockwise front, depth clip on
    Wireframe = 1,                // wireframe, no cull, depth bias -1000
    SolidNoCull = 2,              // solid, no cull, no depth clip
    SolidCullBackCCW = 3,         // solid, cull back, counter-clockwise front, no depth clip
    SolidCullBack = 4,            // solid, cull back, clockwise front, no depth clip
    SolidCullBackCCWScissor = 5,  // as 3 with the scissor test
};
inline constexpr int32_t kRasterizerStateCount = 6;

// The samplers, bound once at start-up.
inline constexpr int32_t kSamplerLinearWrap = 0;         // linear min, mag and mip; wrap
inline constexpr int32_t kSamplerPointWrap = 1;          // point min, mag and mip; wrap
inline constexpr int32_t kSamplerPointLinearClamp = 2;   // point min, linear mag, point mip; clamp
inline constexpr int32_t kSamplerPointLinearBorder = 3;  // as 2 with border colour (0, 0, 0, 0)
inline constexpr int32_t kSamplerCount = 4;

// Pixel-program texture slots.
inline constexpr int32_t kSlotMaterial0 = 0;
inline constexpr int32_t kSlotMaterial1 = 1;
inline constexpr int32_t kSlotShadowMap = 2;
inline constexpr int32_t kSlotSkyLight = 5;
inline constexpr int32_t kSlotWaterLayer0 = 6;
inline constexpr int32_t kSlotWaterLayer1 = 7;
inline constexpr int32_t kSlotWaterSecond = 8;
inline constexpr int32_t kSlotReflection = 9;
inline constexpr int32_t kSlotProjector = 10;

// Constant-buffer slots (uniform-block bindings).
inline constexpr int32_t kCameraConstantsSlot = 0;       // vertex programs
inline constexpr int32_t kFrameConstantsSlot = 1;        // pixel programs
inline constexpr int32_t kWaterVertexConstantsSlot = 2;  // vertex programs
inline constexpr int32_t kWaterPixelConstantsSlot = 3;   // pixel programs

// The state tables. An index outside a table gives its entry 0 (the default state).
const BlendDesc& BlendStateDesc(int32_t index);
const DepthStencilDesc& DepthStencilStateDesc(int32_t index);
const RasterizerDesc& RasterizerStateDesc(int32_t index);
const SamplerDesc& SamplerStateDesc(int32_t index);

// Which sampler reads each texture slot (in this layer a slot has one sampler): the projected
// targets (shadow map, reflection, projector) are read with the clamping sampler, everything
// else with the linear wrapping one.
int32_t SamplerOfTextureSlot(int32_t slot);
