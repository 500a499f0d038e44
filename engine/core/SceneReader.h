#pragma once
// The reader of scene files (Assets\Scenes\*.scn) and prefab files (Assets\Prefabs\*.pf). A prefab
// is an object stream (ObjectStream.h). A scene file opens with a version marker; version 4 puts a
// settings text (SettingsFile.h) with its sections (SceneSettings.h: "@RenderSettings",
// "@WaterSettings", each declared beside the code that uses it), ended by the byte 0x89, before
// the objects; versions 1 to 3 put a fixed block of numbers and names there (SceneVersions.h).
//
// Damaged input never stops the game: each problem is reported on stderr as one line naming the
// file, the damaged item is passed over and reading goes on. A file that is empty, holds nothing of
// a scene, or lacks the end marker (it was cut short) is reported as such.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectStream.h"

class GameObject;

class SceneReader {
public:
    // Reads the object stream to its end and returns the first object it created (the root of the
    // first tree), or null when it held no object. sourceName names the text in messages.
    static GameObject* ReadObjects(std::istream& in, std::string_view sourceName = {});
    static GameObject* ReadObjectsText(std::string_view text, std::string_view sourceName = {});

    // Reads a scene file ('\' separators accepted) into the scene: version marker, settings or
    // positional block, objects. False when there is no file of that name to open (missing, or a
    // folder); nothing is created. A file that is too large or unreadable is reported and true.
    // Every settings section is reset first, so the sections hold what this scene gave.
    static bool ReadSceneFile(const std::string& path);

    // Whether the scene file ('\' separators accepted) holds a component of the type whose name
    // hashes to typeHash; false for a file that cannot be read. Creates and reports nothing.
    static bool SceneFileHasComponent(const std::string& path, uint32_t typeHash);
    // The type hashes of every component the scene file holds, in file order (ObjectStream.h,
    // ObjectStreamComponentTypes); empty for a file that cannot be read. Creates and reports nothing.
    static std::vector<uint32_t> SceneFileComponentTypes(const std::string& path);

    // Resets every settings section (as before a scene file is read).
    static void ResetSettings();
};
