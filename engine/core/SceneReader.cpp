#include "engine/core/SceneReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Path.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/SettingsFile.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"

namespace {

// A longer object name is cut to this many characters.
constexpr std::size_t kMaxObjectName = 255;
// Problems reported per text; a badly damaged file gets a summary line after these.
constexpr int kMaxReports = 16;

SceneReader::SettingsHandler g_settingsHandler = nullptr;

SceneRenderSettings& RenderRecord()
{
    static SceneRenderSettings record;
    return record;
}

SceneWaterSettings& WaterRecord()
{
    static SceneWaterSettings record;
    return record;
}

// Installs the reader as the scene manager's loader at program start.
[[maybe_unused]] const bool g_loaderInstalled = (SceneMgr::SetSceneLoader(&SceneReader::ReadSceneFile), true);

// ' ' and '\t' '\n' '\v' '\f' '\r' (9 to 13).
bool IsSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

// Numbers as whole words. A leading '+' is taken as the stream takes it; anything after the number
// makes the word bad, as do values out of range and, for floats, infinities and NaN.
std::string_view StripPlus(std::string_view w)
{
    if (w.size() > 1 && w[0] == '+' && w[1] != '-' && w[1] != '+')
        w.remove_prefix(1);
    return w;
}

bool ParseInt32(std::string_view w, int32_t& out)
{
    w = StripPlus(w);
    int32_t v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size())
        return false;
    out = v;
    return true;
}

// Decimal digits only (every hash and count of the stream goes through here).
bool ParseUInt32(std::string_view w, uint32_t& out)
{
    w = StripPlus(w);
    if (w.empty())
        return false;
    uint64_t v = 0;
    for (const char c : w) {
        const unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
        if (digit > 9)
            return false;
        v = v * 10 + digit;
        if (v > UINT32_MAX)
            return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

bool ParseFloat(std::string_view w, float& out)
{
    w = StripPlus(w);
    float v = 0.0f;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// A quoted excerpt of a word for messages, cut when long.
std::string Quote(std::string_view w)
{
    if (w.empty())
        return "the end of the text";
    std::string out = "\"";
    out.append(w.substr(0, 32));
    if (w.size() > 32)
        out += "...";
    out += '"';
    return out;
}

// One stderr line per problem, "source:line: message", at most kMaxReports per text.
class Reporter {
public:
    explicit Reporter(std::string_view source) : m_source(source.empty() ? "object stream" : source) {}
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;
    ~Reporter()
    {
        if (m_count > kMaxReports)
            std::fprintf(stderr, "%s: %d further problems not reported\n", m_source.c_str(), m_count - kMaxReports);
    }

    // Counts a problem; true when it is to be printed.
    bool Take() { return ++m_count <= kMaxReports; }
    // line 0: no line number.
    void Print(std::size_t line, const std::string& message) const
    {
        if (line > 0)
            std::fprintf(stderr, "%s:%zu: %s\n", m_source.c_str(), line, message.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", m_source.c_str(), message.c_str());
    }
    void operator()(const std::string& message)
    {
        if (Take())
            Print(0, message);
    }

private:
    std::string m_source;
    int m_count = 0;
};

// Reading position in a text: words as the stream's word extraction reads them, and lines.
class Cursor {
public:
    Cursor(std::string_view text, std::size_t start) : m_text(text), m_pos(std::min(start, text.size())) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    std::size_t Pos() const { return m_pos; }

    // Skips white space, line ends included; false at the end of the text.
    bool SkipSpace()
    {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
        return m_pos < m_text.size();
    }
    // The next word, not consumed (empty at the end of the text). A word peeked and then taken is
    // scanned once.
    std::string_view PeekWord()
    {
        if (!SkipSpace())
            return {};
        if (m_peekStart != m_pos) {
            const char* const text = m_text.data();
            const char* const last = text + m_text.size();
            const char* end = text + m_pos;
            while (end < last && !IsSpace(*end))
                ++end;
            m_peekStart = m_pos;
            m_peekLength = static_cast<std::size_t>(end - (text + m_pos));
        }
        return m_text.substr(m_pos, m_peekLength);
    }
    std::string_view NextWord()
    {
        const std::string_view w = PeekWord();
        m_pos += w.size();
        return w;
    }
    // One separator character; a line end is left, so a missing separator never takes a line.
    void SkipSeparator()
    {
        if (m_pos < m_text.size() && m_text[m_pos] != '\n')
            ++m_pos;
    }
    // The rest of the current line without its line end (or a trailing CR); the line end is
    // consumed.
    std::string_view RestOfLine()
    {
        const std::size_t start = std::min(m_pos, m_text.size());
        // Lines are short: a plain scan beats a library search here.
        std::size_t end = start;
        while (end < m_text.size() && m_text[end] != '\n')
            ++end;
        m_pos = end < m_text.size() ? end + 1 : end;
        std::string_view line = m_text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }
    // 1-based line number of a position (counted on demand: only messages need it).
    std::size_t LineAt(std::size_t pos) const
    {
        pos = std::min(pos, m_text.size());
        return 1 + static_cast<std::size_t>(std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    }
    // Where the next word starts (the end of the text when there is none).
    std::size_t Next()
    {
        SkipSpace();
        return std::min(m_pos, m_text.size());
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_peekStart = std::string_view::npos;  // where the last word peeked starts
    std::size_t m_peekLength = 0;
};

struct SavedProperty {
    uint32_t hash;
    std::string_view value;
};

struct DepthEntry {
    int32_t objectIndex;
    int32_t generation;
    int32_t transformIndex;
};

const char* TypeNameOf(uint32_t typeHash)
{
    const ComponentTypeEntry* entry = ComponentTypeRegistry::Find(typeHash);
    return entry && entry->name ? entry->name : nullptr;
}

std::string DescribeType(uint32_t typeHash)
{
    const char* name = TypeNameOf(typeHash);
    return name ? std::string(name) : "type " + std::to_string(typeHash);
}

class ObjectStreamReader {
public:
    ObjectStreamReader(std::string_view text, std::size_t start, std::string_view source)
        : m_cur(text, start), m_report(source)
    {
    }

    GameObject* Run()
    {
        m_scene = GetSceneMgr();
        m_transforms = TransformSystem::Instance();
        if (!m_scene) {
            m_report("there is no scene to read the objects into");
            return nullptr;
        }
        m_saved.reserve(64);
        while (!m_cur.AtEnd()) {
            const std::string_view word = m_cur.NextWord();
            if (word.empty())
                break;
            if (word == "GO")
                ReadObject();
            else if (word == "COM")
                ReadComponent();
            // any other word is ignored
        }
        return m_first.Resolve();
    }

private:
    static bool IsRecordWord(std::string_view w) { return w == "GO" || w == "COM"; }

    // Messages name the line where the problem starts; lines are counted only for printed ones.
    void Report(std::size_t pos, const std::string& message)
    {
        if (m_report.Take())
            m_report.Print(m_cur.LineAt(pos), message);
    }

    // After a bad item: the offending word and the rest of its line are dropped, unless the word
    // starts the next record or the text has ended.
    void DropBadWord(std::string_view w)
    {
        if (w.empty() || IsRecordWord(w))
            return;
        m_cur.NextWord();
        m_cur.RestOfLine();
    }

    void ReadObject()
    {
        const std::size_t line = m_cur.Next();
        const std::string_view depthWord = m_cur.PeekWord();
        int32_t depth = 0;
        if (!ParseInt32(depthWord, depth)) {
            Report(line, "object without a depth (found " + Quote(depthWord) + "); the object is passed over");
            m_current.Clear();
            DropBadWord(depthWord);
            return;
        }
        m_cur.NextWord();
        m_cur.SkipSeparator();
        const std::string_view nameText = m_cur.RestOfLine();
        std::string name(nameText.substr(0, kMaxObjectName));
        if (nameText.size() > kMaxObjectName)
            Report(line, "object name longer than " + std::to_string(kMaxObjectName) + " characters; it is cut");

        const bool negative = depth < 0;
        if (negative) {
            Report(line, "object \"" + name + "\" has the negative depth " + std::to_string(depth) +
                             "; it is passed over");
        } else if (depth > m_prevDepth + 1) {
            if (m_prevDepth < 0)
                Report(line, "the first object, \"" + name + "\", has depth " + std::to_string(depth) +
                                 "; read as a root");
            else
                Report(line, "object \"" + name + "\" has depth " + std::to_string(depth) + " after depth " +
                                 std::to_string(m_prevDepth) + "; read as depth " + std::to_string(m_prevDepth + 1));
            depth = m_prevDepth + 1;
        }

        // Position, scale, rotation (w first); what is missing keeps the identity's values.
        float v[10] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        int got = 0;
        for (; got < 10; ++got) {
            const std::string_view w = m_cur.PeekWord();
            float f = 0.0f;
            if (!ParseFloat(w, f)) {
                Report(m_cur.Next(), "object \"" + name + "\": " + std::to_string(got) +
                                           " of its 10 transform numbers, then " + Quote(w) +
                                           "; the rest keep their defaults");
                DropBadWord(w);
                break;
            }
            m_cur.NextWord();
            v[got] = f;
        }
        if (got == 10)
            m_cur.RestOfLine();

        if (negative) {
            m_current.Clear();
            return;
        }

        GameObject* object = m_scene->CreateObject(name.c_str());
        m_current = ObjectHandle(object);
        if (m_first.IsNull())
            m_first = m_current;
        Transform* t = object->GetTransform();
        const int32_t transformIndex = t ? t->m_index : -1;
        if (t)
            t->SetPosition({v[0], v[1], v[2]});

        // The stack always holds one entry per depth up to the previous object's.
        const DepthEntry entry{object->m_index, object->m_generation, transformIndex};
        if (static_cast<std::size_t>(depth) == m_stack.size()) {
            m_stack.push_back(entry);
        } else {
            m_stack.resize(static_cast<std::size_t>(depth) + 1);
            m_stack[static_cast<std::size_t>(depth)] = entry;
        }
        m_prevDepth = depth;

        if (!t)
            return;
        if (depth > 0 && m_transforms) {
            const int32_t parentTransform = m_stack[static_cast<std::size_t>(depth) - 1].transformIndex;
            if (parentTransform >= 0)
                m_transforms->SetParent(transformIndex, parentTransform);
        }
        t->m_scale = {v[3], v[4], v[5]};
        t->m_rotation = Quaternion{v[6], v[7], v[8], v[9]};
        t->MarkDirty();
    }

    void ReadComponent()
    {
        const std::size_t line = m_cur.Next();
        uint32_t typeHash = 0;
        uint32_t count = 0;
        std::string_view w = m_cur.PeekWord();
        if (!ParseUInt32(w, typeHash)) {
            Report(line, "component without a type hash (found " + Quote(w) + "); it is passed over");
            DropBadWord(w);
            return;
        }
        m_cur.NextWord();
        w = m_cur.PeekWord();
        if (!ParseUInt32(w, count)) {
            Report(line, "component " + DescribeType(typeHash) + " without a property count (found " + Quote(w) +
                               "); it is passed over");
            DropBadWord(w);
            return;
        }
        m_cur.NextWord();
        m_cur.RestOfLine();

        // Exactly the counted property lines belong to the component, whether or not it can be
        // added, so their values are never read as records. A record word where a property line
        // should be, or the end of the text, means the count is wrong: the lines found are kept.
        m_saved.clear();
        for (uint32_t i = 0; i < count; ++i) {
            const std::string_view hashWord = m_cur.PeekWord();
            if (hashWord.empty() || IsRecordWord(hashWord)) {
                Report(line, "component " + DescribeType(typeHash) + " declares " + std::to_string(count) +
                                   " property lines but " + std::to_string(i) + " follow");
                break;
            }
            uint32_t hash = 0;
            if (!ParseUInt32(hashWord, hash)) {
                Report(m_cur.Next(), "property line without a property hash (found " + Quote(hashWord) +
                                           "); it is passed over");
                m_cur.RestOfLine();
                continue;
            }
            m_cur.NextWord();
            m_cur.SkipSeparator();
            m_saved.push_back(SavedProperty{hash, m_cur.RestOfLine()});
        }

        GameObject* object = m_current.Resolve();
        if (!object) {
            Report(line, "component " + DescribeType(typeHash) +
                               " with no object to belong to (before the first object, or after one passed over)");
            return;
        }
        Component* c = object->AddComponent(typeHash);
        if (!c) {
            if (!TypeNameOf(typeHash))
                Report(line, "unknown component type " + std::to_string(typeHash) + " on object \"" +
                                   object->GetName() + "\"; it is passed over");
            else if (object->HasComponent(typeHash))
                Report(line, "a second " + DescribeType(typeHash) + " on object \"" + object->GetName() +
                                   "\"; it is passed over");
            else
                Report(line, "component " + DescribeType(typeHash) + " could not be created for object \"" +
                                   object->GetName() + "\"");
            return;
        }

        // Each published property takes the first saved line with its hash; the others keep the
        // values the constructor gave them. Lines that match no property are ignored.
        const int n = c->PropertyCount();
        for (int i = 0; i < n; ++i) {
            const uint32_t hash = c->PropertyHash(i);
            for (const SavedProperty& s : m_saved) {
                if (s.hash == hash) {
                    m_value.assign(s.value);
                    c->ReadProperty(i, m_value, m_scratch);
                    break;
                }
            }
        }
    }

    Cursor m_cur;
    Reporter m_report;
    SceneMgr* m_scene = nullptr;
    TransformSystem* m_transforms = nullptr;
    ObjectHandle m_current;
    ObjectHandle m_first;
    int32_t m_prevDepth = -1;
    std::vector<DepthEntry> m_stack;
    std::vector<SavedProperty> m_saved;
    std::stringstream m_scratch;
    std::string m_value;
};

// ---- settings blocks ----

// The scratch values through which one settings block is read.
struct SettingsScratch {
    std::string text;
    float number = 0.0f;
    float pair[2] = {0.0f, 0.0f};
    float quad[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t unsignedValue = 0;
    bool byteValue = false;
};

// Reads up to n numbers in order; the first that is missing or does not parse, and all after it,
// keep their values.
void ReadNumbers(const std::string& value, float* dst, int n)
{
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    for (int i = 0; i < n; ++i) {
        float f = 0.0f;
        if (!(in >> f))
            break;
        dst[i] = f;
    }
}

class BlockReader {
public:
    BlockReader(const SettingsSection& section, SettingsScratch& s) : m_section(section), m_s(s) {}

    // Texture name: sets the text when present.
    bool Text(std::string_view key)
    {
        const SettingsEntry* e = m_section.FindEntry(key);
        if (!e)
            return false;
        m_s.text = e->value;
        return true;
    }
    // Pair or quad: numbers in order, then the text is emptied.
    bool Pair(std::string_view key) { return Numbers(key, m_s.pair, 2); }
    bool Quad(std::string_view key) { return Numbers(key, m_s.quad, 4); }
    bool Float(std::string_view key)
    {
        const SettingsEntry* e = m_section.FindEntry(key);
        if (!e)
            return false;
        ParseSettingsFloat(e->value, m_s.number);
        return true;
    }
    bool Unsigned(std::string_view key)
    {
        const SettingsEntry* e = m_section.FindEntry(key);
        if (!e)
            return false;
        ParseSettingsUnsigned(e->value, m_s.unsignedValue);
        return true;
    }
    bool Byte(std::string_view key)
    {
        const SettingsEntry* e = m_section.FindEntry(key);
        if (!e)
            return false;
        ParseSettingsBool(e->value, m_s.byteValue);
        return true;
    }

    Vector2 P() const { return {m_s.pair[0], m_s.pair[1]}; }
    Color Q() const { return {m_s.quad[0], m_s.quad[1], m_s.quad[2], m_s.quad[3]}; }

private:
    bool Numbers(std::string_view key, float* dst, int n)
    {
        const SettingsEntry* e = m_section.FindEntry(key);
        if (!e)
            return false;
        ReadNumbers(e->value, dst, n);
        m_s.text.clear();
        return true;
    }

    const SettingsSection& m_section;
    SettingsScratch& m_s;
};

void SetSkylightSize(SceneRenderSettings& r, Vector2 size)
{
    size.x = size.x > 1.0f ? size.x : 1.0f;
    size.y = size.y > 1.0f ? size.y : 1.0f;
    r.skylightSize = size;
    r.skylightSizeInverse = {1.0f / size.x, 1.0f / size.y};
}

float ClampShadowDistance(float d)
{
    return std::clamp(d, 1.0f, 2000.0f);
}

// ---- stream helpers for the version marker and the positional blocks ----

// One word of the stream (leading white space skipped); false at the end.
bool StreamWord(std::istream& in, std::string& word)
{
    word.clear();
    if (!(in >> word)) {
        in.clear(in.rdstate() & ~std::ios::failbit);
        return false;
    }
    return true;
}

// Puts the stream back to a position taken with tellg (after a word that belongs to what follows).
void Rewind(std::istream& in, std::streampos pos, const std::string& word)
{
    in.clear();
    if (pos != std::streampos(-1)) {
        in.seekg(pos);
        return;
    }
    for (auto it = word.rbegin(); it != word.rend(); ++it)
        in.putback(*it);
}

void StreamRestOfLine(std::istream& in, std::string& line)
{
    line.clear();
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    in.clear(in.rdstate() & ~std::ios::failbit);
}

class LegacyBlockReader {
public:
    LegacyBlockReader(std::istream& in, std::string_view source) : m_in(in), m_report(source) {}

    // A number of the block; a word that is not one is left for the object stream, reported, and
    // ends the block.
    bool Float(float& out, const char* what)
    {
        if (m_failed)
            return false;
        const std::streampos pos = m_in.tellg();
        std::string w;
        float v = 0.0f;
        if (!StreamWord(m_in, w) || !ParseFloat(w, v)) {
            Fail(pos, w, what);
            return false;
        }
        out = v;
        return true;
    }
    // n numbers in order; after a bad one the rest keep their values.
    void Floats(float* out, int n, const char* what)
    {
        for (int i = 0; i < n && Float(out[i], what); ++i) {
        }
    }
    bool Int(int32_t& out, const char* what)
    {
        if (m_failed)
            return false;
        const std::streampos pos = m_in.tellg();
        std::string w;
        int32_t v = 0;
        if (!StreamWord(m_in, w) || !ParseInt32(w, v)) {
            Fail(pos, w, what);
            return false;
        }
        out = v;
        return true;
    }
    // One skipped character, then the rest of the line.
    bool Name(std::string& out)
    {
        if (m_failed)
            return false;
        m_in.get();
        StreamRestOfLine(m_in, out);
        return true;
    }
    bool Failed() const { return m_failed; }

private:
    void Fail(std::streampos pos, const std::string& w, const char* what)
    {
        m_report(std::string("the scene's settings block ends early: expected the ") + what + ", found " +
                        Quote(w));
        Rewind(m_in, pos, w);
        m_failed = true;
    }

    std::istream& m_in;
    Reporter m_report;
    bool m_failed = false;
};

}  // namespace

void NormalizeLineEnds(std::string& text)
{
    const std::size_t first = text.find('\r');
    if (first == std::string::npos)
        return;
    std::size_t out = first;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        text[out++] = text[i];
    }
    text.resize(out);
}

namespace {

// The rest of a stream, read in blocks.
std::string ReadAll(std::istream& in)
{
    std::string text;
    constexpr std::size_t kBlock = 1 << 16;
    std::size_t size = 0;
    while (in) {
        text.resize(size + kBlock);
        in.read(text.data() + size, static_cast<std::streamsize>(kBlock));
        size += static_cast<std::size_t>(in.gcount());
    }
    text.resize(size);
    return text;
}

// A whole file: its size asked first and read at once, or read in blocks when the size cannot be
// told.
std::string ReadAll(std::ifstream& file)
{
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size <= 0 || !file)
        return ReadAll(static_cast<std::istream&>(file));
    std::string text(static_cast<std::size_t>(size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file && file.peek() != std::char_traits<char>::eof()) {
        // The file grew since its size was asked: the rest too.
        text += ReadAll(static_cast<std::istream&>(file));
    }
    return text;
}

GameObject* ReadObjectsFrom(std::string_view text, std::size_t start, std::string_view sourceName)
{
    ObjectStreamReader reader(text, start, sourceName);
    return reader.Run();
}

}  // namespace

GameObject* SceneReader::ReadObjectsText(std::string_view text, std::string_view sourceName)
{
    return ReadObjectsFrom(text, 0, sourceName);
}

GameObject* SceneReader::ReadObjects(std::istream& in, std::string_view sourceName)
{
    std::string text = ReadAll(in);
    NormalizeLineEnds(text);
    return ReadObjectsText(text, sourceName);
}

int32_t SceneReader::ReadVersionMarker(std::istream& in, std::string_view sourceName)
{
    const std::streampos start = in.tellg();
    std::string word;
    if (!StreamWord(in, word))
        return 0;
    if (word == "RS")
        return 1;
    if (word == "VRS")
        return 2;
    if (word == "SVER") {
        const std::streampos numberPos = in.tellg();
        std::string number;
        int32_t version = 0;
        if (StreamWord(in, number) && ParseInt32(number, version))
            return version;
        Reporter report(sourceName);
        report("\"SVER\" without a version number (found " + Quote(number) + "); read as version 0");
        Rewind(in, numberPos, number);
        return 0;
    }
    Rewind(in, start, word);
    return 0;
}

void SceneReader::ReadLegacyBlocks(std::istream& in, int32_t version, std::string_view sourceName)
{
    if (version < 1 || version > 3)
        return;
    if (version == 3) {
        // The rest of the marker line and three more.
        for (int i = 0; i < 4; ++i) {
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
    SceneRenderSettings& r = RenderRecord();
    LegacyBlockReader b(in, sourceName);
    r.present = true;
    float c[3] = {0.0f, 0.0f, 0.0f};
    b.Floats(c, 3, "ambient light");
    r.ambientLight = {c[0], c[1], c[2], 0.0f};
    c[0] = c[1] = c[2] = 0.0f;
    b.Floats(c, 3, "depth colour");
    r.depthColor = {c[0], c[1], c[2], 0.0f};
    b.Name(r.skymapTexture);
    float distance = r.shadowDistance;
    if (b.Float(distance, "shadow distance"))
        r.shadowDistance = ClampShadowDistance(distance);
    int32_t resolution = 0;
    if (b.Int(resolution, "shadow resolution"))
        r.shadowResolution = static_cast<uint32_t>(resolution);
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
    r.skylightColor = {c[0], c[1], c[2], 1.0f};
}

void SceneReader::ApplyRenderSettings(const SettingsFile& document)
{
    const SettingsSection* section = document.FindSection("RenderSettings");
    if (!section)
        return;
    SceneRenderSettings& r = RenderRecord();
    SettingsScratch s;
    BlockReader b(*section, s);
    r.present = true;
    r.hasSpecular = true;
    r.hasSkyLight = true;

    b.Quad("AmbientLight");
    r.ambientLight = b.Q();
    b.Quad("DepthColor");
    s.quad[3] = 0.0f;
    r.depthColor = b.Q();
    s.number = 1.0f;
    b.Float("SpecularIntensity");
    r.specularIntensity = s.number;
    s.number = 64.0f;
    b.Float("SpecularExponent");
    r.specularExponent = s.number;
    b.Text("SkymapTexture");
    r.skymapTexture = s.text;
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

void SceneReader::ApplyWaterSettings(const SettingsFile& document)
{
    const SettingsSection* section = document.FindSection("WaterSettings");
    if (!section)
        return;
    SceneWaterSettings& w = WaterRecord();
    SettingsScratch s;
    BlockReader b(*section, s);
    w.present = true;

    static const char* const kWaveKeys[2][3] = {{"WaveHeight_1", "WaveFreq_1", "WaveVel_1"},
                                                {"WaveHeight_2", "WaveFreq_2", "WaveVel_2"}};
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

bool SceneReader::ReadSceneFile(const std::string& path)
{
    const std::string native = ToNativePath(path);
    std::ifstream file(native, std::ios::binary);
    if (!file)
        return false;
    std::string text = ReadAll(file);
    file.close();
    NormalizeLineEnds(text);

    ResetSettings();
    std::istringstream in(text);
    const int32_t version = ReadVersionMarker(in, native);
    if (version == 4) {
        const std::streampos settingsStart = in.tellg();
        SettingsFile document;
        if (document.Parse(in, native)) {
            ApplyRenderSettings(document);
            ApplyWaterSettings(document);
        }
        const bool reachedEnd = in.eof();
        in.clear();  // a version that is not a number leaves the stream failed; the objects follow
        if (reachedEnd && settingsStart != std::streampos(-1) &&
            text.find('\x89', static_cast<std::size_t>(settingsStart)) == std::string::npos) {
            Reporter report(native);
            report("the settings text has no end marker (byte 0x89); no objects read");
        }
    } else {
        ReadLegacyBlocks(in, version, native);
    }
    if (g_settingsHandler && (RenderRecord().present || WaterRecord().present))
        g_settingsHandler(RenderRecord(), WaterRecord());

    in.clear();
    std::streampos pos = in.tellg();
    std::size_t offset = pos == std::streampos(-1) ? text.size() : static_cast<std::size_t>(pos);
    offset = std::min(offset, text.size());
    ReadObjectsFrom(text, offset, native);
    return true;
}

const SceneRenderSettings& SceneReader::RenderSettings() { return RenderRecord(); }
const SceneWaterSettings& SceneReader::WaterSettings() { return WaterRecord(); }

void SceneReader::ResetSettings()
{
    RenderRecord() = SceneRenderSettings{};
    WaterRecord() = SceneWaterSettings{};
}

void SceneReader::SetSettingsHandler(SettingsHandler handler) { g_settingsHandler = handler; }
