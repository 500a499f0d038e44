#include "engine/core/SceneReader.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "engine/core/FileBytes.h"
#include "engine/core/Path.h"
#include "engine/core/ReadReport.h"
#include "engine/core/SceneSettings.h"
#include "engine/core/SceneVersions.h"
#include "engine/core/SettingsFile.h"

namespace {

// Scene files larger than this are not scenes this game ships (the largest are a few hundred KB).
constexpr std::size_t kMaxSceneFileBytes = 64u << 20;

}  // namespace

GameObject* SceneReader::ReadObjectsText(std::string_view text, std::string_view sourceName)
{
    return ReadObjectStream(text, 0, sourceName).first;
}

GameObject* SceneReader::ReadObjects(std::istream& in, std::string_view sourceName)
{
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    NormalizeLineEnds(text);
    return ReadObjectsText(text, sourceName);
}

bool SceneReader::ReadSceneFile(const std::string& path)
{
    const std::string native = ToNativePath(path);
    std::string text;
    const FileReadStatus status = ReadWholeFile(native, text, kMaxSceneFileBytes);
    if (status == FileReadStatus::Missing || status == FileReadStatus::NotAFile)
        return false;  // the scene manager names it
    ResetSettings();
    if (status != FileReadStatus::Ok) {
        ReadReporter report(native);
        report(std::string("the scene file ") + Describe(status) + "; nothing loaded");
        return true;
    }
    NormalizeLineEnds(text);

    std::size_t offset = 0;
    int32_t version = 0;
    bool settingsCut = false;
    try {
        std::istringstream in(text);
        version = ReadSceneVersionMarker(in, native);
        if (version == 4) {
            const std::streampos settingsStart = in.tellg();
            SettingsFile document;
            if (document.Parse(in, native))
                ReadSceneSettings(document);
            const bool reachedEnd = in.eof();
            in.clear();  // a version that is not a number leaves the stream failed; the objects follow
            if (reachedEnd && settingsStart != std::streampos(-1) &&
                text.find('\x89', static_cast<std::size_t>(settingsStart)) == std::string::npos) {
                ReadReporter report(native);
                report("the settings text has no end marker (byte 0x89); no objects read");
                settingsCut = true;
            }
        } else {
            ReadPositionalSettings(in, version, native);
        }

        in.clear();
        const std::streampos pos = in.tellg();
        offset = pos == std::streampos(-1) ? text.size() : static_cast<std::size_t>(pos);
        offset = std::min(offset, text.size());
    } catch (const std::exception& e) {
        ReadReporter report(native);
        report(std::string("reading the scene's settings stopped: ") + e.what() + "; nothing loaded");
        return true;
    }
    const ObjectStreamOutcome objects = ReadObjectStream(text, offset, native);
    if (!settingsCut)
        ReportIncompleteStream(text, objects, version != 0, "scene", native);
    return true;
}

void SceneReader::ResetSettings() { ResetSceneSettings(); }
