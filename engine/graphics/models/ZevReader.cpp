/*
 * Turns the bytes of a .zev file into a Model. ReadZev loads the whole file and hands it to
 * ReadZevBytes, which checks the header, then reads the optional depth array and the parts through
 * one ByteReader, so each read continues where the last one stopped. Counts are compared with the
 * bytes left before memory is taken for them. Once parsing has begun, a failure goes through
 * Refuse, which prints one line and empties the model.
 */
#include "engine/graphics/models/ZevReader.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Path.h"

// Array copies file bytes straight into vectors with no conversion, which is right only when
// memory has the file's byte order and element sizes.
static_assert(std::endian::native == std::endian::little, "the .zev arrays are read in place");
static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8, "the .zev arrays are read in place");

namespace {

// A cursor over bytes it does not own, so the buffer must outlive it. m_pos never passes m_size,
// which keeps the subtraction in Left from wrapping; each read tests Left before it moves.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Left() const { return m_size - m_pos; }

    bool U32(uint32_t& out)
    {
        if (Left() < 4)
            return false;
        out = static_cast<uint32_t>(m_data[m_pos]) | static_cast<uint32_t>(m_data[m_pos + 1]) << 8 |
              static_cast<uint32_t>(m_data[m_pos + 2]) << 16 | static_cast<uint32_t>(m_data[m_pos + 3]) << 24;
        m_pos += 4;
        return true;
    }

    bool Bytes(void* out, uint64_t bytes)
    {
        if (Left() < bytes)
            return false;
        // An empty vector may give a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (bytes != 0)
            std::memcpy(out, m_data + m_pos, static_cast<size_t>(bytes));
        m_pos += static_cast<size_t>(bytes);
        return true;
    }

    bool Text(std::string& out)
    {
        uint32_t length = 0;
        if (!U32(length) || Left() < length)
            return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return true;
    }

    template <typename T>
    bool Array(std::vector<T>& out, uint32_t count)
    {
        // Multiplied in 64 bits, since a large count would wrap a 32-bit product. Testing before
        // the resize keeps a bad count from asking for gigabytes.
        const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
        if (Left() < bytes)
            return false;
        out.resize(count);
        return Bytes(out.data(), bytes);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

bool Refuse(const std::string& name, Model& model, const char* what)
{
    std::fprintf(stderr, "%s: %s; the model is not loaded\n", name.c_str(), what);
    model.parts.clear();
    model.depths.clear();
    return false;
}

// Bytes of a part record beyond its two names, with no vertices and no indices.
constexpr uint64_t kFixedRecordBytes = 4 + 4 + 12 + 16 + 12 + 4 + 4;
// Position 12, uv 8, normal 12 and tangent 12: 44 bytes, so 1000 vertices need 44000.
constexpr uint64_t kBytesPerVertex = 12 + 8 + 12 + 12;

bool ReadPart(ByteReader& in, MeshPart& part, const std::string& name, Model& model, uint32_t index)
{
    char what[96];
    std::string partName;
    if (!in.Text(partName) || !in.Text(part.textureName))
        return Refuse(name, model, "a part name runs past the end of the file");
    part.SetName(partName);
    float rotation[4];
    uint32_t vertexCount = 0;
    if (!in.Bytes(&part.position, 12) || !in.Bytes(rotation, 16) || !in.Bytes(&part.scale, 12) || !in.U32(vertexCount))
        return Refuse(name, model, "the file ends inside a part record");
    part.rotation = {rotation[0], rotation[1], rotation[2], rotation[3]};
    // One test covers all four arrays, which is why the Array calls below ignore their results.
    if (static_cast<uint64_t>(vertexCount) * kBytesPerVertex > in.Left()) {
        std::snprintf(what, sizeof what, "part %u claims %u vertices, more than the file holds", index, vertexCount);
        return Refuse(name, model, what);
    }
    in.Array(part.positions, vertexCount);
    in.Array(part.uvs, vertexCount);
    in.Array(part.normals, vertexCount);
    in.Array(part.tangents, vertexCount);
    uint32_t indexCount = 0;
    if (!in.U32(indexCount))
        return Refuse(name, model, "the file ends inside a part record");
    if (!in.Array(part.indices, indexCount)) {
        std::snprintf(what, sizeof what, "part %u claims %u indices, more than the file holds", index, indexCount);
        return Refuse(name, model, what);
    }
    // With 4 vertices the indices 0 to 3 pass and 4 is refused; with none, any index is. The
    // message is built before Refuse, which clears model.parts and so destroys the part being
    // read.
    for (uint32_t i : part.indices) {
        if (i >= vertexCount) {
            std::snprintf(what, sizeof what, "part %u has index %u, not below its %u vertices", index, i, vertexCount);
            return Refuse(name, model, what);
        }
    }
    return true;
}

}  // namespace

bool ReadZevBytes(const uint8_t* data, size_t size, const std::string& name, Model& model)
{
    ByteReader in(data, size);
    uint8_t header[kZevHeaderSize];
    if (!in.Bytes(header, kZevHeaderSize))
        return Refuse(name, model, "shorter than a .zev header");
    if (std::memcmp(header + 4, "ZEV", 3) != 0 || (header[7] != 'A' && header[7] != 'B'))
        return Refuse(name, model, "not a .zev file");
    if (header[0] != 0 || header[1] != 9 || header[2] != 10 || header[3] != 0)
        return Refuse(name, model, "a .zev version this reader does not know");
    auto u32At = [&](size_t at) {
        return static_cast<uint32_t>(header[at]) | static_cast<uint32_t>(header[at + 1]) << 8 |
               static_cast<uint32_t>(header[at + 2]) << 16 | static_cast<uint32_t>(header[at + 3]) << 24;
    };
    const uint32_t partCount = u32At(24);
    const uint32_t skipCount = u32At(28);
    const uint8_t flags = header[32];

    model.parts.clear();
    model.depths.clear();
    if ((flags & kZevFlagDepths) != 0 && !in.Array(model.depths, partCount))
        return Refuse(name, model, "the depth array runs past the end of the file");
    // Success with the depths kept and no parts. Both conditions count: with the flag set but
    // skipCount 0, the part records are read.
    if (skipCount != 0 && (flags & kZevFlagSkip) != 0)
        return true;
    // A record takes at least 56 bytes, so 560 bytes left allow at most 10 parts; this bounds the
    // resize below.
    if (static_cast<uint64_t>(partCount) * kFixedRecordBytes > in.Left())
        return Refuse(name, model, "the part count is larger than the file holds");
    model.parts.resize(partCount);
    for (uint32_t p = 0; p < partCount; ++p) {
        if (!ReadPart(in, model.parts[p], name, model, p))
            return false;
    }
    return true;
}

bool ReadZev(const std::string& path, Model& model)
{
    const std::string native = ToNativePath(path);
    std::error_code ec;
    std::ifstream file;
    if (std::filesystem::is_regular_file(native, ec))
        file.open(native, std::ios::binary);
    if (!file.is_open()) {
        std::fprintf(stderr, "%s: cannot be opened; the model is not loaded\n", path.c_str());
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, hence the size tests. An empty file reads zero bytes successfully
    // and is then refused as shorter than a header.
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size < 0 || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        std::fprintf(stderr, "%s: cannot be read; the model is not loaded\n", path.c_str());
        return false;
    }
    return ReadZevBytes(bytes.data(), bytes.size(), path, model);
}
