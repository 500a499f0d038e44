#include "engine/platform/FbxContentCheck.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <zlib.h>

namespace {

constexpr char kBinaryMagic[] = "Kaydara FBX Binary  ";

using Path = std::vector<std::string>;  // the names of the records a record lies in

bool IsAt(const Path& path, std::initializer_list<std::string_view> names)
{
    if (path.size() != names.size())
        return false;
    std::size_t i = 0;
    for (std::string_view n : names)
        if (path[i++] != n)
            return false;
    return true;
}

bool ParseId(const std::string& text, int64_t& out)
{
    const char* end = text.data() + text.size();
    return std::from_chars(text.data(), end, out).ptr == end && !text.empty();
}

// Reads the records the check needs: the objects under "Objects" (models with their names and
// properties, geometries with their vertex counts, skins, clusters with the vertices they name)
// and the connections. Records arrive in file order, so the nested ones belong to the object read
// last.
class ContentCheck {
public:
    bool Wants(const Path& path, std::string_view name) const
    {
        if (IsAt(path, {"Objects"}))
            return name == "Model" || name == "Geometry" || name == "Deformer";
        return (name == "P" && IsAt(path, {"Objects", "Model", "Properties70"})) ||
               (name == "Vertices" && IsAt(path, {"Objects", "Geometry"})) ||
               (name == "Indexes" && IsAt(path, {"Objects", "Deformer"})) ||
               (name == "a" && IsAt(path, {"Objects", "Deformer", "Indexes"})) ||
               (name == "C" && IsAt(path, {"Connections"}));
    }

    void Record(std::string_view name, const std::vector<std::string>& values)
    {
        if (name == "Model" || name == "Geometry" || name == "Deformer") {
            m_object = 0;
            if (values.empty() || !ParseId(values[0], m_object))
                return;
            if (name == "Model")
                m_modelNames[m_object] = values.size() > 1 ? values[1] : std::string();
            else if (name == "Deformer" && values.size() > 2 && (values[2] == "Skin" || values[2] == "Cluster"))
                (values[2] == "Skin" ? m_skins : m_clusters).insert(m_object);
        } else if (name == "P") {
            m_timeProperty = m_timeProperty || (values.size() >= 2 && values[1] == "KTime");
        } else if (name == "Vertices") {
            int64_t count = 0;  // "*N": N numbers, three per vertex
            if (!values.empty() && values[0].size() > 1 && values[0][0] == '*' &&
                ParseId(values[0].substr(1), count))
                m_vertexCounts[m_object] = count / 3;
        } else if (name == "Indexes" || name == "a") {
            // A binary file gives the count and the indices on the record, a text file the
            // count there and the indices on its "a" child.
            for (std::size_t i = name == "Indexes" ? 1 : 0; i < values.size(); ++i) {
                int64_t index = 0;
                if (!ParseId(values[i], index) || index < 0)
                    index = INT64_MAX;
                int64_t& largest = m_largestIndex.try_emplace(m_object, -1).first->second;
                largest = std::max(largest, index);
            }
        } else if (name == "C") {
            std::string key;
            for (const std::string& v : values)
                key.append(v).push_back('\0');
            m_repeated = m_repeated || !m_connections.insert(std::move(key)).second;
            int64_t child = 0, parent = 0;
            if (values.size() >= 3 && values[0] == "OO" && ParseId(values[1], child) && ParseId(values[2], parent))
                m_links.emplace_back(child, parent);
        }
    }

    bool Result(std::string& error) const
    {
        if (m_repeated)
            error = "lists a connection twice";
        else if (m_timeProperty)
            error = "gives a model a property of the time type";
        else if (ModelCycle())
            error = "has a model that is its own ancestor";
        else if (BonesShareAName())
            error = "has two bones of one name";
        else if (ClusterPastItsMesh())
            error = "has a skin that names a vertex its mesh lacks";
        else
            return true;
        return false;
    }

private:
    bool IsModel(int64_t id) const { return m_modelNames.count(id) != 0; }

    // Whether the parent links between models (child to parent) close a loop.
    bool ModelCycle() const
    {
        std::unordered_map<int64_t, std::vector<int64_t>> parents;
        for (const auto& [child, parent] : m_links)
            if (IsModel(child) && IsModel(parent))
                parents[child].push_back(parent);
        enum class Mark { Open, Done };
        std::unordered_map<int64_t, Mark> marks;
        for (const auto& start : parents) {
            if (marks.count(start.first))
                continue;
            // Depth-first along the parent links: a model met again while still open is its own
            // ancestor.
            std::vector<std::pair<int64_t, std::size_t>> stack{{start.first, 0}};
            marks[start.first] = Mark::Open;
            while (!stack.empty()) {
                const int64_t node = stack.back().first;
                const auto it = parents.find(node);
                if (it == parents.end() || stack.back().second >= it->second.size()) {
                    marks[node] = Mark::Done;
                    stack.pop_back();
                    continue;
                }
                const int64_t up = it->second[stack.back().second++];
                const auto seen = marks.find(up);
                if (seen == marks.end()) {
                    marks[up] = Mark::Open;
                    stack.emplace_back(up, 0);
                } else if (seen->second == Mark::Open) {
                    return true;
                }
            }
        }
        return false;
    }

    // Whether two models that clusters follow (the bones) have the same name.
    bool BonesShareAName() const
    {
        std::unordered_map<std::string, int64_t> bones;
        for (const auto& [child, parent] : m_links) {
            if (!IsModel(child) || !m_clusters.count(parent))
                continue;
            const auto [it, added] = bones.emplace(m_modelNames.at(child), child);
            if (!added && it->second != child)
                return true;
        }
        return false;
    }

    // Whether a cluster names a vertex beyond the vertex count of the mesh its skin deforms.
    bool ClusterPastItsMesh() const
    {
        std::unordered_map<int64_t, std::vector<int64_t>> skinMeshes;  // skin -> geometries
        for (const auto& [child, parent] : m_links)
            if (m_skins.count(child) && m_vertexCounts.count(parent))
                skinMeshes[child].push_back(parent);
        for (const auto& [child, parent] : m_links) {
            const auto largest = m_largestIndex.find(child);
            const auto meshes = skinMeshes.find(parent);
            if (!m_clusters.count(child) || largest == m_largestIndex.end() || meshes == skinMeshes.end())
                continue;
            for (int64_t mesh : meshes->second)
                if (largest->second >= m_vertexCounts.at(mesh))
                    return true;
        }
        return false;
    }

    int64_t m_object = 0;  // the object the nested records belong to
    std::unordered_map<int64_t, std::string> m_modelNames;
    std::unordered_set<int64_t> m_skins;
    std::unordered_set<int64_t> m_clusters;
    std::unordered_map<int64_t, int64_t> m_vertexCounts;  // geometry -> vertices
    std::unordered_map<int64_t, int64_t> m_largestIndex;  // cluster -> largest vertex named
    std::unordered_set<std::string> m_connections;
    std::vector<std::pair<int64_t, int64_t>> m_links;  // "OO" connections, child to parent
    bool m_repeated = false;
    bool m_timeProperty = false;
};

// A text file as its reader tokenises it: keys end with ':', values are words or quoted strings
// separated by blanks or commas, '{' opens the children of the record before it, ';' starts a
// comment.
void WalkText(const std::string& b, ContentCheck& check)
{
    Path path;
    std::string name;
    std::vector<std::string> values;
    bool open = false, wanted = false;
    auto close = [&] {
        if (open && wanted)
            check.Record(name, values);
        open = wanted = false;
        values.clear();
    };
    for (std::size_t i = 0; i < b.size();) {
        const char c = b[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') {
            ++i;
        } else if (c == ';') {
            const std::size_t eol = b.find('\n', i);
            i = eol == std::string::npos ? b.size() : eol;
        } else if (c == '{') {
            const bool named = open;
            const std::string block = named ? name : std::string();
            close();
            path.push_back(block);
            ++i;
        } else if (c == '}') {
            close();
            if (!path.empty())
                path.pop_back();
            ++i;
        } else if (c == '"') {
            const std::size_t end = b.find('"', i + 1);
            const std::size_t stop = end == std::string::npos ? b.size() : end;
            if (open && wanted)
                values.emplace_back(b, i + 1, stop - i - 1);
            i = stop + 1;
        } else {
            std::size_t j = i;
            while (j < b.size() && !std::strchr(" \t\r\n,{}\";:", b[j]))
                ++j;
            if (j < b.size() && b[j] == ':') {
                close();
                name.assign(b, i, j - i);
                open = true;
                wanted = check.Wants(path, name);
                i = j + 1;
            } else {
                if (open && wanted)
                    values.emplace_back(b, i, j - i);
                i = j > i ? j : i + 1;
            }
        }
    }
    close();
}

uint64_t ReadLE(const std::string& b, std::size_t at, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The elements of an integer array (of 4 or 8 bytes each, zlib-compressed when deflated is set)
// as decimal text, appended to values; nothing when the data does not hold count elements.
void AppendIntegers(const char* data, std::size_t stored, bool deflated, uint64_t count, int width,
                    std::vector<std::string>& values)
{
    // Deflate shrinks data at most about a thousandfold: a larger count is a lie.
    const uint64_t bytes = count * static_cast<uint64_t>(width);
    if (count > (uint64_t{1} << 28) || (deflated ? bytes > stored * uint64_t{1100} + 64 : bytes != stored))
        return;
    std::string raw(data, stored);
    if (deflated) {
        std::string out(static_cast<std::size_t>(bytes), '\0');
        uLongf length = static_cast<uLongf>(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
                       static_cast<uLong>(raw.size())) != Z_OK ||
            length != out.size())
            return;
        raw = std::move(out);
    }
    for (uint64_t i = 0; i < count; ++i) {
        const int shift = 64 - 8 * width;
        const uint64_t v = ReadLE(raw, static_cast<std::size_t>(i) * static_cast<std::size_t>(width), width);
        values.push_back(std::to_string(static_cast<int64_t>(v << shift) >> shift));
    }
}

// The properties of a binary record as text: strings as they are, numbers in decimal, arrays as
// "*" and their element count, followed by the elements for integer arrays. Stops at anything
// outside the record.
std::vector<std::string> BinaryValues(const std::string& b, std::size_t p, std::size_t end, uint64_t count)
{
    std::vector<std::string> values;
    for (uint64_t i = 0; i < count && p < end; ++i) {
        const char type = b[p++];
        auto fixed = [&](std::size_t bytes) { return end - p >= bytes; };
        switch (type) {
        case 'S': case 'R': {
            if (!fixed(4))
                return values;
            const std::size_t length = static_cast<std::size_t>(ReadLE(b, p, 4));
            if (end - p - 4 < length)
                return values;
            values.emplace_back(b, p + 4, length);
            p += 4 + length;
            break;
        }
        case 'L': case 'I': case 'Y': case 'C': case 'B': {
            const std::size_t bytes = type == 'L' ? 8 : type == 'I' ? 4 : type == 'Y' ? 2 : 1;
            if (!fixed(bytes))
                return values;
            const uint64_t raw = ReadLE(b, p, static_cast<int>(bytes));
            const int shift = static_cast<int>(64 - 8 * bytes);
            values.push_back(std::to_string(static_cast<int64_t>(raw << shift) >> shift));
            p += bytes;
            break;
        }
        case 'F': case 'D': {
            const std::size_t bytes = type == 'F' ? 4 : 8;
            if (!fixed(bytes))
                return values;
            values.emplace_back("0");  // the check reads no real numbers
            p += bytes;
            break;
        }
        default: {  // arrays: count, encoding, stored length, data
            if (!fixed(12) || end - p - 12 < ReadLE(b, p + 8, 4))
                return values;
            const uint64_t count = ReadLE(b, p, 4);
            const std::size_t stored = static_cast<std::size_t>(ReadLE(b, p + 8, 4));
            values.push_back("*" + std::to_string(count));
            if (type == 'i' || type == 'l')
                AppendIntegers(b.data() + p + 12, stored, ReadLE(b, p + 4, 4) == 1, count, type == 'l' ? 8 : 4,
                               values);
            p += 12 + stored;
            break;
        }
        }
    }
    return values;
}

// A binary file's records, each list of children ended by a null record.
void WalkBinary(const std::string& b, ContentCheck& check)
{
    const bool wide = ReadLE(b, 23, 4) >= 7500;
    const std::size_t header = wide ? 25 : 13;
    const int word = wide ? 8 : 4;
    Path path;
    std::vector<std::size_t> ends;
    for (std::size_t pos = 27;;) {
        const std::size_t limit = ends.empty() ? b.size() : ends.back();
        if (pos > limit || limit - pos < header)
            return;
        const uint64_t end = ReadLE(b, pos, word);
        const uint64_t props = ReadLE(b, pos + static_cast<std::size_t>(word), word);
        const uint64_t propBytes = ReadLE(b, pos + static_cast<std::size_t>(2 * word), word);
        const std::size_t nameLength = static_cast<uint8_t>(b[pos + static_cast<std::size_t>(3 * word)]);
        if (end == 0 && props == 0 && propBytes == 0 && nameLength == 0) {
            if (ends.empty())
                return;
            pos = ends.back();
            ends.pop_back();
            path.pop_back();
            continue;
        }
        const std::size_t propStart = pos + header + nameLength;
        if (end <= pos || end > limit || propStart > end || propBytes > end - propStart)
            return;
        const std::string name(b, pos + header, nameLength);
        const std::size_t propEnd = propStart + static_cast<std::size_t>(propBytes);
        if (check.Wants(path, name))
            check.Record(name, BinaryValues(b, propStart, propEnd, props));
        if (propEnd < end) {
            ends.push_back(static_cast<std::size_t>(end));
            path.push_back(name);
            pos = propEnd;
        } else {
            pos = static_cast<std::size_t>(end);
        }
    }
}

}  // namespace

bool CheckFbxContent(const std::string& bytes, std::string& error)
{
    ContentCheck check;
    const std::size_t magic = sizeof kBinaryMagic - 1;
    if (bytes.size() >= 27 && bytes.compare(0, magic, kBinaryMagic) == 0)
        WalkBinary(bytes, check);
    else
        WalkText(bytes, check);
    return check.Result(error);
}
