// contentc: turns the readable sources of scenes and prefabs into the hashed object streams the
// game reads (Assets/Scenes/*.scn and Assets/Prefabs/*.pf).
//
//   contentc [--root CONTENT] SOURCE OUTPUT   one file: SOURCE ends in .scn.txt or .pf.txt
//   contentc --all CONTENT OUTDIR             every CONTENT/Assets/Scenes/**/*.scn.txt and
//                                             CONTENT/Assets/Prefabs/**/*.pf.txt into OUTDIR/Assets
//
// Source format: one item a line; a line's indentation (spaces) nests it under the nearest line
// above it that is indented less. Blank lines and lines whose first character is '#' are ignored.
//
//   settings RenderSettings             scenes only, at the top level: a settings section of the
//       AmbientLight = 0.25 0.25 0.3 1  scene (RenderSettings or WaterSettings) and its keys
//       SkymapTexture = sky_cube.dds
//
//   object "Ship"                       a game object at the top level (a root) or under an object
//       position 0 0 0                  local position (default 0 0 0)
//       scale 1 1 1                     local scale (default 1 1 1)
//       rotation 1 0 0 0                local rotation, w x y z (default the identity)
//       component Audio                 a component by its registered type name (every object
//           Volume = 0.8                has its Transform already); under it, its properties by
//           AudioClip = Bell.wav        name, blanks and all ("Toggle State = 0"). Properties left
//                                       out keep the component's defaults.
//       object "Gun"                    a child object
//
//   include "LevelUI.pf"                at the top level of a scene or a prefab: the objects of a
//                                       prefab's source (Assets/Prefabs/LevelUI.pf.txt) as root
//                                       objects here (a prefab may include others, never itself)
//   include "Rig.pf"                    the lines under an include add to the roots it took in:
//       object "Ship"                   each object line names one of them (the first of that
//           position 0 0.6 5            name), and what is nested under it is written into that
//           component Audio             root: components of types it lacks, child objects, and a
//                                       position, scale or rotation in place of the prefab's
//       object "Ship/Deck/Mast"         a path of names separated by '/' names an object inside a
//                                       root: the root, then the first child of each name in turn
//
// Values take their property's text form: numbers (a Vector3 is three, a Color four: r g b a), 0 or 1
// (or true/false) for bools, a prefab file name for a prefab reference, a sound file name for a
// clip, a device or action name for an input binding, and any text for a text property. A text in
// double quotes keeps its leading and trailing blanks ("" is the empty text). Settings keys take
// numbers (1 for a float or unsigned, 2 for a pair, 4 for a colour), 0 or 1, or a texture name.
// A file name (an include's, a prefab's, a sound's, a texture key's, and any text that names a file:
// one with a path separator or a model, texture, sound, scene, prefab, font or settings extension)
// is relative to its folder under Assets: an absolute or rooted path, a drive or a ".." part is
// refused, as it would reach outside the game's content.
//
// Every type, property, key and value is checked; each error is reported as FILE:LINE: message and
// the exit status is 1 with no file written. Outputs are written beside their final names and
// renamed into place.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/HashName.h"
#include "engine/core/InputMgr.h"
#include "engine/core/NumberText.h"
#include "engine/core/Property.h"
#include "engine/core/SceneReader.h"
#include "engine/core/SceneSettings.h"
#include "engine/runtime/Engine.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxObjectName = 255;

std::vector<std::string_view> SplitWords(std::string_view s)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Exactly n finite numbers, written back in their shortest form separated by single blanks.
bool FloatList(std::string_view value, int n, std::string& out, std::string& error)
{
    const auto words = SplitWords(value);
    if (static_cast<int>(words.size()) != n) {
        error = "expected " + std::to_string(n) + (n == 1 ? " number" : " numbers") + ", found \"" +
                std::string(value) + "\"";
        return false;
    }
    out.clear();
    for (int i = 0; i < n; ++i) {
        float f = 0.0f;
        if (!ParseFloatWord(words[static_cast<std::size_t>(i)], f)) {
            error = "\"" + std::string(words[static_cast<std::size_t>(i)]) + "\" is not a number";
            return false;
        }
        if (i > 0)
            out += ' ';
        out += FormatFloatWord(f);
    }
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A value in double quotes loses them (and keeps every blank inside).
std::string Unquote(std::string_view v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// The "Name" of an object line: true when rest is exactly one quoted name. A line that opens with
// a quoted name but has more after it still gives that name, so later checks can use it.
bool QuotedName(std::string_view rest, std::string& name)
{
    const std::size_t open = rest.find('"');
    const std::size_t close = rest.rfind('"');
    if (open == 0 && close != open)
        name = std::string(rest.substr(1, close - 1));
    return open == 0 && close != open && close + 1 == rest.size();
}

// ---- file names ----

// The kinds of file the game reads by name from its asset folders.
constexpr std::string_view kAssetExtensions[] = {".obj", ".mtl", ".fbx", ".zev", ".dds", ".png", ".tga",
                                                 ".bmp", ".jpg", ".jpeg", ".wav", ".ogg", ".flac", ".mp3",
                                                 ".scn", ".pf",  ".ttf", ".otf", ".stn"};

// What would take a file name out of the asset folder it is looked up in: an absolute or rooted
// path (a leading '/' or '\', a drive letter and ':'), whose join onto the folder gives the name
// alone, or a ".." part. Empty when the name stays inside.
std::string EscapingPath(std::string_view name)
{
    if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        return "an absolute path";
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return "a path with a drive";
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return "a path that leaves its folder (\"..\")";
        start = end + 1;
    }
    return {};
}

// Whether a text value names a file: it holds a path separator or ends in the extension of an
// asset kind (model, texture, sound, scene, prefab, font, settings).
bool NamesAFile(std::string_view text)
{
    if (text.find_first_of("/\\") != std::string_view::npos)
        return true;
    for (std::string_view ext : kAssetExtensions) {
        if (text.size() > ext.size() &&
            std::equal(ext.begin(), ext.end(), text.end() - static_cast<std::ptrdiff_t>(ext.size()),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            return true;
    }
    return false;
}

// False, with the error, when the file name would leave its asset folder.
bool StaysInItsFolder(std::string_view name, std::string& error)
{
    const std::string why = EscapingPath(name);
    if (why.empty())
        return true;
    error = "\"" + std::string(name) + "\" is " + why + "; asset files are named relative to their folder under Assets";
    return false;
}

// ---- the content folder, for references to other files ----

struct ContentRoot {
    fs::path root;
    std::set<std::string> actionNames;  // from Input.txt

    void LoadActions()
    {
        std::ifstream in(root / "Input.txt", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (std::size_t hash = line.find('#'); hash != std::string::npos)
                line.erase(hash);
            const auto words = SplitWords(line);
            if (!words.empty())
                actionNames.insert(std::string(words[0]));
        }
    }
    // A file name below a folder of Assets ('\' separators accepted); for prefabs the source
    // (name + ".txt") counts too.
    bool HasAsset(const char* folder, const std::string& name, bool orSource) const
    {
        std::string rel = name;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        const fs::path p = root / "Assets" / folder / rel;
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            return true;
        return orSource && fs::is_regular_file(fs::path(p.string() + ".txt"), ec);
    }
};

// ---- property values ----

// The value's text form for the property, or an error.
bool CheckPropertyValue(const PropertyInfo& info, std::string_view raw, const ContentRoot& content, std::string& out,
                        std::string& error)
{
    const std::string value = Unquote(raw);
    const bool quoted = value.size() != raw.size();
    auto integer = [&](int32_t lo, int32_t hi) {
        int32_t n = 0;
        if (quoted || !ParseInt32Word(std::string_view(value), n)) {
            error = "\"" + value + "\" is not an integer";
            return false;
        }
        if (n < lo || n > hi) {
            error = std::to_string(n) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        out = std::to_string(n);
        return true;
    };
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    // Range-checked enumerations: the engine's type codes and the ranges declared beside gameplay
    // enumerations alike.
    if (info.range.count > 0)
        return integer(0, info.range.count - 1);
    switch (info.type) {
    case kPropPlain:
        switch (info.valueKind) {
        case kValueFloat: return FloatList(value, 1, out, error);
        case kValueInt: return integer(kMin, kMax);
        case kValueUInt: {
            uint32_t n = 0;
            if (quoted || !ParseUInt32Word(std::string_view(value), n)) {
                error = "\"" + value + "\" is not an unsigned integer";
                return false;
            }
            out = std::to_string(n);
            return true;
        }
        default:  // text: a model, texture or scene name among them
            if (NamesAFile(value) && !StaysInItsFolder(value, error))
                return false;
            out = value;
            return true;
        }
    case kPropVector2: return FloatList(value, 2, out, error);
    case kPropVector3: return FloatList(value, 3, out, error);
    case kPropColor: return FloatList(value, 4, out, error);
    case kPropCameraOrientation: return FloatList(value, 4, out, error);  // x y z w
    case kPropBool:
        if (value == "1" || value == "true") {
            out = "1";
            return true;
        }
        if (value == "0" || value == "false") {
            out = "0";
            return true;
        }
        error = "\"" + value + "\" is not 0 or 1";
        return false;
    case kPropBlendState:
    case kPropRenderStyle:
    case kPropDepthStencil: return integer(kMin, kMax);
    case kPropPrefab:
        if (!value.empty() && !StaysInItsFolder(value, error))
            return false;
        if (!value.empty() && !content.HasAsset("Prefabs", value, true)) {
            error = "no prefab \"" + value + "\" in " + (content.root / "Assets" / "Prefabs").string();
            return false;
        }
        out = value;
        return true;
    case kPropAudioClip:
        if (!value.empty() && !StaysInItsFolder(value, error))
            return false;
        if (!value.empty() && !content.HasAsset("Sounds", value, false)) {
            error = "no sound \"" + value + "\" in " + (content.root / "Assets" / "Sounds").string();
            return false;
        }
        out = value;
        return true;
    case kPropInputBinding:
        if (!value.empty() && !content.actionNames.count(value) &&
            InputMgr::LookupDeviceName(value).kind == kInputNone) {
            error = "\"" + value + "\" names neither an input action nor a device input";
            return false;
        }
        out = value;
        return true;
    default: out = value; return true;
    }
}

// ---- settings keys ----

bool CheckKeyValue(SettingsKeyKind kind, std::string_view raw, std::string& out, std::string& error)
{
    const std::string value = Unquote(raw);
    switch (kind) {
    case SettingsKeyKind::Float: return FloatList(value, 1, out, error);
    case SettingsKeyKind::Pair: return FloatList(value, 2, out, error);
    case SettingsKeyKind::Quad: return FloatList(value, 4, out, error);
    case SettingsKeyKind::Unsigned: {
        uint32_t n = 0;
        if (!ParseUInt32Word(std::string_view(value), n)) {
            error = "\"" + value + "\" is not an unsigned integer";
            return false;
        }
        out = std::to_string(n);
        return true;
    }
    case SettingsKeyKind::Bool:
        if (value == "1" || value == "true")
            out = "1";
        else if (value == "0" || value == "false")
            out = "0";
        else {
            error = "\"" + value + "\" is not 0 or 1";
            return false;
        }
        return true;
    case SettingsKeyKind::Texture:
        if (!StaysInItsFolder(value, error))
            return false;
        out = value;
        return true;
    }
    return false;
}

// ---- the parsed source ----

struct PropertyValue {
    uint32_t hash;
    std::string text;
};

struct ComponentDef {
    uint32_t typeId = 0;
    std::string typeName;
    const std::vector<PropertyInfo>* properties = nullptr;
    std::vector<PropertyValue> values;
    std::set<std::string> given;
    // Set on the components an included prefab brings; a scene may name such a component once
    // more under the include to give some of its properties other values.
    bool included = false;
    bool reopened = false;
    std::set<std::string> overridden;
};

struct ObjectDef {
    std::string name;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float rotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    bool given[3] = {false, false, false};  // position, scale, rotation
    std::deque<ComponentDef> components;  // a deque: blocks hold pointers to its elements
    std::vector<std::unique_ptr<ObjectDef>> children;
};

struct SettingsDef {
    std::string name;
    const SceneSettingsSection* section = nullptr;  // null for a section the reader does not know
    std::vector<std::pair<std::string, std::string>> entries;
};

struct Source {
    bool isScene = false;
    std::deque<SettingsDef> settings;
    std::vector<std::unique_ptr<ObjectDef>> roots;
};

// The registry entry of a type name, or null.
const ComponentTypeEntry* FindType(std::string_view name)
{
    const ComponentTypeEntry* e = ComponentTypeRegistry::Find(HashName(name));
    return e && e->name && name == e->name ? e : nullptr;
}

std::string PropertyNames(const std::vector<PropertyInfo>& list)
{
    std::string out;
    for (const PropertyInfo& p : list) {
        if (!out.empty())
            out += ", ";
        out += p.name;
    }
    return out.empty() ? "none" : out;
}

class SourceParser {
public:
    // including: the prefab sources that include this one, outermost first (a prefab that
    // includes one of them, itself among them, would never end).
    SourceParser(std::string path, const ContentRoot& content, bool isScene,
                 std::vector<fs::path> including = {})
        : m_path(std::move(path)), m_content(content), m_including(std::move(including))
    {
        m_source.isScene = isScene;
        m_including.push_back(fs::weakly_canonical(fs::absolute(m_path)));
    }

    bool Parse(std::string_view text)
    {
        std::size_t start = 0;
        int lineNo = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            ++lineNo;
            ParseLine(lineNo, text.substr(start, end - start));
            if (end == text.size())
                break;
            start = end + 1;
        }
        return m_ok;
    }

    Source& Result() { return m_source; }

private:
    enum class BlockKind { Object, Component, Settings, Include };
    struct Block {
        std::size_t indent;
        BlockKind kind;
        ObjectDef* object;
        ComponentDef* component;
        SettingsDef* settings;
        // An include's block: its prefab, whether it was taken in, and the roots it took in,
        // m_source.roots[first, last).
        std::string include = {};
        bool taken = false;
        std::size_t first = 0;
        std::size_t last = 0;
    };

    void Error(int line, const std::string& message)
    {
        std::fprintf(stderr, "%s:%d: %s\n", m_path.c_str(), line, message.c_str());
        m_ok = false;
    }

    void ParseLine(int lineNo, std::string_view line)
    {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        const std::string_view body = Trim(line.substr(indent));
        if (body.empty() || body[0] == '#')
            return;
        if (indent < line.size() && line[indent] == '\t') {
            Error(lineNo, "indent with spaces, not tabs");
            return;
        }
        while (!m_blocks.empty() && m_blocks.back().indent >= indent)
            m_blocks.pop_back();
        Block* parent = m_blocks.empty() ? nullptr : &m_blocks.back();

        const std::string_view keyword = body.substr(0, body.find(' '));
        const std::string_view rest = keyword.size() < body.size() ? Trim(body.substr(keyword.size())) : std::string_view{};

        if (parent && parent->kind == BlockKind::Include) {
            if (keyword == "object")
                ParseIncludedRoot(lineNo, *parent, rest, indent);
            else
                Error(lineNo, "under an include, expected object \"Name\" naming one of its roots");
            return;
        }
        if (parent && parent->kind != BlockKind::Object) {
            ParseValueLine(lineNo, *parent, body, indent);
            return;
        }
        if (keyword == "object") {
            ParseObject(lineNo, parent, rest, indent);
        } else if (keyword == "settings") {
            if (parent) {
                Error(lineNo, "a settings section belongs at the top level");
            } else if (!m_source.isScene) {
                Error(lineNo, "prefabs have no settings sections");
            } else {
                ParseSettings(lineNo, rest, indent);
            }
        } else if (keyword == "include") {
            if (parent)
                Error(lineNo, "an include belongs at the top level");
            else
                ParseInclude(lineNo, rest, indent);
        } else if (!parent) {
            Error(lineNo, "expected \"object\" or \"settings\" at the top level, found \"" + std::string(keyword) + "\"");
        } else if (keyword == "position" || keyword == "scale" || keyword == "rotation") {
            const int which = keyword == "position" ? 0 : keyword == "scale" ? 1 : 2;
            const int n = which == 2 ? 4 : 3;
            float* dst = which == 0 ? parent->object->position : which == 1 ? parent->object->scale
                                                                              : parent->object->rotation;
            if (parent->object->given[which]) {
                Error(lineNo, std::string(keyword) + " given twice");
                return;
            }
            parent->object->given[which] = true;
            const auto words = SplitWords(rest);
            if (static_cast<int>(words.size()) != n) {
                Error(lineNo, std::string(keyword) + " takes " + std::to_string(n) + " numbers");
                return;
            }
            for (int i = 0; i < n; ++i) {
                if (!ParseFloatWord(words[static_cast<std::size_t>(i)], dst[i])) {
                    Error(lineNo, "\"" + std::string(words[static_cast<std::size_t>(i)]) + "\" is not a number");
                    return;
                }
            }
        } else if (keyword == "component") {
            ParseComponent(lineNo, *parent, rest, indent);
        } else {
            Error(lineNo, "expected object, position, scale, rotation or component, found \"" + std::string(keyword) +
                              "\"");
        }
    }

    // include "Name.pf": the objects of the prefab source Assets/Prefabs/Name.pf.txt become root
    // objects of the scene here, as if written in its place. The include's block takes the lines
    // under it, which add to those roots (ParseIncludedRoot); it is kept when the include fails, so
    // that they are not read as top-level lines.
    void ParseInclude(int lineNo, std::string_view rest, std::size_t indent)
    {
        const std::string name = Unquote(rest);
        m_blocks.push_back(Block{indent, BlockKind::Include, nullptr, nullptr, nullptr, name, false,
                                 m_source.roots.size(), m_source.roots.size()});
        std::string escape;
        if (!StaysInItsFolder(name, escape)) {
            Error(lineNo, "include: " + escape);
            return;
        }
        if (name.empty() || !m_content.HasAsset("Prefabs", name, true)) {
            Error(lineNo, "no prefab \"" + name + "\" to include in " + (m_content.root / "Assets" / "Prefabs").string());
            return;
        }
        std::string rel = name;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        const fs::path sourcePath = m_content.root / "Assets" / "Prefabs" / (rel + ".txt");
        std::ifstream in(sourcePath, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            Error(lineNo, "cannot read " + sourcePath.string());
            return;
        }
        const fs::path canonical = fs::weakly_canonical(fs::absolute(sourcePath));
        if (std::find(m_including.begin(), m_including.end(), canonical) != m_including.end()) {
            Error(lineNo, "the prefab " + name + " includes itself");
            return;
        }
        SourceParser included(sourcePath.string(), m_content, false, m_including);
        if (!included.Parse(text)) {
            Error(lineNo, "in the included prefab " + name);
            return;
        }
        for (auto& root : included.Result().roots) {
            MarkIncluded(*root);
            m_source.roots.push_back(std::move(root));
        }
        m_blocks.back().taken = true;
        m_blocks.back().last = m_source.roots.size();
    }

    static void MarkIncluded(ObjectDef& object)
    {
        for (ComponentDef& c : object.components)
            c.included = true;
        for (auto& child : object.children)
            MarkIncluded(*child);
    }

    // object "Name" under an include: the lines under it add to the first root of that name the
    // include took in. Its position, scale and rotation may each be given once more here, in place
    // of the prefab's. A component type the prefab gave it may be named once more: the values
    // under it replace the prefab's for those properties; any other second component is refused.
    void ParseIncludedRoot(int lineNo, const Block& include, std::string_view rest, std::size_t indent)
    {
        std::string name;
        if (!QuotedName(rest, name))
            name.clear();
        // "Root/Child/..." names an object inside a root, one name a level.
        std::vector<std::string> path;
        for (std::size_t start = 0;;) {
            const std::size_t slash = name.find('/', start);
            path.push_back(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        ObjectDef* root = nullptr;
        for (std::size_t i = include.first; i < include.last && !root; ++i)
            if (m_source.roots[i]->name == path.front())
                root = m_source.roots[i].get();
        for (std::size_t level = 1; root && level < path.size(); ++level) {
            ObjectDef* child = nullptr;
            for (const auto& c : root->children)
                if (!child && c->name == path[level])
                    child = c.get();
            root = child;
        }
        if (root) {
            std::fill(std::begin(root->given), std::end(root->given), false);
        } else {
            if (include.taken)  // a failed include is reported already
                Error(lineNo, std::string(path.size() > 1 ? "no object \"" : "no root object \"") + name +
                                  "\" in the included prefab " + include.include);
            // Parsed into a scrap object, so the lines under it are checked and then dropped.
            m_scrap.push_back(std::make_unique<ObjectDef>());
            root = m_scrap.back().get();
        }
        m_blocks.push_back(Block{indent, BlockKind::Object, root, nullptr, nullptr});
    }

    void ParseObject(int lineNo, Block* parent, std::string_view rest, std::size_t indent)
    {
        auto object = std::make_unique<ObjectDef>();
        if (!QuotedName(rest, object->name)) {
            Error(lineNo, "expected object \"Name\"");
            // Keep the block so the lines under it are not read as top-level lines.
        }
        if (object->name.size() > kMaxObjectName)
            Error(lineNo, "object name longer than " + std::to_string(kMaxObjectName) + " characters");
        ObjectDef* raw = object.get();
        if (parent)
            parent->object->children.push_back(std::move(object));
        else
            m_source.roots.push_back(std::move(object));
        m_blocks.push_back(Block{indent, BlockKind::Object, raw, nullptr, nullptr});
    }

    void ParseComponent(int lineNo, Block& parent, std::string_view rest, std::size_t indent)
    {
        ObjectDef& object = *parent.object;
        ComponentDef def;
        def.typeName = std::string(rest);
        const ComponentTypeEntry* entry = FindType(rest);
        if (rest == "Transform") {
            Error(lineNo, "every object has its Transform: give position, scale and rotation lines instead");
        } else if (!entry) {
            Error(lineNo, "unknown component type \"" + std::string(rest) + "\"");
        } else if (!entry->Properties) {
            Error(lineNo, "component type \"" + std::string(rest) + "\" does not publish its property list");
        } else {
            for (ComponentDef& c : object.components) {
                if (c.typeId != entry->typeId)
                    continue;
                if (c.included && !c.reopened) {
                    c.reopened = true;
                    m_blocks.push_back(Block{indent, BlockKind::Component, parent.object, &c, nullptr});
                    return;
                }
                Error(lineNo, "a second " + def.typeName + " on object \"" + object.name + "\"");
            }
            def.typeId = entry->typeId;
            def.properties = &entry->Properties();
        }
        object.components.push_back(std::move(def));
        m_blocks.push_back(Block{indent, BlockKind::Component, parent.object, &object.components.back(), nullptr});
    }

    void ParseSettings(int lineNo, std::string_view name, std::size_t indent)
    {
        SettingsDef def;
        def.name = std::string(name);
        def.section = FindSceneSettingsSection(name);
        if (!def.section) {
            std::string known;
            for (const SceneSettingsSection& s : SceneSettingsSections())
                known += (known.empty() ? "" : " or ") + std::string(s.name);
            Error(lineNo, "unknown settings section \"" + def.name + "\" (" + known + ")");
        }
        for (const SettingsDef& s : m_source.settings) {
            if (s.name == def.name)
                Error(lineNo, "settings section \"" + def.name + "\" given twice");
        }
        m_source.settings.push_back(std::move(def));
        m_blocks.push_back(Block{indent, BlockKind::Settings, nullptr, nullptr, &m_source.settings.back()});
    }

    void ParseValueLine(int lineNo, Block& block, std::string_view body, std::size_t)
    {
        const std::size_t eq = body.find('=');
        if (eq == std::string_view::npos) {
            Error(lineNo, "expected Name = value, found \"" + std::string(body) + "\"");
            return;
        }
        const std::string name(Trim(body.substr(0, eq)));
        const std::string_view value = Trim(body.substr(eq + 1));
        // Settings keys are single words; a property's name may hold blanks ("Toggle State").
        if (name.empty() || (block.kind == BlockKind::Settings && name.find(' ') != std::string::npos)) {
            Error(lineNo, "expected Name = value, found \"" + std::string(body) + "\"");
            return;
        }
        std::string out;
        std::string error;
        if (block.kind == BlockKind::Settings) {
            SettingsDef& s = *block.settings;
            if (!s.section)
                return;  // the section was already reported
            const SettingsKey* key = nullptr;
            for (const SettingsKey& k : s.section->keys)
                if (name == k.name)
                    key = &k;
            if (!key) {
                Error(lineNo, "unknown key \"" + name + "\" in " + s.name);
                return;
            }
            for (const auto& e : s.entries) {
                if (e.first == name) {
                    Error(lineNo, "key \"" + name + "\" given twice");
                    return;
                }
            }
            if (!CheckKeyValue(key->kind, value, out, error)) {
                Error(lineNo, name + ": " + error);
                return;
            }
            s.entries.emplace_back(name, out);
            return;
        }

        ComponentDef& c = *block.component;
        if (!c.properties)
            return;  // the type was already reported
        const PropertyInfo* info = nullptr;
        for (const PropertyInfo& p : *c.properties)
            if (name == p.name)
                info = &p;
        if (!info) {
            Error(lineNo, "unknown property \"" + name + "\" of " + c.typeName + " (its properties: " +
                              PropertyNames(*c.properties) + ")");
            return;
        }
        if (c.reopened ? !c.overridden.insert(name).second : !c.given.insert(name).second) {
            Error(lineNo, "property \"" + name + "\" given twice");
            return;
        }
        if (!CheckPropertyValue(*info, value, m_content, out, error)) {
            Error(lineNo, c.typeName + "." + name + ": " + error);
            return;
        }
        if (c.reopened)
            std::erase_if(c.values, [&](const PropertyValue& v) { return v.hash == info->hash; });
        c.values.push_back(PropertyValue{info->hash, out});
    }

    std::string m_path;
    const ContentRoot& m_content;
    std::vector<fs::path> m_including;
    Source m_source;
    std::vector<Block> m_blocks;
    std::vector<std::unique_ptr<ObjectDef>> m_scrap;
    bool m_ok = true;
};

// ---- output ----

void WriteObject(const ObjectDef& object, int depth, std::string& out)
{
    out += "GO " + std::to_string(depth) + ' ' + object.name + '\n';
    for (int i = 0; i < 3; ++i)
        out += FormatFloatWord(object.position[i]) + ' ';
    for (int i = 0; i < 3; ++i)
        out += FormatFloatWord(object.scale[i]) + ' ';
    for (int i = 0; i < 4; ++i)
        out += FormatFloatWord(object.rotation[i]) + (i < 3 ? " " : "\n");
    for (const ComponentDef& c : object.components) {
        out += "COM " + std::to_string(c.typeId) + ' ' + std::to_string(c.values.size()) + '\n';
        for (const PropertyValue& v : c.values)
            out += std::to_string(v.hash) + ' ' + v.text + '\n';
    }
    for (const auto& child : object.children)
        WriteObject(*child, depth + 1, out);
}

std::string WriteSource(const Source& source)
{
    std::string out;
    if (source.isScene) {
        out += "SVER 4\nVersion: 1\n";
        for (const SettingsDef& s : source.settings) {
            out += "\n@" + s.name + '\n';
            for (const auto& [key, value] : s.entries)
                out += key + ": " + value + '\n';
        }
        out += "\x89\n";
    }
    for (const auto& root : source.roots)
        WriteObject(*root, 0, out);
    out += std::string(kObjectStreamEnd) + '\n';  // a file cut short lacks it
    return out;
}

bool WriteFileAtomically(const fs::path& path, const std::string& data)
{
    std::error_code ec;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f || !f.write(data.data(), static_cast<std::streamsize>(data.size())) || !f.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", temp.string().c_str());
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot be replaced (%s)\n", path.string().c_str(), ec.message().c_str());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool EndsWith(const std::string& s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Compiles one source into its output text; false after reporting its errors.
bool Compile(const fs::path& sourcePath, const ContentRoot& content, std::string& out)
{
    const std::string name = sourcePath.filename().string();
    const bool isScene = EndsWith(name, ".scn.txt");
    if (!isScene && !EndsWith(name, ".pf.txt")) {
        std::fprintf(stderr, "%s: a source is named *.scn.txt or *.pf.txt\n", sourcePath.string().c_str());
        return false;
    }
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be opened\n", sourcePath.string().c_str());
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SourceParser parser(sourcePath.string(), content, isScene);
    if (!parser.Parse(text))
        return false;
    out = WriteSource(parser.Result());
    return true;
}

// The content folder of a source: the folder above the "Assets" folder on its path, else its own.
fs::path GuessRoot(const fs::path& source)
{
    for (fs::path p = fs::absolute(source).parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (p.filename() == "Assets")
            return p.parent_path();
    }
    return fs::absolute(source).parent_path();
}

int CompileAll(const fs::path& contentDir, const fs::path& outDir)
{
    ContentRoot content{contentDir, {}};
    content.LoadActions();
    struct Job {
        fs::path source;
        fs::path output;
        std::string text;
    };
    std::vector<Job> jobs;
    const std::pair<const char*, const char*> kinds[] = {{"Scenes", ".scn.txt"}, {"Prefabs", ".pf.txt"}};
    for (const auto& [folder, suffix] : kinds) {
        const fs::path dir = contentDir / "Assets" / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec))
            continue;
        for (const auto& f : fs::recursive_directory_iterator(dir, ec)) {
            const std::string name = f.path().filename().string();
            if (!f.is_regular_file() || !EndsWith(name, suffix))
                continue;
            const fs::path rel = fs::relative(f.path(), contentDir);
            std::string outRel = rel.string();
            outRel.resize(outRel.size() - 4);  // drop ".txt"
            jobs.push_back(Job{f.path(), outDir / outRel, {}});
        }
    }
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.source < b.source; });
    bool ok = true;
    for (Job& job : jobs)
        ok = Compile(job.source, content, job.text) && ok;
    if (!ok)
        return 1;
    for (const Job& job : jobs)
        if (!WriteFileAtomically(job.output, job.text))
            return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    ComponentTypeRegistry::RegisterAllProperties();
    InstallLoaders();  // the scene settings sections whose keys sources are checked against
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--all")
        return CompileAll(args[1], args[2]);

    std::optional<fs::path> root;
    if (args.size() == 4 && args[0] == "--root") {
        root = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "usage: contentc [--root CONTENT] SOURCE OUTPUT\n"
                     "       contentc --all CONTENT OUTDIR\n");
        return 2;
    }
    ContentRoot content{root ? *root : GuessRoot(args[0]), {}};
    content.LoadActions();
    std::string text;
    if (!Compile(args[0], content, text))
        return 1;
    return WriteFileAtomically(args[1], text) ? 0 : 1;
}
