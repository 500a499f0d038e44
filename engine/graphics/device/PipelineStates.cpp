/*
 * Keeps constant tables of blend, depth-stencil, rasterizer and sampler descriptions and hands out
 * references into them by index. An entry's position is its identity, so the order must match the
 * enum values and index constants in the header. The lookups turn an out-of-range index into entry
 * 0 instead of failing. The texture-slot function works the other way round, giving the sampler
 * index for a slot.
 */
#include "engine/graphics/device/PipelineStates.h"

namespace {

// Colour is weighted by source alpha while the two alphas are simply summed. With InvSrcAlpha, a
// source of 0.8 at alpha 0.25 over 0.4 gives 0.8 * 0.25 + 0.4 * 0.75 = 0.5.
BlendDesc MakeBlend(BlendFactor destColour)
{
    BlendDesc d;
    d.enable = true;
    d.srcColour = BlendFactor::SrcAlpha;
    d.destColour = destColour;
    d.srcAlpha = BlendFactor::One;
    d.destAlpha = BlendFactor::One;
    d.writeMask = 0xF;
    return d;
}

const BlendDesc kBlend[kBlendStateCount] = {
    BlendDesc{},                         // Opaque: the default, blending off
    MakeBlend(BlendFactor::InvSrcAlpha),  // AlphaBlend
    MakeBlend(BlendFactor::One),          // Additive
};

// LessEqual lets a later pass over the same geometry through where its depth equals the stored
// one; Less would reject it.
const DepthStencilDesc kDepth[kDepthStencilStateCount] = {
    {true, true, CompareFunc::Less},         // Default
    {true, false, CompareFunc::LessEqual},   // TestNoWrite
    {true, true, CompareFunc::LessEqual},    // TestWrite
    {false, false, CompareFunc::LessEqual},  // NoDepth
};

RasterizerDesc MakeRaster(FillMode fill, CullMode cull, bool ccw, int32_t bias, bool depthClip, bool scissor)
{
    RasterizerDesc d;
    d.fill = fill;
    d.cull = cull;
    d.frontCounterClockwise = ccw;
    d.depthBias = bias;
    d.depthBiasClamp = 0.0f;
    // With no slope scaling, the bias is the same constant whatever the polygon's angle to the
    // view.
    d.slopeScaledDepthBias = 0.0f;
    d.depthClip = depthClip;
    d.scissor = scissor;
    return d;
}

// Entry 5 repeats entry 3 except for the scissor flag, so a change to one usually belongs in both.
const RasterizerDesc kRaster[kRasterizerStateCount] = {
    RasterizerDesc{},                                                          // Default
    MakeRaster(FillMode::Wireframe, CullMode::None, false, -1000, true, false),  // Wireframe
    MakeRaster(FillMode::Solid, CullMode::None, false, 0, false, false),         // SolidNoCull
    MakeRaster(FillMode::Solid, CullMode::Back, true, 0, false, false),          // SolidCullBackCCW
    MakeRaster(FillMode::Solid, CullMode::Back, false, 0, false, false),         // SolidCullBack
    MakeRaster(FillMode::Solid, CullMode::Back, true, 0, false, true),           // SolidCullBackCCWScissor
};

SamplerDesc MakeSampler(TextureFilter min, TextureFilter mag, TextureFilter mip, AddressMode address)
{
    SamplerDesc d;
    d.minFilter = min;
    d.magFilter = mag;
    d.mipFilter = mip;
    d.address = address;
    return d;
}

const SamplerDesc kSampler[kSamplerCount] = {
    MakeSampler(TextureFilter::Linear, TextureFilter::Linear, TextureFilter::Linear, AddressMode::Wrap),
    MakeSampler(TextureFilter::Point, TextureFilter::Point, TextureFilter::Point, AddressMode::Wrap),
    MakeSampler(TextureFilter::Point, TextureFilter::Linear, TextureFilter::Point, AddressMode::Clamp),
    MakeSampler(TextureFilter::Point, TextureFilter::Linear, TextureFilter::Point, AddressMode::Border),
};

}  // namespace

// Indices -1 and 3 both give entry 0, Opaque.
const BlendDesc& BlendStateDesc(int32_t index)
{
    return kBlend[(index >= 0 && index < kBlendStateCount) ? index : 0];
}

const DepthStencilDesc& DepthStencilStateDesc(int32_t index)
{
    return kDepth[(index >= 0 && index < kDepthStencilStateCount) ? index : 0];
}

const RasterizerDesc& RasterizerStateDesc(int32_t index)
{
    return kRaster[(index >= 0 && index < kRasterizerStateCount) ? index : 0];
}

const SamplerDesc& SamplerStateDesc(int32_t index)
{
    return kSampler[(index >= 0 && index < kSamplerCount) ? index : 0];
}

// Clamping holds a projected coordinate outside 0 to 1 at the target's edge texels, where wrapping
// would repeat the image.
int32_t SamplerOfTextureSlot(int32_t slot)
{
    switch (slot) {
    case kSlotShadowMap:
    case kSlotReflection:
    case kSlotProjector:
        return kSamplerPointLinearClamp;
    default:
        return kSamplerLinearWrap;
    }
}
