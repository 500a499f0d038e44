// objtozev: converts a model from the engine's OBJ subset (with its material library) into the
// binary mesh format the engine loads without parsing (".zev").
//
//   objtozev INPUT.obj OUTPUT.zev
//
// The parts are read exactly as the engine reads the OBJ file (see engine/graphics/models/ObjReader.h):
// flipped z and v, reversed faces, merged vertices, texture names from "map_Ka". Each part is
// written with its name, texture name, the default transform, its positions, uvs, normals and
// tangents, and its indices. Header bytes the engine does not read are written as zeros.
//
// Any error is reported on stderr and nothing is written. The output is written beside its final
// name and renamed into place, so a failed run never leaves a half-written file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/models/Model.h"
#include "engine/graphics/models/ObjReader.h"
#include "engine/graphics/models/ZevReader.h"

namespace {

class ZevWriter {
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f)
    {
        uint32_t bits;
        static_assert(sizeof bits == sizeof f);
        std::memcpy(&bits, &f, sizeof bits);
        U32(bits);
    }
    void Text(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    }
    void Vec3(const Vector3& v)
    {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

bool Fits(size_t n) { return n <= 0xFFFFFFFFu; }

bool WriteModel(const Model& model, ZevWriter& out, const char* input)
{
    const uint8_t version[8] = {0, 9, 10, 0, 'Z', 'E', 'V', 'A'};
    for (uint8_t b : version)
        out.U8(b);
    for (int i = 0; i < 16; ++i)
        out.U8(0);
    out.U32(static_cast<uint32_t>(model.parts.size()));
    out.U32(0);  // skipCount
    out.U8(model.depths.empty() ? 0 : kZevFlagDepths);
    for (int i = 0; i < 3; ++i)
        out.U8(0);
    if (!model.depths.empty()) {
        for (int32_t depth : model.depths)
            out.U32(static_cast<uint32_t>(depth));
    }
    for (const MeshPart& part : model.parts) {
        const size_t n = part.positions.size();
        if (!Fits(n) || !Fits(part.indices.size()) || part.uvs.size() != n || part.normals.size() != n ||
            part.tangents.size() != n) {
            std::fprintf(stderr, "%s: part \"%s\" cannot be stored (array sizes differ or are too large)\n", input,
                         part.name.c_str());
            return false;
        }
        out.Text(part.name);
        out.Text(part.textureName);
        out.Vec3(part.position);
        out.F32(part.rotation.w);
        out.F32(part.rotation.x);
        out.F32(part.rotation.y);
        out.F32(part.rotation.z);
        out.Vec3(part.scale);
        out.U32(static_cast<uint32_t>(n));
        for (const Vector3& p : part.positions)
            out.Vec3(p);
        for (const Vector2& uv : part.uvs) {
            out.F32(uv.x);
            out.F32(uv.y);
        }
        for (const Vector3& v : part.normals)
            out.Vec3(v);
        for (const Vector3& v : part.tangents)
            out.Vec3(v);
        out.U32(static_cast<uint32_t>(part.indices.size()));
        for (uint32_t i : part.indices)
            out.U32(i);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: objtozev INPUT.obj OUTPUT.zev\n");
        return 2;
    }
    const std::string input = argv[1];
    const std::filesystem::path output = argv[2];

    Model model;
    std::string mtlPath;
    if (!ReadObj(input, model, mtlPath))
        return 1;
    if (!mtlPath.empty())
        ReadMtl(mtlPath, model);
    for (MeshPart& part : model.parts) {
        part.ComputeTangents();
        if (part.tangents.size() != part.positions.size())
            part.tangents.assign(part.positions.size(), Vector3{});
    }

    ZevWriter writer;
    if (!WriteModel(model, writer, input.c_str()))
        return 1;

    std::filesystem::path temp = output;
    temp += ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        const std::vector<uint8_t>& bytes = writer.Bytes();
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", temp.c_str());
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, output, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot be renamed to %s: %s\n", temp.c_str(), output.c_str(), ec.message().c_str());
        std::filesystem::remove(temp, ec);
        return 1;
    }
    return 0;
}
