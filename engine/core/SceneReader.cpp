#include "engine/core/SceneReader.h"

#include <algorithm>
#include <iterator>
#include <istream>
#include <streambuf>

#include "engine/core/FileBytes.h"
#include "engine/core/Path.h"
#include "engine/core/ReadReport.h"
#include "engine/core/SceneSettings.h"
#include "engine/core/SceneVersions.h"
#include "engine/core/SettingsFile.h"

namespace {

// Scene files larger than this are not scenes this game ships (the largest are a few hundred KB).
constexpr std::size_t kMaxSceneFileBytes = 64u << 20;

// A read-only stream over text that stays alive and unchanged while it is read: the settings
// readers take a stream, and a string stream would copy the whole file for a header of a few lines.
class TextViewBuf : public std::streambuf {
public:
    explicit TextViewBuf(std::string_view text)
    {
        char* begin = const_cast<char*>(text.data());  // never written: there is no put area
        setg(begin, begin, begin + text.size());
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        if (!(which & std::ios_base::in))
            return pos_type(off_type(-1));
        const off_type size = egptr() - eback();
        const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : size;
        const off_type to = base + off;
        if (to < 0 || to > size)
            return pos_type(off_type(-1));
        setg(eback(), eback() + to, egptr());
        return pos_type(to);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }
};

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

namespace {

// The scene file's text and where its objects begin (a version 4 file's objects follow the
// settings text's end marker); false when it cannot be read.
bool SceneObjectsText(const std::string& path, std::string& text, std::size_t& start)
{
    if (ReadWholeFile(ToNativePath(path), text, kMaxSceneFileBytes) != FileReadStatus::Ok)
        return false;
    NormalizeLineEnds(text);
    const std::size_t marker = text.find('\x89');
    start = marker == std::string::npos ? 0 : marker + 1;
    return true;
}

}  // namespace

bool SceneReader::SceneFileHasComponent(const std::string& path, uint32_t typeHash)
{
    std::string text;
    std::size_t start = 0;
    return SceneObjectsText(path, text, start) && ObjectStreamHasComponent(text, start, typeHash);
}

std::vector<uint32_t> SceneReader::SceneFileComponentTypes(const std::string& path)
{
    std::string text;
    std::size_t start = 0;
    if (!SceneObjectsText(path, text, start))
        return {};
    return ObjectStreamComponentTypes(text, start);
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
        TextViewBuf view(text);
        std::istream in(&view);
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
