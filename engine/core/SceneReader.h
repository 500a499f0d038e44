#pragma once
// The reader of scene files (Assets\Scenes\*.scn) and prefab files (Assets\Prefabs\*.pf): the object
// stream both share, the version marker that opens a scene file, the settings blocks of version-4
// scenes and the positional blocks of versions 1 to 3.
//
// Object stream (whitespace-separated words, read to the end of the text):
//
//   GO <depth> <name: rest of the line>          a game object; depth 0 is a root, depth d a child
//   px py pz  sx sy sz  rw rx ry rz              of the latest object of depth d - 1; local
//                                                position, scale and rotation (w first)
//   COM <type hash> <property count>             a component of the latest object, then one line
//   <property hash> <value: rest of the line>    per property; hashes are HashName of the names
//
//   END                                          the end of the stream: a file written whole ends
//                                                with it; nothing after it is read
//
// Any other word is ignored. Scene files begin with a version marker: "RS" (1), "VRS" (2),
// "SVER n" (n); anything else is version 0 and the object stream starts at once. Version 4 puts a
// settings text (see SettingsFile.h) with "@RenderSettings" and "@WaterSettings" sections, ended by
// the byte 0x89, before the objects; versions 1 to 3 put fixed blocks of numbers and names there.
//
// Damaged input never stops the game: each problem (a depth that jumps, a number that does not
// parse, a count that the text does not hold, an unknown component type, ...) is reported on stderr
// as one line naming the file, the damaged item is passed over and reading goes on. A file that is
// empty, holds nothing of a scene, or lacks the end marker (it was cut short) is reported as such.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Maths.h"

class GameObject;
class SettingsFile;

// The render settings a scene gave, as read; the graphics side applies them. Texture names are
// plain names under Assets\Textures\, not loaded here.
struct SceneRenderSettings {
    bool present = false;      // the scene had a "RenderSettings" section or a positional block
    bool hasSpecular = false;  // specular intensity and exponent were given (version 4 only)
    bool hasSkyLight = false;  // the sky light fields were given (version 4, and version 2 and 3)

    Color ambientLight{};
    Color depthColor{};        // the clear colour; alpha always 0
    float specularIntensity = 1.0f;
    float specularExponent = 64.0f;
    // Loaded as a cube map; empty means no sky map (texture id -1), as does a failed load.
    std::string skymapTexture;
    float shadowDistance = 64.0f;  // 1 to 2000
    uint32_t shadowResolution = 0;
    std::string skyLightTexture;   // given to the sky light as it is, even when empty
    Vector2 skylightSize{1.0f, 1.0f};         // each component at least 1
    Vector2 skylightSizeInverse{1.0f, 1.0f};  // 1 / size, per component
    Vector2 skylightScroll{};
    Color skylightColor{};
};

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

// The word that ends an object stream.
inline constexpr std::string_view kObjectStreamEnd = "END";

class SceneReader {
public:
    // Called by ReadSceneFile once a scene's settings are read, before its objects: the point
    // where the graphics side applies them (loading the named textures). Null: none.
    using SettingsHandler = void (*)(const SceneRenderSettings& render, const SceneWaterSettings& water);

    // Reads the object stream to its end and returns the first object it created (the root of the
    // first tree), or null when it held no object. sourceName names the text in messages.
    static GameObject* ReadObjects(std::istream& in, std::string_view sourceName = {});
    static GameObject* ReadObjectsText(std::string_view text, std::string_view sourceName = {});

    // The version marker of a scene file; a first word that is no marker is put back (version 0).
    static int32_t ReadVersionMarker(std::istream& in, std::string_view sourceName = {});
    // The positional block of versions 1, 2 or 3 into RenderSettings(); nothing for others.
    static void ReadLegacyBlocks(std::istream& in, int32_t version, std::string_view sourceName = {});
    // The "RenderSettings" or "WaterSettings" section of a parsed settings document into
    // RenderSettings() or WaterSettings(); a document without the section changes nothing.
    static void ApplyRenderSettings(const SettingsFile& document);
    static void ApplyWaterSettings(const SettingsFile& document);

    // Reads a scene file ('\' separators accepted) into the scene: version marker, settings or
    // positional block, objects. False when there is no file of that name to open (missing, or a
    // folder); nothing is created. A file that is too large or unreadable is reported and true.
    // The settings records are reset first, so they hold what this scene gave.
    static bool ReadSceneFile(const std::string& path);

    // The settings of the last scene read.
    static const SceneRenderSettings& RenderSettings();
    static const SceneWaterSettings& WaterSettings();
    static void ResetSettings();
    static void SetSettingsHandler(SettingsHandler handler);
};

// Checks that the whole text of an object-stream file (a prefab) is one: not empty, and ending in
// the end marker. False after one stderr line naming source; kind ("prefab") words the message.
bool CheckObjectStreamFile(std::string_view text, const std::string& source, const char* kind);

// The text with every CR LF pair turned into LF (text-mode reading of a file written on Windows).
void NormalizeLineEnds(std::string& text);
