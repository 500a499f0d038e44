/*
 * Reads a scene's render settings into one shared record, either from a keyed section or from the
 * positional block of older scenes. RenderSettingsSection bundles the key table, the reset
 * function and both readers for the scene reader; LastSceneRenderSettings gives access to the
 * result. Nothing is applied here: the present, hasSpecular and hasSkyLight flags tell the code
 * that applies the record which groups to take.
 */
#include "engine/graphics/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/SceneVersions.h"

namespace {

constexpr SettingsKey kRenderKeys[] = {
    {"AmbientLight", SettingsKeyKind::Quad},       {"DepthColor", SettingsKeyKind::Quad},
    {"SpecularIntensity", SettingsKeyKind::Float}, {"SpecularExponent", SettingsKeyKind::Float},
    {"SkymapTexture", SettingsKeyKind::Texture},   {"ShadowDistance", SettingsKeyKind::Float},
    {"ShadowResolution", SettingsKeyKind::Unsigned}, {"SkyLightTexture", SettingsKeyKind::Texture},
    {"SkylightSize", SettingsKeyKind::Pair},       {"SkylightScroll", SettingsKeyKind::Pair},
    {"SkylightColor", SettingsKeyKind::Quad},
};

void SetSkylightSize(SceneRenderSettings& r, Vector2 size)
{
    // Written so that NaN also fails the test and becomes 1. A size of (4, 0.5) is stored as (4,
    // 1) with the inverse (0.25, 1).
    size.x = size.x > 1.0f ? size.x : 1.0f;
    size.y = size.y > 1.0f ? size.y : 1.0f;
    r.skylightSize = size;
    r.skylightSizeInverse = {1.0f / size.x, 1.0f / size.y};
}

float ClampShadowDistance(float d)
{
    // A distance of 0 becomes 1, and 5000 becomes 2000.
    return std::clamp(d, 1.0f, 2000.0f);
}

void ReadRenderSection(const SettingsSection& section)
{
    SceneRenderSettings& r = SceneSettingsRecord<SceneRenderSettings>();
    SettingsScratch s;
    SettingsSectionReader b(section, s);
    // The flags stand for the section as a whole, whichever keys it holds, so a section without
    // sky keys still replaces the sky light's starting values.
    r.present = true;
    r.hasSpecular = true;
    r.hasSkyLight = true;

    // The order of the reads matters, since an absent key takes what the scratch values hold at
    // that point. Moving a read changes the result for scenes that leave keys out.
    b.Quad("AmbientLight");
    r.ambientLight = b.Q();
    b.Quad("DepthColor");
    s.quad[3] = 0.0f;
    r.depthColor = b.Q();
    // Puts the default into the scratch value, so an absent key gives 1 and not a number left by
    // an earlier read.
    s.number = 1.0f;
    b.Float("SpecularIntensity");
    r.specularIntensity = s.number;
    s.number = 64.0f;
    b.Float("SpecularExponent");
    r.specularExponent = s.number;
    b.Text("SkymapTexture");
    r.skymapTexture = s.text;
    // No default is set here: when the key is absent, the number left by the specular exponent is
    // used, which is 64 if that was absent too.
    b.Float("ShadowDistance");
    r.shadowDistance = ClampShadowDistance(s.number);
    b.Unsigned("ShadowResolution");
    r.shadowResolution = s.unsignedValue;
    b.Text("SkyLightTexture");
    r.skyLightTexture = s.text;
    b.Pair("SkylightSize");
    SetSkylightSize(r, b.P());
    b.Pair("SkylightScroll");
    r.skylightScroll = b.P();
    b.Quad("SkylightColor");
    r.skylightColor = b.Q();
}

// The fixed block of versions 1 to 3: ambient light and depth colour (three numbers each), the sky
// map's name, shadow distance and resolution; versions 2 and 3 add the sky light's texture, size,
// scroll and colour.
void ReadRenderBlock(PositionalBlockReader& b, int32_t version)
{
    SceneRenderSettings& r = SceneSettingsRecord<SceneRenderSettings>();
    r.present = true;
    float c[3] = {0.0f, 0.0f, 0.0f};
    b.Floats(c, 3, "ambient light");
    r.ambientLight = {c[0], c[1], c[2], 0.0f};
    // Zeroed again so that numbers that cannot be read do not keep the ambient light's values.
    c[0] = c[1] = c[2] = 0.0f;
    b.Floats(c, 3, "depth colour");
    r.depthColor = {c[0], c[1], c[2], 0.0f};
    b.Name(r.skymapTexture);
    // Starts from the record's present value, which stays as it is when the read fails.
    float distance = r.shadowDistance;
    if (b.Float(distance, "shadow distance"))
        r.shadowDistance = ClampShadowDistance(distance);
    int32_t resolution = 0;
    if (b.Int(resolution, "shadow resolution"))
        r.shadowResolution = static_cast<uint32_t>(resolution);
    // Leaves hasSkyLight unset, so the light system ignores the sky fields of a version 1 block or
    // of one that failed before reaching them.
    if (version == 1 || b.Failed())
        return;

    r.hasSkyLight = true;
    b.Name(r.skyLightTexture);
    float size[2] = {0.0f, 0.0f};
    b.Floats(size, 2, "sky light size");
    SetSkylightSize(r, {size[0], size[1]});
    float scroll[2] = {0.0f, 0.0f};
    b.Floats(scroll, 2, "sky light scroll");
    r.skylightScroll = {scroll[0], scroll[1]};
    c[0] = c[1] = c[2] = 0.0f;
    b.Floats(c, 3, "sky light colour");
    // The block holds three numbers only; alpha is set to 1 here, but to 0 for the ambient and
    // depth colours.
    r.skylightColor = {c[0], c[1], c[2], 1.0f};
}

}  // namespace

const SceneRenderSettings& LastSceneRenderSettings() { return SceneSettingsRecord<SceneRenderSettings>(); }

SceneSettingsSection RenderSettingsSection()
{
    return SceneSettingsSection{"RenderSettings", kRenderKeys, &ResetSceneSettingsRecord<SceneRenderSettings>, &ReadRenderSection,
                                &ReadRenderBlock};
}
