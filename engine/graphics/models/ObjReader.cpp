/*
 * Turns OBJ text into mesh parts and then replaces the parts' material names with texture file
 * names from a material library. ReadObj loads the whole file and hands it to ObjParser, which
 * collects raw values line by line, merges equal face vertices and closes a part when a run of
 * faces ends. ReadMtl is a second pass over the finished parts, so it must follow ReadObj, whose
 * mtlPath result names the library to read. Both readers share the file loading and the line
 * splitting.
 */
#include "engine/graphics/models/ObjReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Path.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string& text)
{
    const std::string native = ToNativePath(path);
    std::error_code ec;
    // Refuses directories and other special files before the open, since opening one can succeed
    // on some platforms.
    if (!std::filesystem::is_regular_file(native, ec))
        return false;
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, which would become a huge size in the resize below.
    if (size < 0)
        return false;
    text.resize(static_cast<size_t>(size));
    // An empty file succeeds with empty text, so ReadObj then returns true without adding a part.
    return static_cast<bool>(in.read(text.data(), static_cast<std::streamsize>(text.size())));
}

// The carriage return counts as a space, so files with CR LF line ends parse like those with LF
// alone. The line feed is absent because callers split on it first.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits one line into at most maxTokens tokens; returns how many it found (any more are
// dropped: nothing on a line after what its keyword takes is read).
constexpr size_t kMaxTokens = 8;
size_t SplitLine(std::string_view line, std::string_view (&tokens)[kMaxTokens])
{
    size_t count = 0;
    size_t i = 0;
    while (i < line.size() && count < kMaxTokens) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        if (i == line.size())
            break;
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        // Tokens are views into the caller's text and hold no copy, so whatever must outlive the
        // text is copied into a string.
        tokens[count++] = line.substr(start, i - start);
    }
    return count;
}

// A finite float; a leading '+' is accepted.
bool ParseFloat(std::string_view text, float& out)
{
    // std::from_chars does not accept a plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole token has to be consumed, so "1.5x" is refused. from_chars also reads "inf" and
    // "nan", which the finite test turns away. On failure out keeps its old value.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Accepts a whole token of decimal digits with an optional minus sign. A negative index passes
// here and is refused by the range tests in FaceVertex.
bool ParseIndex(std::string_view text, int64_t& out)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The bit pattern of a float for exact-equality look-ups: -0 and +0 compare equal, so they share
// one key. Numbers are finite (the parser refuses the rest), so equal keys mean equal floats.
uint32_t KeyBits(float f)
{
    if (f == 0.0f)
        return 0;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// One output vertex as eight words: position (3), texture coordinate (2) and normal (3). The array
// has no padding, so comparing its bytes compares exactly these values.
struct VertexKey {
    uint32_t v[8];
    friend bool operator==(const VertexKey& a, const VertexKey& b) { return std::memcmp(a.v, b.v, sizeof a.v) == 0; }
};

struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const
    {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t x : k.v) {
            h ^= x;
            h *= 1099511628211ull;
            // Multiplication carries changes only towards the high bits; the shift feeds them back
            // into the low ones. Equality is decided by VertexKey, so a collision costs time and
            // not correctness.
            h ^= h >> 29;
        }
        return static_cast<size_t>(h);
    }
};

// Holds the state of the part being read. The raw lists take the values of its "v", "vt" and "vn"
// lines, the other lists the merged vertices its faces refer to, and MakePart moves the latter
// into the model and resets both. The path, model and mtlPath are held by reference and must
// outlive the parser.
class ObjParser {
public:
    ObjParser(const std::string& path, Model& model, std::string& mtlPath)
        : m_path(path), m_model(model), m_mtlPath(mtlPath)
    {
    }

    bool Parse(std::string_view text)
    {
        size_t lineStart = 0;
        while (lineStart < text.size()) {
            size_t lineEnd = text.find('\n', lineStart);
            if (lineEnd == std::string_view::npos)
                lineEnd = text.size();
            // Counted before parsing, so messages number lines from 1, blank ones included.
            ++m_line;
            if (!ParseLine(text.substr(lineStart, lineEnd - lineStart)))
                return false;
            lineStart = lineEnd + 1;
        }
        // A file that ends in faces has no later keyword to close its last part.
        if (m_facesPending)
            MakePart();
        return true;
    }

private:
    bool Fail(const char* what)
    {
        std::fprintf(stderr, "%s: line %d: %s; the model is not loaded\n", m_path.c_str(), m_line, what);
        return false;
    }

    bool ParseLine(std::string_view line)
    {
        std::string_view tok[kMaxTokens];
        const size_t n = SplitLine(line, tok);
        if (n == 0)
            return true;
        const std::string_view keyword = tok[0];
        // The first keyword other than "f" ends the part, even a comment; a blank line has already
        // returned above. This has to come before the keyword is handled, or a following "g" or
        // "usemtl" would rename the part just finished.
        if (m_facesPending && keyword != "f")
            MakePart();
        if (keyword == "v" || keyword == "vn") {
            Vector3 p;
            if (n < 4 || !ParseFloat(tok[1], p.x) || !ParseFloat(tok[2], p.y) || !ParseFloat(tok[3], p.z))
                return Fail(keyword == "v" ? "\"v\" needs three numbers" : "\"vn\" needs three numbers");
            // Mirrors positions and normals alike along z. A mirror turns triangles inside out,
            // which the reversed vertex order of "f" makes up for.
            p.z = -p.z;
            if (keyword == "v") {
                m_rawPositions.push_back(p);
            } else {
                m_rawNormals.push_back(p);
                // Set by the first "vn" of a part and kept until MakePart; from then on its faces
                // must carry a normal index.
                m_hasNormals = true;
            }
        } else if (keyword == "vt") {
            Vector2 t;
            float w = 0.0f;
            // The third number must be present and valid, but its value is dropped.
            if (n < 4 || !ParseFloat(tok[1], t.x) || !ParseFloat(tok[2], t.y) || !ParseFloat(tok[3], w))
                return Fail("\"vt\" needs three numbers");
            // Flips v to count from the opposite edge: 0.25 becomes 0.75.
            t.y = 1.0f - t.y;
            m_rawUvs.push_back(t);
        } else if (keyword == "f") {
            if (n < 4)
                return Fail("a face needs three vertices");
            m_facesPending = true;
            // Third, second, first: the winding is reversed and the merge numbers them in that order.
            for (int i = 2; i >= 0; --i) {
                uint32_t vertex = 0;
                if (!FaceVertex(tok[1 + i], vertex))
                    return false;
                // In the first face of a part, "f 1/1 2/2 3/3" with three different vertices makes
                // 3/3 vertex 0, 2/2 vertex 1 and 1/1 vertex 2, so the indices stored are 0, 1, 2.
                m_indices.push_back(vertex);
            }
        } else if (keyword == "g") {
            m_group = n > 1 ? std::string(tok[1]) : std::string();
        } else if (keyword == "usemtl") {
            m_material = n > 1 ? std::string(tok[1]) : std::string();
        } else if (keyword == "mtllib") {
            if (n < 2)
                return Fail("\"mtllib\" names no file");
            // The library is looked for in the directory of the OBJ file. A later "mtllib" line
            // replaces an earlier one.
            m_mtlPath = PathDirectory(m_path);
            m_mtlPath.append(tok[1]);
        }
        // "s", comments and every other keyword: the rest of the line is skipped.
        return true;
    }

    // One p/t or p/t/n token, resolved through the vertex merge to an output vertex number.
    bool FaceVertex(std::string_view token, uint32_t& out)
    {
        std::string_view field[3];
        size_t fields = 0;
        size_t start = 0;
        while (fields < 3) {
            const size_t slash = token.find('/', start);
            // An empty field is kept as such: "1//3" gives an empty second field, which ParseIndex
            // then refuses.
            field[fields++] = token.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
        }
        int64_t p = 0, t = 0, nrm = 0;
        if (fields < 2 || !ParseIndex(field[0], p) || !ParseIndex(field[1], t))
            return Fail("a face vertex needs position and texture-coordinate indices (p/t)");
        if (m_hasNormals && (fields < 3 || !ParseIndex(field[2], nrm)))
            return Fail("a face vertex of a group with normals needs three indices (p/t/n)");
        // File indices start at 1 and run on through the whole file, while the raw lists hold the
        // current part alone. After parts with 24 positions in total, index 25 becomes 25 - (1 +
        // 24) = 0. An index into an earlier part turns negative and fails the tests below.
        p -= 1 + m_basePositions;
        t -= 1 + m_baseUvs;
        nrm -= 1 + m_baseNormals;
        if (p < 0 || p >= static_cast<int64_t>(m_rawPositions.size()))
            return Fail("a face names a position outside its group");
        if (t < 0 || t >= static_cast<int64_t>(m_rawUvs.size()))
            return Fail("a face names a texture coordinate outside its group");
        if (m_hasNormals && (nrm < 0 || nrm >= static_cast<int64_t>(m_rawNormals.size())))
            return Fail("a face names a normal outside its group");

        const Vector3& pos = m_rawPositions[static_cast<size_t>(p)];
        const Vector2& uv = m_rawUvs[static_cast<size_t>(t)];
        // Without normals each key carries the same zero normal, so position and texture
        // coordinate alone decide the merge.
        const Vector3 normal = m_hasNormals ? m_rawNormals[static_cast<size_t>(nrm)] : Vector3{};
        const VertexKey key{{KeyBits(pos.x), KeyBits(pos.y), KeyBits(pos.z), KeyBits(uv.x), KeyBits(uv.y),
                             KeyBits(normal.x), KeyBits(normal.y), KeyBits(normal.z)}};
        // Merges by value, not by file index. A new key gets the next vertex number, read before
        // the push below; a known key keeps its old one. A cube corner whose three faces have
        // different normals therefore becomes three vertices.
        const auto [it, added] = m_merge.try_emplace(key, static_cast<uint32_t>(m_positions.size()));
        if (added) {
            m_positions.push_back(pos);
            m_uvs.push_back(uv);
            if (m_hasNormals)
                m_normals.push_back(normal);
        }
        out = it->second;
        return true;
    }

    // Moves the collected vertices into a new part and prepares for the next one. Positions and
    // indices must be in the part before FaceNormals reads them.
    void MakePart()
    {
        MeshPart& part = m_model.parts.emplace_back();
        part.positions = std::move(m_positions);
        part.uvs = std::move(m_uvs);
        part.indices = std::move(m_indices);
        if (m_hasNormals)
            part.normals = std::move(m_normals);
        else
            FaceNormals(part);
        part.SetName(m_group);
        // Holds the material name for now; ReadMtl matches on it and puts the texture file name in
        // its place.
        part.textureName = std::move(m_material);

        // A moved-from vector is valid but its content is unspecified, so each is cleared
        // explicitly.
        m_positions.clear();
        m_uvs.clear();
        m_indices.clear();
        m_normals.clear();
        m_merge.clear();
        m_group.clear();
        m_material.clear();
        m_hasNormals = false;
        m_facesPending = false;
        // The bases must grow before the raw lists are emptied, since they take their sizes.
        m_basePositions += static_cast<int64_t>(m_rawPositions.size());
        m_baseUvs += static_cast<int64_t>(m_rawUvs.size());
        m_baseNormals += static_cast<int64_t>(m_rawNormals.size());
        m_rawPositions.clear();
        m_rawUvs.clear();
        m_rawNormals.clear();
    }

    // Smooth normals for a group without "vn" lines: each vertex gets the normalised sum of the
    // (area-weighted) normals of its triangles; a vertex of degenerate triangles only gets +Y.
    static void FaceNormals(MeshPart& part)
    {
        part.normals.assign(part.positions.size(), Vector3{});
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            const uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
            // The length of the cross product is twice the triangle's area, which gives the
            // weighting. Vertices split by different texture coordinates gather their normals
            // separately, even at the same position.
            const Vector3 n = Vector3::Cross(part.positions[b] - part.positions[a], part.positions[c] - part.positions[a]);
            part.normals[a] += n;
            part.normals[b] += n;
            part.normals[c] += n;
        }
        for (Vector3& n : part.normals) {
            const float len = n.Length();
            // A sum of zero, inf or NaN length cannot be normalised, so it falls back to +Y.
            n = (len > 0.0f && std::isfinite(len)) ? n * (1.0f / len) : Vector3{0.0f, 1.0f, 0.0f};
        }
    }

    const std::string& m_path;
    Model& m_model;
    std::string& m_mtlPath;
    int m_line = 0;

    // Values of the current part in file order, already mirrored in z or flipped in v.
    std::vector<Vector3> m_rawPositions;
    std::vector<Vector2> m_rawUvs;
    std::vector<Vector3> m_rawNormals;
    // How many positions, texture coordinates and normals earlier parts took from the file;
    // FaceVertex subtracts them.
    int64_t m_basePositions = 0;
    int64_t m_baseUvs = 0;
    int64_t m_baseNormals = 0;

    // Merged vertices of the current part. The normals stay empty unless the part has "vn" lines;
    // otherwise the lists grow together.
    std::vector<Vector3> m_positions;
    std::vector<Vector2> m_uvs;
    std::vector<Vector3> m_normals;
    std::vector<uint32_t> m_indices;
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> m_merge;

    std::string m_group;
    std::string m_material;
    bool m_hasNormals = false;
    bool m_facesPending = false;
};

}  // namespace

bool ReadObj(const std::string& path, Model& model, std::string& mtlPath)
{
    mtlPath.clear();
    std::string text;
    if (!ReadWholeFile(path, text)) {
        std::fprintf(stderr, "%s: cannot be opened; the model is not loaded\n", path.c_str());
        return false;
    }
    const size_t partsBefore = model.parts.size();
    ObjParser parser(path, model, mtlPath);
    if (!parser.Parse(text)) {
        // Drops the parts finished before the failing line as well, so a failed read leaves the
        // model's part list at its former length.
        model.parts.resize(partsBefore);
        mtlPath.clear();
        return false;
    }
    return true;
}

bool ReadMtl(const std::string& path, Model& model)
{
    std::string text;
    if (!ReadWholeFile(path, text)) {
        std::fprintf(stderr, "%s: cannot be opened; materials keep their names\n", path.c_str());
        return false;
    }
    std::string material;
    const std::string_view all(text);
    size_t lineStart = 0;
    while (lineStart < all.size()) {
        size_t lineEnd = all.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = all.size();
        std::string_view tok[kMaxTokens];
        const size_t n = SplitLine(all.substr(lineStart, lineEnd - lineStart), tok);
        // Moved on before the tokens are used; they view the text itself and stay valid.
        lineStart = lineEnd + 1;
        if (n >= 1 && tok[0] == "newmtl") {
            material = n > 1 ? std::string(tok[1]) : std::string();
        } else if (n >= 2 && tok[0] == "map_Ka") {
            // Other map keywords are skipped. The texture goes to each part that still carries the
            // name of the current "newmtl"; a part whose material has no "map_Ka" keeps the
            // material name.
            const std::string_view file = PathFileName(tok[1]);
            for (MeshPart& part : model.parts) {
                if (part.textureName == material)
                    part.textureName.assign(file);
            }
        }
    }
    return true;
}
