#pragma once
// Image decoding for the splash screen and textures: PNG, JPEG, BMP and TGA files become 8-bit RGBA
// pixels, rows from the top. A file that cannot be read or decoded gives false and one line on
// stderr naming it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest width or height accepted; anything larger is treated as a damaged file.
inline constexpr int kMaxImageDimension = 16384;

struct ImageRGBA8 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A per pixel, top row first

    bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    void Clear()
    {
        width = 0;
        height = 0;
        pixels.clear();
    }
};

// Decodes the file at path (a path in this system's own form, '/' separated). On failure out is
// left empty, false is returned and one line naming the file goes to stderr.
bool DecodeImageFile(const std::string& path, ImageRGBA8& out);

// Decodes an image held in memory; name is only used in the stderr line on failure.
bool DecodeImageMemory(const void* data, size_t size, const std::string& name, ImageRGBA8& out);
