// Reading a model of about 50,000 triangles: the OBJ text reader (with its vertex merge), the
// binary mesh reader on the same parts, and the tangent pass the cache runs after a load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/models/ObjReader.h"
#include "engine/graphics/models/ZevReader.h"

namespace {

// A wavy grid of side x side cells, two triangles each, with normals: vertices shared by up to
// six faces, so the merge finds most of them again.
constexpr int kSide = 159;  // 2 x 159 x 159 = 50,562 triangles

std::string GridObj()
{
    std::string text = "g Grid\nusemtl sea\n";
    char line[96];
    const int n = kSide + 1;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            std::snprintf(line, sizeof line, "v %g %g %g\n", c * 0.1, 0.05 * ((r * 7 + c * 3) % 11), r * 0.1);
            text += line;
        }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            std::snprintf(line, sizeof line, "vt %g %g 0\n", c / double(kSide), r / double(kSide));
            text += line;
        }
    text += "vn 0 1 0\n";
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const int a = r * n + c + 1, b = a + 1, d = a + n, e = d + 1;
            std::snprintf(line, sizeof line, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, d, d, b, b);
            text += line;
            std::snprintf(line, sizeof line, "f %d/%d/1 %d/%d/1 %d/%d/1\n", b, b, d, d, e, e);
            text += line;
        }
    return text + "# end\n";
}

// Writes the grid once per run into a temporary folder (removed at exit).
const std::string& GridPath()
{
    static const std::string path = [] {
        static std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tw-objbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        const std::string p = (dir / "grid.obj").string();
        std::ofstream(p, std::ios::binary) << GridObj();
        return p;
    }();
    return path;
}

void BM_ReadObj50kTriangles(benchmark::State& state)
{
    const std::string& path = GridPath();
    for (auto _ : state) {
        Model model;
        std::string mtl;
        if (!ReadObj(path, model, mtl))
            state.SkipWithError("the grid did not load");
        benchmark::DoNotOptimize(model.parts.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSide * kSide);
}
BENCHMARK(BM_ReadObj50kTriangles)->Unit(benchmark::kMillisecond);

// The same parts in the binary format, written here the way objtozev writes them.
std::vector<uint8_t> GridZev()
{
    Model model;
    std::string mtl;
    ReadObj(GridPath(), model, mtl);
    std::vector<uint8_t> out = {0, 9, 10, 0, 'Z', 'E', 'V', 'A'};
    out.resize(36, 0);
    out[24] = 1;
    auto put = [&out](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto u32 = [&put](uint32_t v) { put(&v, 4); };
    const MeshPart& part = model.parts[0];
    u32(static_cast<uint32_t>(part.name.size()));
    put(part.name.data(), part.name.size());
    u32(0);
    const float transform[10] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 1};
    put(transform, sizeof transform);
    const uint32_t v = static_cast<uint32_t>(part.positions.size());
    u32(v);
    put(part.positions.data(), 12 * v);
    put(part.uvs.data(), 8 * v);
    put(part.normals.data(), 12 * v);
    put(part.normals.data(), 12 * v);  // tangents: any three floats
    u32(static_cast<uint32_t>(part.indices.size()));
    put(part.indices.data(), 4 * part.indices.size());
    return out;
}

void BM_ReadZev50kTriangles(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = GridZev();
    for (auto _ : state) {
        Model model;
        if (!ReadZevBytes(bytes.data(), bytes.size(), "grid.zev", model))
            state.SkipWithError("the grid did not load");
        benchmark::DoNotOptimize(model.parts.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadZev50kTriangles)->Unit(benchmark::kMillisecond);

void BM_ComputeTangents50kTriangles(benchmark::State& state)
{
    Model model;
    std::string mtl;
    ReadObj(GridPath(), model, mtl);
    MeshPart& part = model.parts[0];
    for (auto _ : state) {
        part.ComputeTangents();
        benchmark::DoNotOptimize(part.tangents.data());
    }
}
BENCHMARK(BM_ComputeTangents50kTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
