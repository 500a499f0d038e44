#include "engine/core/ObjectStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/ReadReport.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"

namespace {

// A longer object name is cut to this many characters.
constexpr std::size_t kMaxObjectName = 255;

// ' ' and '\t' '\n' '\v' '\f' '\r' (9 to 13).
bool IsSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

// The eight characters at p as a decimal number, when they are all digits (else false, v untouched).
bool TakeEightDigits(const char* p, uint64_t& v)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    uint64_t chunk = 0;
    std::memcpy(&chunk, p, sizeof chunk);
    // A byte below '0' borrows into its top bit; one above '9' carries into it.
    if ((((chunk + 0x4646464646464646ull) | (chunk - 0x3030303030303030ull)) & 0x8080808080808080ull) != 0)
        return false;
    chunk -= 0x3030303030303030ull;
    chunk = chunk * 10 + (chunk >> 8);  // pairs of digits, in every other byte
    // Pairs to fours, fours to the eight (the first character is the most significant digit).
    chunk = ((chunk & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
             ((chunk >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >> 32;
    v = chunk & 0xFFFFFFFFull;
    return true;
}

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
            std::size_t end = m_pos;
            while (end < m_text.size() && !IsSpace(m_text[end]))
                ++end;
            m_peekStart = m_pos;
            m_peekLength = end - m_pos;
        }
        return m_text.substr(m_pos, m_peekLength);
    }
    std::string_view NextWord()
    {
        const std::string_view w = PeekWord();
        m_pos += w.size();
        return w;
    }
    // The next word when it is a decimal number of 32 bits (digits alone), taken; else nothing is
    // taken and the word is left to PeekWord. The common case of a property line's hash, read in
    // one pass.
    bool TakeUInt32Word(uint32_t& out)
    {
        if (!SkipSpace())
            return false;
        const std::size_t limit = std::min(m_text.size(), m_pos + 10);
        std::size_t p = m_pos;
        uint64_t v = 0;
        // Hashes have nine or ten digits: the first eight are taken at once when they are digits.
        if (p + 8 <= limit && TakeEightDigits(m_text.data() + p, v))
            p += 8;
        while (p < limit && static_cast<unsigned char>(m_text[p] - '0') <= 9) {
            v = v * 10 + static_cast<uint64_t>(m_text[p] - '0');
            ++p;
        }
        if (p == m_pos || v > UINT32_MAX || (p < m_text.size() && !IsSpace(m_text[p])))
            return false;
        out = static_cast<uint32_t>(v);
        m_pos = p;
        return true;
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
        // Most lines are a property's value of a few characters: looked at one by one first.
        const std::size_t near = std::min(m_text.size(), start + 24);
        std::size_t end = start;
        while (end < near && m_text[end] != '\n')
            ++end;
        if (end == near && end < m_text.size()) {
            end = m_text.find('\n', end);
            if (end == std::string_view::npos)
                end = m_text.size();
        }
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

bool IsRecordWord(std::string_view w) { return w == "GO" || w == "COM"; }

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

// Builds objects and components into the running scene, record by record, as the reader (or a
// parsed stream) gives them. Problems found while building (a component that cannot be added, one
// with no object) are reported against the text's lines.
class StreamBuilder {
public:
    // text: the stream's text (for line numbers); report: where problems go (when null, a reporter
    // for source is made when the first one comes).
    void Begin(std::string_view text, std::string_view source, ReadReporter* report)
    {
        m_text = text;
        m_source = source;
        m_report = report;
        m_ownReport.reset();
        m_scene = GetSceneMgr();
        m_transforms = TransformSystem::Instance();
        m_current.Clear();
        m_first.Clear();
        m_prevDepth = -1;
        m_stack.clear();
        m_objectCount = 0;
        m_lastName.clear();
    }
    bool HasScene() const { return m_scene != nullptr; }

    // A problem at a position of the text.
    void Report(std::size_t pos, const std::string& message)
    {
        ReadReporter& r = Reporter();
        if (r.Take())
            r.Print(1 + static_cast<std::size_t>(std::count(m_text.begin(),
                                                            m_text.begin() + static_cast<std::ptrdiff_t>(std::min(pos, m_text.size())), '\n')),
                    message);
    }
    ReadReporter& Reporter()
    {
        if (!m_report) {
            m_ownReport.emplace(m_source);
            m_report = &*m_ownReport;
        }
        return *m_report;
    }

    // The current object is none (an object passed over): its components have no object.
    void ClearCurrent() { m_current.Clear(); }

    // An object at depth (0 to one more than the previous object's) with its local position, scale
    // and rotation (w first).
    void Object(int32_t depth, std::string_view nameText, const float* v)
    {
        m_name.assign(nameText);
        GameObject* object = m_scene->CreateObject(m_name.c_str());
        ++m_objectCount;
        m_lastName.assign(m_name);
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

    // Which saved line each published property of a component takes: (property, line) pairs in
    // property order. It depends on the component's class alone, so a parsed stream keeps it.
    struct Match {
        int32_t property;
        uint32_t saved;
    };
    struct MatchList {
        bool known = false;
        std::vector<Match> pairs;
    };

    // A component of the current object with its saved property lines; line is where its record
    // starts in the text. match, when given, is filled on the first call and followed after.
    void Component(uint32_t typeHash, const SavedProperty* saved, std::size_t count, std::size_t line,
                   MatchList* match = nullptr)
    {
        GameObject* object = m_current.Resolve();
        if (!object) {
            Report(line, "component " + DescribeType(typeHash) +
                             " with no object to belong to (before the first object, or after one passed over)");
            return;
        }
        ::Component* c = object->AddComponent(typeHash);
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
        if (count == 0)
            return;
        if (!match)
            match = RecentMatch(typeHash, saved, count);
        if (match->known) {
            for (const Match& m : match->pairs) {
                c->ReadProperty(m.property, saved[m.saved].value, m_scratch);
            }
            return;
        }
        match->known = true;
        match->pairs.clear();
        const int n = c->PropertyCount();
        // Files list a component's lines in the order of its properties: with no hash twice among
        // the lines, the search for each property starts after the last line taken, and any line
        // it finds is the only one with that hash.
        bool distinct = true;
        for (std::size_t a = 1; a < count && distinct; ++a)
            for (std::size_t b = 0; b < a; ++b)
                if (saved[a].hash == saved[b].hash) {
                    distinct = false;
                    break;
                }
        std::size_t next = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t hash = c->PropertyHash(i);
            std::size_t k = 0;
            std::size_t at = distinct ? next : 0;
            for (; k < count; ++k, at = at + 1 < count ? at + 1 : 0)
                if (saved[at].hash == hash)
                    break;
            if (k == count)
                continue;
            next = at + 1 < count ? at + 1 : 0;
            match->pairs.push_back({i, static_cast<uint32_t>(at)});
            c->ReadProperty(i, saved[at].value, m_scratch);
        }
    }

    // The match of a recent component of the same type whose lines had the same hashes in the same
    // order (a scene's objects mostly repeat a few such sets), else a fresh one to fill.
    MatchList* RecentMatch(uint32_t typeHash, const SavedProperty* saved, std::size_t count)
    {
        for (RecentComponent& r : m_recent) {
            if (r.typeHash != typeHash || r.hashes.size() != count)
                continue;
            std::size_t i = 0;
            while (i < count && r.hashes[i] == saved[i].hash)
                ++i;
            if (i == count)
                return &r.match;
        }
        RecentComponent& r = m_recent[m_nextRecent];
        m_nextRecent = (m_nextRecent + 1) % kRecentComponents;
        r.typeHash = typeHash;
        r.hashes.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            r.hashes[i] = saved[i].hash;
        r.match.known = false;
        return &r.match;
    }

    GameObject* First() { return m_first.Resolve(); }
    int32_t ObjectCount() const { return m_objectCount; }
    const std::string& LastObjectName() const { return m_lastName; }

private:
    std::string_view m_text;
    std::string_view m_source;
    ReadReporter* m_report = nullptr;
    std::optional<ReadReporter> m_ownReport;
    SceneMgr* m_scene = nullptr;
    TransformSystem* m_transforms = nullptr;
    ObjectHandle m_current;
    ObjectHandle m_first;
    int32_t m_prevDepth = -1;
    std::vector<DepthEntry> m_stack;
    std::stringstream m_scratch;
    std::string m_name;
    struct RecentComponent {
        uint32_t typeHash = 0;
        std::vector<uint32_t> hashes;
        MatchList match;
    };
    static constexpr std::size_t kRecentComponents = 8;
    RecentComponent m_recent[kRecentComponents];
    std::size_t m_nextRecent = 0;
    int32_t m_objectCount = 0;
    std::string m_lastName;
};

// Reads an object stream record by record and hands each to its sink: Object (depth, name, the ten
// transform numbers), ClearCurrent (an object passed over) and Component (type hash, saved lines,
// position). Problems in the text itself are reported here.
template <class Sink>
class ObjectStreamReader {
public:
    ObjectStreamReader(std::string_view text, std::size_t start, Sink& sink, StreamBuilder& reports)
        : m_cur(text, start), m_sink(sink), m_reports(reports)
    {
    }

    void Run()
    {
        m_saved.reserve(64);
        while (!m_cur.AtEnd()) {
            const std::size_t at = m_cur.Next();
            const std::string_view word = m_cur.NextWord();
            if (word.empty())
                break;
            if (word == "GO") {
                ReadObject();
            } else if (word == "COM") {
                ReadComponent();
            } else if (word == kObjectStreamEnd) {
                m_ended = true;
                if (!m_cur.PeekWord().empty())
                    Report(m_cur.Next(), "text after the end marker (line " + std::to_string(m_cur.LineAt(at)) +
                                             ") is ignored");
                break;
            }
            // any other word is ignored
        }
    }

    bool Ended() const { return m_ended; }

private:
    void Report(std::size_t pos, const std::string& message) { m_reports.Report(pos, message); }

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
        if (!ParseInt32Word(depthWord, depth)) {
            Report(line, "object without a depth (found " + QuoteWord(depthWord) + "); the object is passed over");
            m_sink.ClearCurrent();
            DropBadWord(depthWord);
            return;
        }
        m_cur.NextWord();
        m_cur.SkipSeparator();
        const std::string_view nameText = m_cur.RestOfLine();
        const std::string_view name = nameText.substr(0, kMaxObjectName);
        if (nameText.size() > kMaxObjectName)
            Report(line, "object name longer than " + std::to_string(kMaxObjectName) + " characters; it is cut");

        const bool negative = depth < 0;
        if (negative) {
            Report(line, "object \"" + std::string(name) + "\" has the negative depth " + std::to_string(depth) +
                             "; it is passed over");
        } else if (depth > m_prevDepth + 1) {
            if (m_prevDepth < 0)
                Report(line, "the first object, \"" + std::string(name) + "\", has depth " + std::to_string(depth) +
                                 "; read as a root");
            else
                Report(line, "object \"" + std::string(name) + "\" has depth " + std::to_string(depth) +
                                 " after depth " + std::to_string(m_prevDepth) + "; read as depth " +
                                 std::to_string(m_prevDepth + 1));
            depth = m_prevDepth + 1;
        }

        // Position, scale, rotation (w first); what is missing keeps the identity's values.
        float v[10] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        int got = 0;
        for (; got < 10; ++got) {
            const std::string_view w = m_cur.PeekWord();
            float f = 0.0f;
            if (!ParseFloatWord(w, f)) {
                Report(m_cur.Next(), "object \"" + std::string(name) + "\": " + std::to_string(got) +
                                         " of its 10 transform numbers, then " + QuoteWord(w) +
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
            m_sink.ClearCurrent();
            return;
        }
        m_prevDepth = depth;
        m_sink.Object(depth, name, v);
    }

    void ReadComponent()
    {
        const std::size_t line = m_cur.Next();
        uint32_t typeHash = 0;
        uint32_t count = 0;
        std::string_view w = m_cur.PeekWord();
        if (!ParseUInt32Word(w, typeHash)) {
            Report(line, "component without a type hash (found " + QuoteWord(w) + "); it is passed over");
            DropBadWord(w);
            return;
        }
        m_cur.NextWord();
        w = m_cur.PeekWord();
        if (!ParseUInt32Word(w, count)) {
            Report(line, "component " + DescribeType(typeHash) + " without a property count (found " + QuoteWord(w) +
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
            uint32_t hash = 0;
            if (!m_cur.TakeUInt32Word(hash)) {
                const std::string_view hashWord = m_cur.PeekWord();
                if (hashWord.empty() || IsRecordWord(hashWord)) {
                    Report(line, "component " + DescribeType(typeHash) + " declares " + std::to_string(count) +
                                     " property lines but " + std::to_string(i) + " follow");
                    break;
                }
                if (!ParseUInt32Word(hashWord, hash)) {
                    Report(m_cur.Next(), "property line without a property hash (found " + QuoteWord(hashWord) +
                                             "); it is passed over");
                    m_cur.RestOfLine();
                    continue;
                }
                m_cur.NextWord();
            }
            m_cur.SkipSeparator();
            m_saved.push_back(SavedProperty{hash, m_cur.RestOfLine()});
        }
        m_sink.Component(typeHash, m_saved.data(), m_saved.size(), line);
    }

    Cursor m_cur;
    Sink& m_sink;
    StreamBuilder& m_reports;
    int32_t m_prevDepth = -1;
    std::vector<SavedProperty> m_saved;
    bool m_ended = false;
};

bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsSpace);
}

}  // namespace

ObjectStreamOutcome ReadObjectStream(std::string_view text, std::size_t start, std::string_view sourceName)
{
    ReadReporter report(sourceName);
    StreamBuilder builder;
    builder.Begin(text, sourceName, &report);
    ObjectStreamOutcome out;
    if (!builder.HasScene()) {
        report("there is no scene to read the objects into");
        return out;
    }
    ObjectStreamReader<StreamBuilder> reader(text, start, builder, builder);
    try {
        reader.Run();
        out.first = builder.First();
    } catch (const std::exception& e) {
        report(std::string("reading stopped: ") + e.what() + "; the objects read so far are kept");
        out.first = nullptr;
    }
    out.ended = reader.Ended();
    out.objects = builder.ObjectCount();
    out.lastObject = builder.LastObjectName();
    return out;
}

// The records of a parsed stream, in the order the text gives them.
struct ParsedObjectStream::Records {
    enum Kind : uint8_t { kObject, kClear, kComponent };
    struct Record {
        Kind kind;
        int32_t depth;               // kObject
        uint32_t typeHash;           // kComponent
        std::size_t pos;             // kComponent: where it starts in the text
        std::string_view name;       // kObject
        uint32_t first, count;       // kComponent: its saved lines in properties
        float v[10];                 // kObject
    };
    std::vector<Record> records;
    std::vector<SavedProperty> properties;
    std::vector<StreamBuilder::MatchList> matches;    // by record: its component's match

    void ClearCurrent() { records.push_back(Record{kClear, 0, 0, 0, {}, 0, 0, {}}); }
    void Object(int32_t depth, std::string_view name, const float* v)
    {
        Record r{kObject, depth, 0, 0, name, 0, 0, {}};
        std::copy(v, v + 10, r.v);
        records.push_back(r);
    }
    void Component(uint32_t typeHash, const SavedProperty* saved, std::size_t count, std::size_t pos)
    {
        records.push_back(Record{kComponent, 0, typeHash, pos, {}, static_cast<uint32_t>(properties.size()),
                                 static_cast<uint32_t>(count), {}});
        properties.insert(properties.end(), saved, saved + count);
    }
};

struct ParsedObjectStream::Builder : StreamBuilder {};

ParsedObjectStream::ParsedObjectStream() = default;
ParsedObjectStream::~ParsedObjectStream() = default;

bool ParsedObjectStream::Parse(std::string_view text, std::string_view source)
{
    m_text = text;
    m_records = std::make_unique<Records>();
    m_builder = std::make_unique<Builder>();
    // Problems in the text are reported now, once; those of building, at each instantiation.
    ReadReporter report(source);
    StreamBuilder reports;
    reports.Begin(text, source, &report);
    ObjectStreamReader<Records> reader(text, 0, *m_records, reports);
    try {
        reader.Run();
    } catch (const std::exception& e) {
        report(std::string("reading stopped: ") + e.what() + "; the objects read so far are kept");
    }
    m_records->records.shrink_to_fit();
    m_records->properties.shrink_to_fit();
    m_records->matches.resize(m_records->records.size());
    return reader.Ended();
}

GameObject* ParsedObjectStream::Instantiate(std::string_view source)
{
    if (!m_records)
        return nullptr;
    // An instantiation made while this one builds (a component's set-up spawning the same
    // prefab) builds with a builder of its own.
    std::unique_ptr<StreamBuilder> nested;
    StreamBuilder* builder = m_builder.get();
    if (m_building) {
        nested = std::make_unique<StreamBuilder>();
        builder = nested.get();
    }
    builder->Begin(m_text, source, nullptr);
    if (!builder->HasScene()) {
        builder->Reporter()("there is no scene to read the objects into");
        return nullptr;
    }
    const bool outer = !m_building;
    m_building = true;
    GameObject* first = nullptr;
    try {
        Records& recs = *m_records;
        for (std::size_t i = 0; i < recs.records.size(); ++i) {
            const Records::Record& r = recs.records[i];
            switch (r.kind) {
            case Records::kObject: builder->Object(r.depth, r.name, r.v); break;
            case Records::kClear: builder->ClearCurrent(); break;
            case Records::kComponent:
                builder->Component(r.typeHash, recs.properties.data() + r.first, r.count, r.pos, &recs.matches[i]);
                break;
            }
        }
        first = builder->First();
    } catch (const std::exception& e) {
        builder->Reporter()(std::string("reading stopped: ") + e.what() + "; the objects read so far are kept");
        first = nullptr;
    }
    if (outer)
        m_building = false;
    return first;
}

void ReportIncompleteStream(std::string_view text, const ObjectStreamOutcome& s, bool hasMarker, const char* kind,
                            const std::string& source)
{
    if (s.ended)
        return;
    ReadReporter report(source);
    if (IsBlank(text)) {
        report(std::string("the file is empty; not a ") + kind + " file");
        return;
    }
    if (s.objects == 0 && !hasMarker) {
        report(std::string("not a ") + kind + " file (no objects and no end marker in it); nothing loaded");
        return;
    }
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              (text.back() == '\n' ? 0 : 1);
    std::string message = "ends early, after line " + std::to_string(lines) + ", without its end marker \"" +
                          std::string(kObjectStreamEnd) + "\": ";
    if (s.objects > 0)
        message += "the file is cut short; what was read is kept (" + std::to_string(s.objects) +
                   (s.objects == 1 ? " object" : " objects") + ", the last \"" + EscapeForMessage(s.lastObject) + "\")";
    else
        message += "the file is cut short; no objects read";
    report(message);
}

namespace {

// Walks the words at record level, as the reader meets them: a component's counted property lines
// are stepped over, so a value cannot pass for a record or the end marker. object(cursor) is
// called after "GO" and component(type) after "COM" (the type word, unparsed); either returns
// false to stop the walk. True when the end marker was reached.
template <class OnObject, class OnComponent>
bool WalkRecords(std::string_view text, std::size_t start, OnObject&& object, OnComponent&& component)
{
    Cursor cur(text, start);
    while (!cur.AtEnd()) {
        const std::string_view word = cur.NextWord();
        if (word.empty())
            break;
        if (word == "GO") {
            if (!object(cur))
                return false;
        } else if (word == "COM") {
            if (!component(cur.NextWord()))
                return false;
            uint32_t count = 0;
            const bool counted = ParseUInt32Word(cur.PeekWord(), count);
            cur.RestOfLine();
            for (uint32_t i = 0; counted && i < count && !cur.AtEnd(); ++i) {
                if (IsRecordWord(cur.PeekWord()))
                    break;
                cur.RestOfLine();
            }
        } else if (word == kObjectStreamEnd) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CheckObjectStreamFile(std::string_view text, const std::string& source, const char* kind)
{
    ObjectStreamOutcome s;
    s.ended = WalkRecords(
        text, 0,
        [&](Cursor& cur) {
            ++s.objects;
            cur.NextWord();  // depth
            cur.SkipSeparator();
            s.lastObject = std::string(cur.RestOfLine().substr(0, kMaxObjectName));
            return true;
        },
        [](std::string_view) { return true; });
    ReportIncompleteStream(text, s, false, kind, source);
    return s.ended;
}

bool ObjectStreamHasComponent(std::string_view text, std::size_t start, uint32_t typeHash)
{
    bool found = false;
    WalkRecords(
        text, start, [](Cursor&) { return true; },
        [&](std::string_view type) {
            uint32_t hash = 0;
            found = ParseUInt32Word(type, hash) && hash == typeHash;
            return !found;
        });
    return found;
}

std::vector<uint32_t> ObjectStreamComponentTypes(std::string_view text, std::size_t start)
{
    std::vector<uint32_t> types;
    WalkRecords(
        text, start, [](Cursor&) { return true; },
        [&](std::string_view type) {
            uint32_t hash = 0;
            if (ParseUInt32Word(type, hash))
                types.push_back(hash);
            return true;
        });
    return types;
}

void NormalizeLineEnds(std::string& text)
{
    // Most files have no CR at all: nothing moves before the first one.
    std::size_t out = text.find('\r');
    if (out == std::string::npos)
        return;
    for (std::size_t i = out; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        text[out++] = text[i];
    }
    text.resize(out);
}
