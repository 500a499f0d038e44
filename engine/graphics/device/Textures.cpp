#include "engine/graphics/device/Textures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/HashName.h"
#include "engine/graphics/device/DDSReader.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/core/Path.h"
#include "engine/platform/ImageFile.h"

namespace {

constexpr uintmax_t kMaxTextureFileBytes = 512u * 1024u * 1024u;

bool Fail(const std::string& path, const char* reason)
{
    std::fprintf(stderr, "Texture file \"%s\" could not be loaded: %s\n", path.c_str(), reason);
    return false;
}

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Fail(path, "no such file");
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return Fail(path, "the file cannot be read");
    if (size > kMaxTextureFileBytes)
        return Fail(path, "the file is too large");
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    if (!in || (!bytes.empty() && !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))))
        return Fail(path, "the file cannot be read");
    return true;
}

GpuId UploadDDS(GraphicsBackend& backend, const DDSImage& image)
{
    TextureDesc desc;
    desc.width = image.width;
    desc.height = image.height;
    desc.format = PixelFormat::RGBA8;
    desc.levels = image.levels;
    std::vector<TextureLevel> levels;
    levels.reserve(static_cast<size_t>(image.faces * image.levels));
    for (int face = 0; face < image.faces; ++face)
        for (int level = 0; level < image.levels; ++level)
            levels.push_back(
                TextureLevel{image.LevelWidth(level), image.LevelHeight(level), image.Level(face, level), 0});
    return image.IsCube() ? backend.CreateTextureCube(desc, levels.data())
                          : backend.CreateTexture2D(desc, levels.data());
}

// A texture file decoded: a DDS file with its stored levels and faces, any other image as one
// level whose mips are generated.
struct DecodedTexture {
    bool isDDS = false;
    DDSImage dds;
    ImageRGBA8 image;

    bool IsCube() const { return isDDS && dds.IsCube(); }
    // The top level of the first face: size, pixels, tightly packed RGBA8.
    int Width() const { return isDDS ? dds.width : image.width; }
    int Height() const { return isDDS ? dds.height : image.height; }
    const uint8_t* Pixels() const { return isDDS ? dds.Level(0, 0) : image.pixels.data(); }
};

// Reads and decodes a texture file; false (reported) when that fails.
bool DecodeTextureFile(const std::string& path, DecodedTexture& out)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    out.isDDS = LooksLikeDDS(bytes.data(), bytes.size());
    if (out.isDDS)
        return DecodeDDS(bytes.data(), bytes.size(), path, out.dds);
    return DecodeImageMemory(bytes.data(), bytes.size(), path, out.image);
}

// A texture of kind (2-D, or a cube map with the same pixels on every face) from one level of
// RGBA8 pixels (rows from the top, rowPitch bytes apart; 0: tightly packed) with a generated mip
// chain; 0 when it cannot be made.
GpuId UploadRGBA8(GraphicsBackend& backend, int width, int height, const uint8_t* pixels,
                  int32_t kind = kTextureKind2D, int rowPitch = 0)
{
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = PixelFormat::RGBA8;
    desc.levels = 1;
    desc.generateMips = true;
    const TextureLevel level{width, height, pixels, rowPitch};
    if (kind != kTextureKindCube)
        return backend.CreateTexture2D(desc, &level);
    const TextureLevel faces[6] = {level, level, level, level, level, level};
    return backend.CreateTextureCube(desc, faces);
}

GpuId Upload(GraphicsBackend& backend, const DecodedTexture& t)
{
    if (t.isDDS)
        return UploadDDS(backend, t.dds);
    return UploadRGBA8(backend, t.image.width, t.image.height, t.image.pixels.data());
}

// A cube map with the top level of a 2-D texture (its top-left square) on every face.
GpuId CubeOfFlatTexture(GraphicsBackend& backend, const DecodedTexture& t)
{
    const int side = std::min(t.Width(), t.Height());
    if (side <= 0)
        return 0;
    return UploadRGBA8(backend, side, side, t.Pixels(), kTextureKindCube, t.Width() * 4);
}

// Reads, decodes and uploads a texture file for a request of kind; 0 (reported) when that fails.
// A cube-map request for a file that holds no cube map gets the fallback texture on every face,
// so that the sky shows the texture that marks a faulty asset rather than black.
GpuId LoadTextureFile(GraphicsBackend& backend, const std::string& path, int32_t kind)
{
    DecodedTexture t;
    if (!DecodeTextureFile(path, t))
        return 0;
    GpuId texture = 0;
    if (kind == kTextureKindCube && !t.IsCube()) {
        const std::string fallbackPath = ToNativePath(std::string(kTextureFolder).append(kFallbackTextureName));
        std::fprintf(stderr, "Texture file \"%s\" is not a cube map: the fallback texture \"%s\" stands in for it\n",
                     path.c_str(), fallbackPath.c_str());
        DecodedTexture fallback;
        if (!DecodeTextureFile(fallbackPath, fallback))
            return 0;
        texture = fallback.IsCube() ? Upload(backend, fallback) : CubeOfFlatTexture(backend, fallback);
    } else {
        texture = Upload(backend, t);
    }
    if (!texture)
        Fail(path, "the texture cannot be created");
    return texture;
}

// The last free entry (count 0) of the table, or -1.
int32_t LastFreeEntry(const std::vector<TextureEntry>& textures)
{
    for (size_t i = textures.size(); i-- > 0;)
        if (textures[i].count == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Writes a new entry into the free entry freeEntry, or appends it when that is -1; its id.
int32_t PlaceEntry(std::vector<TextureEntry>& textures, int32_t freeEntry, TextureEntry entry)
{
    if (freeEntry >= 0) {
        textures[static_cast<size_t>(freeEntry)] = std::move(entry);
        return freeEntry;
    }
    textures.push_back(std::move(entry));
    return static_cast<int32_t>(textures.size() - 1);
}

}  // namespace

bool LoadTexture(GraphicsDevice& device, GraphicsResources& resources, const char* name, int32_t& id, int32_t kind)
{
    if (!name)
        return false;
    return LoadTexture(device, resources, std::string_view(name), id, kind);
}

bool LoadTexture(GraphicsDevice& device, GraphicsResources& resources, std::string_view name, int32_t& id,
                 int32_t kind)
{
    if (name.empty())
        return false;
    std::vector<TextureEntry>& textures = resources.textures;
    const int32_t hash = static_cast<int32_t>(HashName(name));
    int32_t freeEntry = -1;
    for (size_t i = 0; i < textures.size(); ++i) {
        TextureEntry& e = textures[i];
        if (e.count > 0 && e.nameHash == hash && e.kind == kind) {
            ++e.count;
            id = static_cast<int32_t>(i);
            return true;
        }
        if (e.count == 0)
            freeEntry = static_cast<int32_t>(i);
    }

    GraphicsBackend* backend = device.Backend();
    GpuId texture = 0;
    if (backend && (kind == kTextureKind2D || kind == kTextureKindCube))
        texture = LoadTextureFile(*backend, ToNativePath(std::string(kTextureFolder).append(name)), kind);
    if (!texture) {
        id = -1;
        return false;
    }
    id = PlaceEntry(textures, freeEntry, TextureEntry{std::string(name), hash, device.AddTextureView(texture), 1, kind});
    return true;
}

int32_t LoadFallbackTexture(GraphicsDevice& device, GraphicsResources& resources)
{
    int32_t id = -1;
    if (LoadTexture(device, resources, kFallbackTextureName, id, kTextureKind2D))
        return id;
    GraphicsBackend* backend = device.Backend();
    if (!backend)
        return -1;
    constexpr int kSize = 64;
    const GpuId texture = UploadRGBA8(*backend, kSize, kSize, CheckerPixels(kSize, 8).data());
    if (!texture)
        return -1;
    return PlaceEntry(resources.textures, LastFreeEntry(resources.textures),
                      TextureEntry{kFallbackTextureName, static_cast<int32_t>(HashName(kFallbackTextureName)),
                                   device.AddTextureView(texture), 1, kTextureKind2D});
}

std::vector<uint8_t> CheckerPixels(int size, int cell)
{
    if (size <= 0 || cell <= 0)
        return {};
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4u];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    return px;
}

void AddFreeTextureEntry(GraphicsResources& resources) { resources.textures.push_back(TextureEntry{}); }

int32_t TextureViewSlot(const GraphicsResources& resources, int32_t id)
{
    if (id < 0 || static_cast<size_t>(id) >= resources.textures.size())
        return -1;
    return resources.textures[static_cast<size_t>(id)].viewSlot;
}

int32_t CreateGlyphTexture(GraphicsDevice& device, const GlyphBitmap& bitmap)
{
    GraphicsBackend* backend = device.Backend();
    if (!backend || !bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pitch < bitmap.width)
        return -1;
    TextureDesc desc;
    desc.width = bitmap.width;
    desc.height = bitmap.height;
    desc.format = PixelFormat::A8;
    desc.levels = 1;
    const TextureLevel level{bitmap.width, bitmap.height, bitmap.pixels, bitmap.pitch};
    const GpuId texture = backend->CreateTexture2D(desc, &level);
    if (!texture)
        return -1;
    return device.AddGlyphTexture(texture);
}
