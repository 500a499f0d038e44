/*
 * Reads the water section of a scene into one shared record, which LastSceneWaterSettings gives
 * out for reading. WaterSettingsSection hands its caller the section's name, its keys, the
 * function that resets the record and the one that fills it. While filling, each value lands in a
 * scratch object first and is copied from there into the record.
 */
#include "engine/graphics/water/WaterSettings.h"

namespace {

// The kind listed for a key goes with the call that reads it below: Texture keys are read with
// Text, Bool with Byte, and Float, Pair and Quad with the call of the same name. A new key needs
// an entry here and a read there.
constexpr SettingsKey kWaterKeys[] = {
    {"WaveHeight_1", SettingsKeyKind::Float},     {"WaveFreq_1", SettingsKeyKind::Pair},
    {"WaveVel_1", SettingsKeyKind::Pair},         {"WaveHeight_2", SettingsKeyKind::Float},
    {"WaveFreq_2", SettingsKeyKind::Pair},        {"WaveVel_2", SettingsKeyKind::Pair},
    {"NormTexture_1", SettingsKeyKind::Texture},  {"NormVel_1", SettingsKeyKind::Pair},
    {"NormWeight_1", SettingsKeyKind::Float},     {"NormScale_1", SettingsKeyKind::Float},
    {"NormTexture_2", SettingsKeyKind::Texture},  {"NormVel_2", SettingsKeyKind::Pair},
    {"NormWeight_2", SettingsKeyKind::Float},     {"NormScale_2", SettingsKeyKind::Float},
    {"WaterEnabled", SettingsKeyKind::Bool},      {"DiffuseTexture", SettingsKeyKind::Texture},
    {"DiffuseVelocity", SettingsKeyKind::Pair},   {"DiffuseScale", SettingsKeyKind::Float},
    {"ProjLeeway", SettingsKeyKind::Float},       {"NoFalloffRange", SettingsKeyKind::Float},
    {"HeightFalloff", SettingsKeyKind::Float},    {"ScatterMin", SettingsKeyKind::Quad},
    {"ScatterMax", SettingsKeyKind::Quad},        {"SpecularPower", SettingsKeyKind::Float},
    {"FoamTexture_1", SettingsKeyKind::Texture},  {"FoamMinHeight_1", SettingsKeyKind::Float},
    {"FoamMaxHeight_1", SettingsKeyKind::Float},  {"FoamVelocity_1", SettingsKeyKind::Pair},
    {"FoamScale_1", SettingsKeyKind::Float},      {"FoamMaskVelocity_1", SettingsKeyKind::Pair},
    {"FoamMaskScale_1", SettingsKeyKind::Float},  {"ReflectIntensity", SettingsKeyKind::Float},
};

void ReadWaterSection(const SettingsSection& section)
{
    SceneWaterSettings& w = SceneSettingsRecord<SceneWaterSettings>();
    SettingsScratch s;
    SettingsSectionReader b(section, s);
    // Set before any key is read, so even a section without a known key marks the record as
    // present.
    w.present = true;

    static const char* const kWaveKeys[2][3] = {{"WaveHeight_1", "WaveFreq_1", "WaveVel_1"},
                                                {"WaveHeight_2", "WaveFreq_2", "WaveVel_2"}};
    // These reads are not tested: each field takes what the scratch holds after the call, whether
    // or not the key was found. The copy has to come before the next read of the same kind, which
    // uses the same scratch member.
    for (int i = 0; i < 2; ++i) {
        b.Float(kWaveKeys[i][0]);
        w.waves[i].height = s.number;
        b.Pair(kWaveKeys[i][1]);
        w.waves[i].frequency = b.P();
        b.Pair(kWaveKeys[i][2]);
        w.waves[i].velocity = b.P();
    }
    static const char* const kNormalKeys[2][4] = {{"NormTexture_1", "NormVel_1", "NormWeight_1", "NormScale_1"},
                                                  {"NormTexture_2", "NormVel_2", "NormWeight_2", "NormScale_2"}};
    for (int i = 0; i < 2; ++i) {
        b.Text(kNormalKeys[i][0]);
        w.normalMaps[i].texture = s.text;
        b.Pair(kNormalKeys[i][1]);
        w.normalMaps[i].velocity = b.P();
        b.Float(kNormalKeys[i][2]);
        w.normalMaps[i].weight = s.number;
        b.Float(kNormalKeys[i][3]);
        w.normalMaps[i].scale = s.number;
    }

    // From here on a field is written only when its read succeeds; otherwise it keeps what the
    // record held before.
    if (b.Byte("WaterEnabled"))
        w.waterEnabled = s.byteValue;
    if (b.Text("DiffuseTexture"))
        w.diffuseTexture = s.text;
    if (b.Pair("DiffuseVelocity"))
        w.diffuseVelocity = b.P();
    if (b.Float("DiffuseScale"))
        w.diffuseScale = s.number;
    if (b.Float("ProjLeeway"))
        w.projLeeway = s.number;
    if (b.Float("NoFalloffRange"))
        w.noFalloffRange = s.number;
    if (b.Float("HeightFalloff"))
        w.heightFalloff = s.number;
    if (b.Quad("ScatterMin"))
        w.scatterMin = b.Q();
    if (b.Quad("ScatterMax"))
        w.scatterMax = b.Q();
    if (b.Float("SpecularPower"))
        w.specularPower = s.number;
    if (b.Text("FoamTexture_1"))
        w.foamTexture = s.text;
    if (b.Float("FoamMinHeight_1"))
        w.foamMinHeight = s.number;
    if (b.Float("FoamMaxHeight_1"))
        w.foamMaxHeight = s.number;
    if (b.Pair("FoamVelocity_1"))
        w.foamVelocity = b.P();
    if (b.Float("FoamScale_1"))
        w.foamScale = s.number;
    if (b.Pair("FoamMaskVelocity_1"))
        w.foamMaskVelocity = b.P();
    if (b.Float("FoamMaskScale_1"))
        w.foamMaskScale = s.number;
    if (b.Float("ReflectIntensity"))
        w.reflectIntensity = s.number;
}

}  // namespace

// A reference to the live record, not a copy: the next read or reset changes what a holder sees.
const SceneWaterSettings& LastSceneWaterSettings() { return SceneSettingsRecord<SceneWaterSettings>(); }

SceneSettingsSection WaterSettingsSection()
{
    // The key table has static storage, so the section returned can go on referring to it.
    return SceneSettingsSection{"WaterSettings", kWaterKeys, &ResetSceneSettingsRecord<SceneWaterSettings>, &ReadWaterSection,
                                nullptr};
}
