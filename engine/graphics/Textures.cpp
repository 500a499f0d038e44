/*
 * Loads textures by name into a reference-counted table and builds the glyph and fallback
 * textures. A texture id is an index into resources.textures, whose entry holds the view slot that
 * the device assigned. A load first looks for a live entry to share; otherwise the file is read,
 * decoded, uploaded and placed in a free entry or at the end. Entries are not moved, so ids
 * already handed out stay valid. Glyph textures bypass this table and are numbered by the device's
 * own list.
 */
#include "engine/graphics/Textures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/HashName.h"
#include "engine/graphics/DDSReader.h"
#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/GraphicsResources.h"
#include "engine/graphics/PathUtils.h"
#include "engine/platform/ImageFile.h"

namespace {

constexpr uintmax_t kMaxTextureFileBytes = 512u * 1024u * 1024u;

// Returns false so that a caller can report and fail in one statement.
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
    // Checked before the size is used, because file_size returns the largest uintmax_t value on
    // error.
    if (ec)
        return Fail(path, "the file cannot be read");
    // Tested before the buffer is resized, so an oversized file costs no memory.
    if (size > kMaxTextureFileBytes)
        return Fail(path, "the file is too large");
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    // A short read fails too. An empty file skips the read and succeeds with no bytes, leaving the
    // decoder to judge it.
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
    // All levels of one face come before the next face: with 3 levels, face 2 level 1 is entry 2 *
    // 3 + 1 = 7.
    for (int face = 0; face < image.faces; ++face)
        for (int level = 0; level < image.levels; ++level)
            levels.push_back(
                TextureLevel{image.LevelWidth(level), image.LevelHeight(level), image.Level(face, level), 0});
    return image.IsCube() ? backend.CreateTextureCube(desc, levels.data())
                          : backend.CreateTexture2D(desc, levels.data());
}

// A 2-D texture of RGBA8 pixels (rows from the top) with a generated mip chain; 0 when it cannot
// be made.
GpuId UploadRGBA8(GraphicsBackend& backend, int width, int height, const uint8_t* pixels)
{
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = PixelFormat::RGBA8;
    desc.levels = 1;
    desc.generateMips = true;
    const TextureLevel level{width, height, pixels, 0};
    return backend.CreateTexture2D(desc, &level);
}

// Reads, decodes and uploads a texture file; 0 (reported) when that fails.
GpuId LoadTextureFile(GraphicsBackend& backend, const std::string& path)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes))
        return 0;
    GpuId texture = 0;
    // The format is chosen from the content, so the file extension does not matter.
    if (LooksLikeDDS(bytes.data(), bytes.size())) {
        DDSImage image;
        if (!DecodeDDS(bytes.data(), bytes.size(), path, image))
            return 0;
        texture = UploadDDS(backend, image);
    } else {
        ImageRGBA8 image;
        if (!DecodeImageMemory(bytes.data(), bytes.size(), path, image))
            return 0;
        texture = UploadRGBA8(backend, image.width, image.height, image.pixels.data());
    }
    if (!texture)
        Fail(path, "the texture cannot be created");
    return texture;
}

// The last free entry (count 0) of the table, or -1.
int32_t LastFreeEntry(const std::vector<TextureEntry>& textures)
{
    // Searches from the back to pick the same entry as LoadTexture's scan, which keeps the last
    // free one it meets.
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
    // Building a string_view from a null pointer is undefined, so null is refused first. As with
    // an empty name, id is left unchanged.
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
        // The kind is part of the match, so one name loaded as 2-D and as a cube gets two entries.
        // A free entry never matches, even if its old hash does.
        if (e.count > 0 && e.nameHash == hash && e.kind == kind) {
            ++e.count;
            id = static_cast<int32_t>(i);
            return true;
        }
        // Later free entries replace earlier ones: with 2 and 5 free, 5 is used.
        if (e.count == 0)
            freeEntry = static_cast<int32_t>(i);
    }

    GraphicsBackend* backend = device.Backend();
    GpuId texture = 0;
    if (backend && (kind == kTextureKind2D || kind == kTextureKindCube))
        texture = LoadTextureFile(*backend, ToNativePath(std::string(kTextureFolder).append(name)));
    // Reached for a missing backend, an unknown kind or a failed load. No entry is added, so the
    // next request tries the file again.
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
    // Also finds a checkerboard made by an earlier call, since that is stored under the same name
    // and kind; its count then goes up by one.
    if (LoadTexture(device, resources, kFallbackTextureName, id, kTextureKind2D))
        return id;
    GraphicsBackend* backend = device.Backend();
    if (!backend)
        return -1;
    constexpr int kSize = 64;
    // The temporary pixel vector lives until the end of this statement, which covers the upload.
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
            // Squares alternate by the parity of their column plus row: with cell 8, pixel (9, 3)
            // is in square (1, 0), whose sum is odd, so it is black.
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
    // The -1 left by a failed load may be passed straight in and gives -1 back.
    if (id < 0 || static_cast<size_t>(id) >= resources.textures.size())
        return -1;
    return resources.textures[static_cast<size_t>(id)].viewSlot;
}

int32_t CreateGlyphTexture(GraphicsDevice& device, const GlyphBitmap& bitmap)
{
    GraphicsBackend* backend = device.Backend();
    // Rows may be padded but not overlap, hence a pitch of at least the width; with one byte per
    // pixel the two compare directly.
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
