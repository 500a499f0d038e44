/*
 * Turns a DDS file, from disk or memory, into tightly packed RGBA levels. ReadDDSFile checks and
 * loads the file, then hands the bytes to DecodeDDS, which validates the header, picks one format
 * for the whole image, checks that the data is long enough and only then allocates and decodes.
 * DecodeLevel walks a level pixel by pixel or block by block, and LevelBytes gives both the length
 * check and the step of the source pointer, so it must match what DecodeLevel consumes. Refusals
 * go through Fail, which empties the output.
 */
#include "engine/graphics/device/DDSReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr uint32_t kMagic = 0x20534444u;  // "DDS "
constexpr size_t kHeaderBytes = 4 + 124;
constexpr int kMaxDimension = 16384;
// Limits files read by ReadDDSFile only; DecodeDDS takes a memory buffer of any size.
constexpr uintmax_t kMaxFileBytes = 512u * 1024u * 1024u;

constexpr uint32_t kFlagMipCount = 0x20000u;
constexpr uint32_t kFlagDepth = 0x800000u;
constexpr uint32_t kPixelAlpha = 0x1u;
constexpr uint32_t kPixelFourCC = 0x4u;
constexpr uint32_t kPixelRGB = 0x40u;
constexpr uint32_t kCaps2Cube = 0x200u;
constexpr uint32_t kCaps2AllFaces = 0xFC00u;
constexpr uint32_t kCaps2Volume = 0x200000u;

// The first character lands in the lowest byte, matching Read32, so 'DXT1' becomes 0x31545844. The
// casts through uint8_t stop a negative char from spreading its sign bits.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

enum class Format { Rgba32, BC1, BC2, BC3 };

// Builds the little-endian value from single bytes, so p needs no alignment and the host's byte
// order does not matter.
uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool Fail(const std::string& name, const char* reason, DDSImage& out)
{
    out.Clear();
    std::fprintf(stderr, "Texture file \"%s\" could not be loaded: %s\n", name.c_str(), reason);
    return false;
}

// One channel of a 32-bit pixel: its mask must be 8 contiguous bits (or 0: absent).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;

    // Returns false for a mask that is not 8 adjacent bits: 0x00FF0000 gives shift 16 and passes,
    // while the ten-bit 0x3FF00000 leaves 0x3FF and fails. Zero must return before the loop, which
    // would find no set bit to stop at.
    bool Set(uint32_t m)
    {
        mask = m;
        if (m == 0)
            return true;
        shift = 0;
        while (((m >> shift) & 1u) == 0)
            ++shift;
        return (m >> shift) == 0xFFu;
    }
    uint8_t Get(uint32_t pixel, uint8_t absent) const
    {
        return mask ? static_cast<uint8_t>((pixel & mask) >> shift) : absent;
    }
};

size_t LevelBytes(Format format, int w, int h)
{
    if (format == Format::Rgba32)
        return static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
    // Partial blocks are stored whole, so sides round up: a 5 x 5 level takes 2 x 2 blocks, 32
    // bytes in BC1 and 64 in BC2 or BC3, and a 1 x 1 level still takes one block.
    const size_t blocks = static_cast<size_t>((w + 3) / 4) * static_cast<size_t>((h + 3) / 4);
    return blocks * (format == Format::BC1 ? 8u : 16u);
}

void Colour565(uint16_t c, uint8_t* rgb)
{
    const uint32_t r = (c >> 11) & 31u, g = (c >> 5) & 63u, b = c & 31u;
    // Adding half the divisor rounds to nearest: 31 maps to 255 and 16 to 4095 / 31 = 132.
    rgb[0] = static_cast<uint8_t>((r * 255u + 15u) / 31u);
    rgb[1] = static_cast<uint8_t>((g * 255u + 31u) / 63u);
    rgb[2] = static_cast<uint8_t>((b * 255u + 15u) / 31u);
}

// The colour half of a BC block into 16 RGBA texels; threeColour allows BC1's transparent mode.
void DecodeColourBlock(const uint8_t* block, uint8_t texels[16][4], bool threeColour)
{
    const uint16_t c0 = static_cast<uint16_t>(block[0] | block[1] << 8);
    const uint16_t c1 = static_cast<uint16_t>(block[2] | block[3] << 8);
    uint8_t palette[4][4];
    Colour565(c0, palette[0]);
    Colour565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    // The order of the raw 16-bit endpoints selects the mode. With c0 <= c1 BC1 gets one midpoint
    // and a transparent black; BC2 and BC3 carry their own alpha, so they stay with four colours
    // whatever the order.
    if (c0 > c1 || !threeColour) {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = static_cast<uint8_t>((2 * palette[0][k] + palette[1][k] + 1) / 3);
            palette[3][k] = static_cast<uint8_t>((palette[0][k] + 2 * palette[1][k] + 1) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = static_cast<uint8_t>((palette[0][k] + palette[1][k]) / 2);
            palette[3][k] = 0;
        }
        palette[2][3] = 255;
        palette[3][3] = 0;
    }
    // Two bits per texel, row by row, with the top left texel in the lowest bits.
    const uint32_t bits = Read32(block + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(texels[i], palette[(bits >> (2 * i)) & 3u], 4);
}

void DecodeBlock(Format format, const uint8_t* block, uint8_t texels[16][4])
{
    if (format == Format::BC1) {
        DecodeColourBlock(block, texels, true);
        return;
    }
    // In BC2 and BC3 the alpha half comes first and the colour half second. Colour is decoded
    // first because it also writes alpha 255, which the code below then replaces.
    DecodeColourBlock(block + 8, texels, false);
    if (format == Format::BC2) {
        for (int i = 0; i < 16; ++i) {
            // Each byte holds two texels, the low nibble first. Multiplying by 17 spreads 0..15
            // over 0..255 exactly, so 8 becomes 136.
            const uint8_t nibble = static_cast<uint8_t>((block[i / 2] >> ((i & 1) * 4)) & 15u);
            texels[i][3] = static_cast<uint8_t>(nibble * 17u);
        }
        return;
    }
    const uint32_t a0 = block[0], a1 = block[1];
    uint8_t alpha[8];
    alpha[0] = static_cast<uint8_t>(a0);
    alpha[1] = static_cast<uint8_t>(a1);
    // Endpoint order is the mode switch here too. 255 and 0 give six steps between them, the first
    // (6 * 255 + 3) / 7 = 219; 0 and 255 give four, the first 257 / 5 = 51, plus fixed 0 and 255.
    if (a0 > a1) {
        for (uint32_t k = 1; k < 7; ++k)
            alpha[k + 1] = static_cast<uint8_t>(((7 - k) * a0 + k * a1 + 3) / 7);
    } else {
        for (uint32_t k = 1; k < 5; ++k)
            alpha[k + 1] = static_cast<uint8_t>(((5 - k) * a0 + k * a1 + 2) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The 48 index bits are joined first because a 3-bit index can cross a byte boundary: texel 2
    // uses bits 6 to 8.
    uint64_t bits = 0;
    for (int k = 0; k < 6; ++k)
        bits |= static_cast<uint64_t>(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i)
        texels[i][3] = alpha[(bits >> (3 * i)) & 7u];
}

// Expects LevelBytes readable bytes at src and w * h * 4 writable bytes at dst; DecodeDDS ensures
// both. The channels matter for Rgba32 only.
void DecodeLevel(Format format, const uint8_t* src, int w, int h, const Channel* channels, uint8_t* dst)
{
    if (format == Format::Rgba32) {
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t px = Read32(src + i * 4);
            dst[i * 4 + 0] = channels[0].Get(px, 0);
            dst[i * 4 + 1] = channels[1].Get(px, 0);
            dst[i * 4 + 2] = channels[2].Get(px, 0);
            dst[i * 4 + 3] = channels[3].Get(px, 255);
        }
        return;
    }
    const size_t blockBytes = format == Format::BC1 ? 8u : 16u;
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    uint8_t texels[16][4];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            DecodeBlock(format, src, texels);
            src += blockBytes;
            for (int y = 0; y < 4; ++y) {
                const int py = by * 4 + y;
                // Blocks may hang over the bottom and right edges, and the surplus texels are
                // dropped. In a level 5 wide the second block supplies only column 4, yet src has
                // moved on by the whole block.
                if (py >= h)
                    break;
                for (int x = 0; x < 4; ++x) {
                    const int px = bx * 4 + x;
                    if (px >= w)
                        break;
                    std::memcpy(dst + (static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4,
                                texels[y * 4 + x], 4);
                }
            }
        }
}

// Halves the longer side down to 1: 256 x 64 gives 9 levels, 1 x 1 gives 1.
int FullChain(int w, int h)
{
    int levels = 1;
    for (int m = std::max(w, h); m > 1; m >>= 1)
        ++levels;
    return levels;
}

}  // namespace

bool LooksLikeDDS(const void* data, size_t size)
{
    return data && size >= 4 && Read32(static_cast<const uint8_t*>(data)) == kMagic;
}

bool DecodeDDS(const void* data, size_t size, const std::string& name, DDSImage& out)
{
    out.Clear();
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!LooksLikeDDS(data, size))
        return Fail(name, "not a DDS file", out);
    if (size < kHeaderBytes)
        return Fail(name, "the header is cut short", out);
    // Field offsets below count from after the magic.
    const uint8_t* h = bytes + 4;
    if (Read32(h) != 124 || Read32(h + 72) != 32)
        return Fail(name, "the header is damaged", out);
    const uint32_t flags = Read32(h + 4);
    const uint32_t height = Read32(h + 8);
    const uint32_t width = Read32(h + 12);
    const uint32_t depth = Read32(h + 20);
    const uint32_t mipCount = Read32(h + 24);
    const uint8_t* pf = h + 72;
    const uint32_t pfFlags = Read32(pf + 4);
    const uint32_t fourCC = Read32(pf + 8);
    const uint32_t bitCount = Read32(pf + 12);
    const uint32_t caps2 = Read32(h + 108);

    // Tested while still unsigned, since a huge value could turn negative as an int.
    if (width == 0 || height == 0 || width > static_cast<uint32_t>(kMaxDimension) ||
        height > static_cast<uint32_t>(kMaxDimension))
        return Fail(name, "the image size is out of range", out);
    if ((caps2 & kCaps2Volume) || ((flags & kFlagDepth) && depth > 1))
        return Fail(name, "volume textures are not supported", out);

    Format format = Format::Rgba32;
    Channel channels[4];
    if (pfFlags & kPixelFourCC) {
        // DXT2 and DXT4 share the block layouts of DXT3 and DXT5; their premultiplied colours are
        // kept as stored.
        if (fourCC == FourCC('D', 'X', 'T', '1'))
            format = Format::BC1;
        else if (fourCC == FourCC('D', 'X', 'T', '2') || fourCC == FourCC('D', 'X', 'T', '3'))
            format = Format::BC2;
        else if (fourCC == FourCC('D', 'X', 'T', '4') || fourCC == FourCC('D', 'X', 'T', '5'))
            format = Format::BC3;
        else
            return Fail(name, "the pixel format is not supported", out);
    } else if ((pfFlags & kPixelRGB) && bitCount == 32) {
        const bool alpha = (pfFlags & kPixelAlpha) != 0;
        // The alpha mask counts only when the alpha flag is set; otherwise it is treated as absent
        // and Get supplies 255. The three colour masks are required.
        if (!channels[0].Set(Read32(pf + 16)) || !channels[1].Set(Read32(pf + 20)) ||
            !channels[2].Set(Read32(pf + 24)) || !channels[3].Set(alpha ? Read32(pf + 28) : 0u) ||
            !channels[0].mask || !channels[1].mask || !channels[2].mask)
            return Fail(name, "the pixel format is not supported", out);
        // Masks that share no bits have equal OR and sum. Two identical masks of 0xFF give 0xFF
        // against 0x1FE and are refused.
        const uint32_t all = channels[0].mask | channels[1].mask | channels[2].mask | channels[3].mask;
        const uint32_t sum = channels[0].mask + channels[1].mask + channels[2].mask + channels[3].mask;
        if (all != sum)
            return Fail(name, "the pixel format is not supported", out);
    } else {
        return Fail(name, "the pixel format is not supported", out);
    }

    int faces = 1;
    if (caps2 & kCaps2Cube) {
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces)
            return Fail(name, "a cube map needs all six faces", out);
        if (width != height)
            return Fail(name, "the cube faces are not square", out);
        faces = 6;
    }
    const int w = static_cast<int>(width), hgt = static_cast<int>(height);
    int levels = 1;
    // Without the flag, or with a count of 0 or 1, only level 0 is read. A chain may stop early
    // but not run past 1 x 1.
    if ((flags & kFlagMipCount) && mipCount > 1) {
        if (mipCount > static_cast<uint32_t>(FullChain(w, hgt)))
            return Fail(name, "the mip count is out of range", out);
        levels = static_cast<int>(mipCount);
    }

    // Everything the header promises must be in the file before anything is allocated.
    uint64_t sourceBytes = 0;
    uint64_t decodedBytes = 0;
    for (int level = 0; level < levels; ++level) {
        // Sides stop at 1: level 2 of an 8 x 2 image is 2 x 1. This must agree with LevelWidth and
        // LevelHeight, which the decode loop uses.
        const int lw = std::max(1, w >> level), lh = std::max(1, hgt >> level);
        sourceBytes += LevelBytes(format, lw, lh);
        decodedBytes += static_cast<uint64_t>(lw) * static_cast<uint64_t>(lh) * 4u;
    }
    sourceBytes *= static_cast<uint64_t>(faces);
    decodedBytes *= static_cast<uint64_t>(faces);
    // The subtraction cannot wrap because the header length was checked above. Extra bytes at the
    // end are accepted.
    if (sourceBytes > size - kHeaderBytes)
        return Fail(name, "the file is shorter than its header says", out);

    // The sizes must be set before the loop, since LevelWidth and LevelHeight read them.
    out.width = w;
    out.height = hgt;
    out.levels = levels;
    out.faces = faces;
    out.pixels.resize(static_cast<size_t>(decodedBytes));
    out.offsets.resize(static_cast<size_t>(faces * levels));
    const uint8_t* src = bytes + kHeaderBytes;
    size_t dst = 0;
    // The file stores a face's whole mip chain before the next face, so the loops must nest this
    // way. A 4 x 4 BC1 level moves src by 8 bytes and dst by 64.
    for (int face = 0; face < faces; ++face)
        for (int level = 0; level < levels; ++level) {
            const int lw = out.LevelWidth(level), lh = out.LevelHeight(level);
            out.offsets[static_cast<size_t>(face * levels + level)] = dst;
            DecodeLevel(format, src, lw, lh, channels, out.pixels.data() + dst);
            src += LevelBytes(format, lw, lh);
            dst += static_cast<size_t>(lw) * static_cast<size_t>(lh) * 4u;
        }
    return true;
}

bool ReadDDSFile(const std::string& path, DDSImage& out)
{
    out.Clear();
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing, so an unreadable path
    // also ends here.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return Fail(path, "no such file", out);
    const uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec)
        return Fail(path, "the file cannot be read", out);
    if (fileSize > kMaxFileBytes)
        return Fail(path, "the file is too large", out);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(static_cast<size_t>(fileSize));
    // A file that shrank since its size was taken fails the read. An empty one skips it and is
    // refused by DecodeDDS for lacking the magic.
    if (!in || (!bytes.empty() && !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))))
        return Fail(path, "the file cannot be read", out);
    return DecodeDDS(bytes.data(), bytes.size(), path, out);
}
