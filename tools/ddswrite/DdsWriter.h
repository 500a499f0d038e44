#pragma once
// Writes DDS texture files with the legacy header: 32-bit uncompressed RGBA (bytes R, G, B, A;
// the A8B8G8R8 masks), optionally with the whole mip chain (each level a 2 x 2 box filter of the
// one above), 2-D textures and cube maps with all six faces (+X, -X, +Y, -Y, +Z, -Z). Rows are
// stored top first, as every image of the engine.
#include <cstdint>
#include <string>
#include <vector>

struct DdsSource {
    int width = 0;
    int height = 0;
    // One image per face (1 face, or 6 for a cube map): width * height * 4 bytes, top row first.
    std::vector<std::vector<uint8_t>> faces;
    bool mips = true;
};

// The levels a full chain has for width x height (down to 1 x 1).
int DdsLevelCount(int width, int height);

// Builds the whole file in memory; false with the reason in error for a bad source (no pixels,
// a face of the wrong size, 2 to 5 faces or more than 6, a cube map that is not square).
bool EncodeDds(const DdsSource& source, std::vector<uint8_t>& file, std::string& error);
bool WriteDdsFile(const std::string& path, const DdsSource& source, std::string& error);
