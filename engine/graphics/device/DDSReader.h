#pragma once
// A reader for DDS texture files with the legacy header: 32-bit uncompressed pixels (any order of
// 8-bit red, green, blue and optional alpha channels, e.g. A8R8G8B8, X8R8G8B8, A8B8G8R8) and the
// block-compressed formats BC1 to BC3 (DXT1 to DXT5), 2-D textures and cube maps with all six
// faces, each with the mip levels the file stores. Every image is decoded to 8-bit RGBA, rows
// from the top. A file that is short, damaged or of another kind is refused with one line on
// stderr naming it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DDSImage {
    int width = 0;   // of level 0
    int height = 0;
    int levels = 0;  // mip levels per face
    int faces = 0;   // 1, or 6 for a cube map (+X, -X, +Y, -Y, +Z, -Z)
    // Every face with its levels, face after face: RGBA8, tightly packed.
    std::vector<uint8_t> pixels;
    std::vector<size_t> offsets;  // faces * levels starts into pixels, face * levels + level

    bool IsCube() const { return faces == 6; }
    int LevelWidth(int level) const { return width >> level > 0 ? width >> level : 1; }
    int LevelHeight(int level) const { return height >> level > 0 ? height >> level : 1; }
    const uint8_t* Level(int face, int level) const { return pixels.data() + offsets[static_cast<size_t>(face * levels + level)]; }
    void Clear() { *this = DDSImage(); }
};

// True when data starts like a DDS file ("DDS ").
bool LooksLikeDDS(const void* data, size_t size);

// Decodes a DDS file held in memory; name only serves the stderr line on failure. On failure out
// is left empty.
bool DecodeDDS(const void* data, size_t size, const std::string& name, DDSImage& out);

// Reads and decodes the file at path (native '/' form).
bool ReadDDSFile(const std::string& path, DDSImage& out);
