/*
 * Builds DDS and PNG files byte by byte in memory and checks what the engine makes of them at
 * three depths. The DDSReader tests hand the bytes straight to DecodeDDS and compare RGBA pixels.
 * The TextureTable tests write the files below a temporary working folder and follow LoadTexture
 * through the resource table to a counting backend, whose recorded calls show what was created.
 * The TexturesOnGL tests load textures the same way, draw a full-screen quad and read pixels back.
 * Texture names resolve against the working folder, so a test that loads a file of its own must
 * have a TextureFolder alive first.
 */
#include "engine/graphics/device/Textures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/HashName.h"
#include "engine/graphics/device/DDSReader.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/Shaders.h"
#include "support/ImageFixtures.h"
#include "tests/graphics/device/CountingBackend.h"
#include "tests/support/GraphicsOnGL.h"

namespace fs = std::filesystem;

namespace {

// ---- DDS files -------------------------------------------------------------------------------

constexpr uint32_t FourCC(const char (&s)[5])
{
    // The first character lands in the lowest byte, so Put32, which writes the low byte first,
    // puts the four letters into the file in reading order. "DXT1" gives 0x31545844, stored as D,
    // X, T, 1.
    return static_cast<uint32_t>(s[0]) | static_cast<uint32_t>(s[1]) << 8 | static_cast<uint32_t>(s[2]) << 16 |
           static_cast<uint32_t>(s[3]) << 24;
}

// Describes one DDS fixture for MakeDDS. The defaults give a valid 4x4 image with 32-bit pixels
// and one level, which needs 64 bytes of data. A test changes just the fields it is about, so a
// refusal can be traced to that change.
struct DdsHeader {
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t mipCount = 0;  // 0: no mip-count flag
    uint32_t fourCC = 0;    // 0: 32-bit RGB with the masks below
    uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};  // A8R8G8B8
    bool alpha = true;
    // Zero means a plain 2-D image. Cube fixtures set the cube bit 0x200 together with one bit per
    // face, from 0x400 to 0x8000.
    uint32_t caps2 = 0;
    // The value written into the header, not its real length: MakeDDS writes 124 bytes whatever
    // stands here, so another value yields a header that contradicts itself.
    uint32_t headerSize = 124;
};

// DDS fields are little-endian whatever the byte order of the host, hence the shifts instead of a
// memory copy.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes the magic, a 124-byte header and then the data as given, so pixels start at offset 128.
// Nothing checks that the data matches the claimed size, format or mip count, which lets the tests
// for damaged files use the same builder.
std::vector<uint8_t> MakeDDS(const DdsHeader& h, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> f;
    Put32(f, FourCC("DDS "));
    Put32(f, h.headerSize);
    // 0x1007 marks caps, height, width and pixel format as present. The bit 0x20000 is added when
    // a mip count is given, since the count field has meaning only with it.
    Put32(f, 0x1007u | (h.mipCount ? 0x20000u : 0u));
    // Height comes before width in the format. Swapping the two lines would go unnoticed by the
    // square fixtures but would break the 6x2 one.
    Put32(f, h.height);
    Put32(f, h.width);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, h.mipCount);
    for (int i = 0; i < 11; ++i)
        Put32(f, 0);
    Put32(f, 32);
    // Either the FourCC bit or the RGB bit is set, and the alpha bit only joins RGB. The bit count
    // and the four masks below follow the same choice and are zero for a compressed format.
    Put32(f, h.fourCC ? 0x4u : (0x40u | (h.alpha ? 0x1u : 0u)));
    Put32(f, h.fourCC);
    Put32(f, h.fourCC ? 0 : 32);
    for (uint32_t m : h.masks)
        Put32(f, h.fourCC ? 0 : m);
    Put32(f, 0x1000u);
    Put32(f, h.caps2);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, 0);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// 32-bit pixels in file order B, G, R, A (A8R8G8B8), from RGBA values.
std::vector<uint8_t> BGRA(const std::vector<std::array<uint8_t, 4>>& rgba)
{
    std::vector<uint8_t> out;
    for (const auto& p : rgba) {
        out.push_back(p[2]);
        out.push_back(p[1]);
        out.push_back(p[0]);
        out.push_back(p[3]);
    }
    return out;
}

using Px = std::array<uint8_t, 4>;

// Expects tightly packed RGBA rows of four bytes per pixel, with y counted from the top. Pixel (3,
// 1) of a level 6 wide starts at byte (1 * 6 + 3) * 4 = 36. The coordinates are not checked
// against the level size.
Px PixelAt(const DDSImage& image, int face, int level, int x, int y)
{
    const uint8_t* p = image.Level(face, level) + (static_cast<size_t>(y) * image.LevelWidth(level) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Replaces an existing file. The folder must already exist: if the file cannot be opened, the
// write fails too and the result is false.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A 2x2 texture with four distinct corners: red top-left, green top-right, blue bottom-left,
// white bottom-right.
const std::vector<Px> kQuadrants = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

std::vector<uint8_t> QuadrantDDS()
{
    DdsHeader h;
    h.width = h.height = 2;
    return MakeDDS(h, BGRA(kQuadrants));
}

// Six 1x1 faces of distinct colours.
const std::vector<Px> kFaces = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};

// Makes a complete cube map with one level per face. The faces lie one after another in the order
// +X, -X, +Y, -Y, +Z, -Z, so kFaces[4] is what a look along +Z must show. One colour fills a whole
// face, so a mixed-up face order shows at whichever texel is read.
std::vector<uint8_t> CubeDDS(uint32_t size = 1)
{
    DdsHeader h;
    h.width = h.height = size;
    h.caps2 = 0x200u | 0xFC00u;
    std::vector<Px> pixels;
    for (const Px& face : kFaces)
        for (uint32_t i = 0; i < size * size; ++i)
            pixels.push_back(face);
    return MakeDDS(h, BGRA(pixels));
}

// ---- PNG files (stored deflate blocks, so no compressor is needed) -----------------------------

uint32_t Crc32(const uint8_t* data, size_t n)
{
    // The CRC-32 that PNG uses, computed bit by bit from the low end with an all-ones start and a
    // final inversion.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // The subtraction turns the low bit into a mask: 1 becomes all ones and applies the
        // polynomial, 0 becomes zero and leaves just the shift.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG numbers and the zlib checksum are big-endian, the reverse of the DDS fields written by
// Put32.
void PutBE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Appends one chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers type and data, which is why start is taken after the length has been written. The type
// must have at least four characters.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    PutBE32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBE32(png, Crc32(png.data() + start, png.size() - start));
}

// An RGBA PNG of the pixels (width x height) whose header claims headerWidth x headerHeight.
std::vector<uint8_t> MakePNG(int width, int height, const std::vector<Px>& pixels, uint32_t headerWidth,
                             uint32_t headerHeight)
{
    // The pixel data before compression: each row is a filter byte followed by its RGBA bytes. For
    // 2x2 pixels that is 2 * (1 + 8) = 18 bytes.
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x)
            raw.insert(raw.end(), pixels[static_cast<size_t>(y * width + x)].begin(),
                       pixels[static_cast<size_t>(y * width + x)].end());
    }
    // Two bytes of zlib header, then 0x01 for a stored block that is also the last one. A stored
    // block holds at most 65535 bytes, so the raw rows must fit in that; this builder makes just
    // one block.
    std::vector<uint8_t> z = {0x78, 0x01, 0x01};
    // The block length, low byte first, followed by its bitwise complement, which a decoder
    // compares with it. For 18 bytes this writes 12 00 ED FF in hexadecimal.
    z.push_back(static_cast<uint8_t>(raw.size()));
    z.push_back(static_cast<uint8_t>(raw.size() >> 8));
    z.push_back(static_cast<uint8_t>(~raw.size()));
    z.push_back(static_cast<uint8_t>(~raw.size() >> 8));
    z.insert(z.end(), raw.begin(), raw.end());
    // The Adler-32 checksum over the uncompressed bytes, which closes the zlib stream. The sum a
    // starts at 1 and b adds up the running values of a; b goes in the upper half.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBE32(z, b << 16 | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    // The claimed size goes into the header while the rows keep the real one. The CRC is taken
    // over the claimed values, so the chunk itself stays valid and a decoder has to notice the
    // contradiction elsewhere.
    PutBE32(ihdr, headerWidth);
    PutBE32(ihdr, headerHeight);
    // Eight bits per channel, colour type 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

// Runs a test body with a fresh folder holding Assets/Textures as the working folder.
class TextureFolder {
public:
    // Leaves Ok() false and the working folder alone when the temporary folder could not be made.
    // A test must assert Ok() before it adds files. The working folder belongs to the whole
    // process, so two of these must not overlap across threads.
    TextureFolder()
    {
        if (!m_temp.Valid())
            return;
        fs::create_directories(fs::path(m_temp.Path()) / "Assets" / "Textures");
        // The old folder is remembered before the switch, and m_ok is set last, so the destructor
        // goes back only if there is a known place to go back to.
        m_old = fs::current_path();
        fs::current_path(m_temp.Path());
        m_ok = true;
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time m_temp goes away.
    ~TextureFolder()
    {
        if (m_ok)
            fs::current_path(m_old);
    }
    bool Ok() const { return m_ok; }
    // The name is taken directly below Assets/Textures. A subfolder in it is not created here.
    bool Add(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        return WriteFile((fs::path(m_temp.Path()) / "Assets" / "Textures" / name).string(), bytes);
    }
    // The relative path with forward slashes, in the form in which the loader's messages name a
    // file.
    std::string PathOf(const std::string& name) const { return "Assets/Textures/" + name; }

private:
    imagefix::TempFolder m_temp;
    fs::path m_old;
    bool m_ok = false;
};

// A device over the counting backend with its resource tables.
struct CountingDevice {
    // The backend writes its record here while the device uses it. Being declared before the
    // device, the record is destroyed after it.
    CountingBackend::Counts counts;
    GraphicsDevice device;
    GraphicsResources resources;
    size_t texturesAtStart = 0;

    bool Start()
    {
        if (!device.Startup(std::make_unique<CountingBackend>(counts), nullptr, 320, 240))
            return false;
        // Textures the device creates for itself during startup are already in the list.
        // Remembering their number lets TextureCreates count only later ones, and makes
        // counts.textures[texturesAtStart + n] the n-th texture a test caused, from zero.
        texturesAtStart = counts.textures.size();
        return true;
    }
    size_t TextureCreates() const { return counts.textures.size() - texturesAtStart; }
    ~CountingDevice() { device.Shutdown(); }
};

}  // namespace

// ---- DDS reader ------------------------------------------------------------------------------

TEST(DDSReader, UncompressedChannelOrders)
{
    const std::vector<Px> rgba = {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, {130, 140, 150, 160}};
    struct Case {
        const char* name;
        uint32_t masks[4];
        bool alpha;
        std::vector<uint8_t> bytes;  // the file's pixel bytes
        std::vector<Px> expected;
    };
    std::vector<uint8_t> rgbaBytes;
    for (const Px& p : rgba)
        rgbaBytes.insert(rgbaBytes.end(), p.begin(), p.end());
    // Without an alpha mask the fourth byte of a pixel is padding. The X8R8G8B8 case still stores
    // 40, 80, 120 and 160 there, so an opaque result shows that the decoder ignores them.
    std::vector<Px> opaque = rgba;
    for (Px& p : opaque)
        p[3] = 255;
    const Case cases[] = {
        {"A8R8G8B8", {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}, true, BGRA(rgba), rgba},
        {"A8B8G8R8", {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u}, true, rgbaBytes, rgba},
        {"X8R8G8B8", {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0}, false, BGRA(rgba), opaque},
    };
    for (const Case& c : cases) {
        DdsHeader h;
        h.width = h.height = 2;
        std::copy(std::begin(c.masks), std::end(c.masks), h.masks);
        h.alpha = c.alpha;
        const std::vector<uint8_t> file = MakeDDS(h, c.bytes);
        DDSImage image;
        ASSERT_TRUE(DecodeDDS(file.data(), file.size(), c.name, image)) << c.name;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.levels, 1);
        EXPECT_FALSE(image.IsCube());
        // The index runs along the rows: i = 1 is the top-right pixel (1, 0) and i = 2 the
        // bottom-left one (0, 1).
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PixelAt(image, 0, 0, i % 2, i / 2), c.expected[static_cast<size_t>(i)]) << c.name << " " << i;
    }
}

TEST(DDSReader, BlockCompressedFormats)
{
    // BC1, four-colour mode: red and blue end points, texels 0-3 of the first row use indices 0-3.
    const std::vector<uint8_t> bc1 = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    // BC1, three-colour mode (c0 <= c1): index 2 the midpoint, index 3 transparent black.
    const std::vector<uint8_t> bc1Transparent = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
    // BC2: explicit alpha 0 and 1 (x17) on the first two texels, then the colour block.
    std::vector<uint8_t> bc2 = {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // In the alpha half, each texel has four bits, low half of the byte first. The byte 0x10
    // therefore gives alpha 0 and then 1, which widens to 1 * 17 = 17; 0xF widens to 255.
    bc2.insert(bc2.end(), bc1.begin(), bc1.end());
    // BC3: alpha end points 255 and 0 (eight-value mode), texels 0-3 use alpha indices 0, 1, 2, 7.
    std::vector<uint8_t> bc3 = {255, 0, 0x88, 0x0E, 0, 0, 0, 0};
    bc3.insert(bc3.end(), bc1.begin(), bc1.end());
    // BC3 six-value mode (a0 <= a1): index 6 is 0 and index 7 is 255; texels use 2, 6, 7, 0.
    std::vector<uint8_t> bc3Six = {0, 255, 0xF2, 0x01, 0, 0, 0, 0};
    // Alpha indices are three bits each, packed from the low end. Here 0xF2, 0x01 reads as 0x01F2,
    // which splits into 2, 6, 7, 0. Index 2 lies one fifth of the way from 0 to 255, hence 51 in
    // the table below.
    bc3Six.insert(bc3Six.end(), bc1.begin(), bc1.end());

    struct Case {
        const char* name;
        uint32_t fourCC;
        std::vector<uint8_t> block;
        std::vector<Px> firstRow;
    };
    // The colour byte 0xE4 is 11 10 01 00 in binary, so reading from the low end gives indices 0,
    // 1, 2, 3. Index 2 is two parts red and one part blue, 2 * 255 / 3 = 170 and 85; index 3 is
    // the reverse. The BC3 alphas interpolate in sevenths: 6 * 255 / 7 rounds to 219 and 255 / 7
    // to 36.
    const Px red{255, 0, 0, 255}, blue{0, 0, 255, 255}, third{170, 0, 85, 255}, twoThirds{85, 0, 170, 255};
    const Case cases[] = {
        {"BC1", FourCC("DXT1"), bc1, {red, blue, third, twoThirds}},
        {"BC1 transparent", FourCC("DXT1"), bc1Transparent, {blue, red, {127, 0, 127, 255}, {0, 0, 0, 0}}},
        {"BC2", FourCC("DXT3"), bc2, {{255, 0, 0, 0}, {0, 0, 255, 17}, {170, 0, 85, 255}, {85, 0, 170, 255}}},
        {"BC3", FourCC("DXT5"), bc3, {{255, 0, 0, 255}, {0, 0, 255, 0}, {170, 0, 85, 219}, {85, 0, 170, 36}}},
        {"BC3 six", FourCC("DXT5"), bc3Six, {{255, 0, 0, 51}, {0, 0, 255, 0}, {170, 0, 85, 255}, {85, 0, 170, 0}}},
    };
    for (const Case& c : cases) {
        // The default size of 4x4 is exactly one block, so the block alone is the whole pixel
        // data.
        DdsHeader h;
        h.fourCC = c.fourCC;
        const std::vector<uint8_t> file = MakeDDS(h, c.block);
        DDSImage image;
        ASSERT_TRUE(DecodeDDS(file.data(), file.size(), c.name, image)) << c.name;
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(image, 0, 0, x, 0), c.firstRow[static_cast<size_t>(x)]) << c.name << " texel " << x;
    }
}

TEST(DDSReader, MipChainsAndOddBlockSizes)
{
    // A 6x2 BC1 image with two levels: 2 blocks, then 1 block (3x1).
    DdsHeader h;
    h.width = 6;
    h.height = 2;
    h.mipCount = 2;
    h.fourCC = FourCC("DXT1");
    std::vector<uint8_t> data;
    // Both end points are equal and all indices zero, so the block is one solid colour in either
    // BC1 mode.
    const std::vector<uint8_t> redBlock = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const std::vector<uint8_t> blueBlock = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    // Level 0 takes the red and the first blue block side by side; the second blue block is level
    // 1.
    for (const auto* b : {&redBlock, &blueBlock, &blueBlock})
        data.insert(data.end(), b->begin(), b->end());
    const std::vector<uint8_t> file = MakeDDS(h, data);
    DDSImage image;
    ASSERT_TRUE(DecodeDDS(file.data(), file.size(), "mips", image));
    ASSERT_EQ(image.levels, 2);
    EXPECT_EQ(image.LevelWidth(1), 3);
    EXPECT_EQ(image.LevelHeight(1), 1);
    // Columns 3 and 4 are the two sides of the block border: the last of the red block and the
    // first of the blue one. The blue block covers columns 4 to 7, of which only 4 and 5 belong to
    // the image.
    EXPECT_EQ(PixelAt(image, 0, 0, 3, 1), (Px{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 0, 0, 4, 0), (Px{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(image, 0, 1, 2, 0), (Px{0, 0, 255, 255}));
    // Decoded levels hold just the real texels, without the padding to whole blocks: 12 + 3 pixels
    // of four bytes make 60.
    EXPECT_EQ(image.pixels.size(), (6u * 2u + 3u * 1u) * 4u);

    // A full chain of a 4x4 image ends at 1x1.
    DdsHeader chain;
    chain.mipCount = 3;
    // Levels of 4x4, 2x2 and 1x1 pixels, 84 bytes in all. The image object still holds the
    // previous result here, so the decode must replace it.
    const std::vector<uint8_t> full = MakeDDS(chain, std::vector<uint8_t>((16 + 4 + 1) * 4, 0x7F));
    ASSERT_TRUE(DecodeDDS(full.data(), full.size(), "chain", image));
    EXPECT_EQ(image.levels, 3);
    EXPECT_EQ(image.LevelWidth(2), 1);
}

TEST(DDSReader, CubeMapsHaveSixFaces)
{
    const std::vector<uint8_t> file = CubeDDS(2);
    DDSImage image;
    ASSERT_TRUE(DecodeDDS(file.data(), file.size(), "cube", image));
    ASSERT_TRUE(image.IsCube());
    EXPECT_EQ(image.faces, 6);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(PixelAt(image, face, 0, 1, 1), kFaces[static_cast<size_t>(face)]) << face;
}

TEST(DDSReader, DamagedFilesAreRefused)
{
    // A valid 144-byte file, 128 of header and 16 of pixels, which the two cut cases shorten.
    // Where a case below is about one header field, the data is long enough otherwise, so the size
    // check cannot be what refuses it.
    const std::vector<uint8_t> good = QuadrantDDS();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"magic only", {'D', 'D', 'S', ' '}});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 60)});
    cases.push_back({"data cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    // Long enough to hold a full header, so that the wrong magic is what gives it away and not the
    // length.
    cases.push_back({"not a DDS", std::vector<uint8_t>(200, 0x41)});
    {
        DdsHeader h;
        h.width = h.height = 4096;  // claims 64 MiB of pixels, holds 16 bytes
        cases.push_back({"lying size", MakeDDS(h, BGRA(kQuadrants))});
    }
    {
        DdsHeader h;
        // Both values fit a signed 32-bit integer, but the pixel size is close to 2^64 bytes. A
        // size computed in 32 bits, or in signed 64 bits, would overflow and could come out small
        // enough to pass.
        h.width = 0x7FFFFFFFu;
        h.height = 0x7FFFFFFFu;
        cases.push_back({"huge size", MakeDDS(h, BGRA(kQuadrants))});
    }
    {
        DdsHeader h;
        h.width = 0;
        cases.push_back({"zero width", MakeDDS(h, BGRA(kQuadrants))});
    }
    {
        DdsHeader h;
        h.width = h.height = 2;
        // A 2x2 image has two levels, 2x2 and 1x1. Forty levels, with the size held at 1x1 after
        // that, would need 16 + 39 * 4 = 172 bytes, well within the 4096 supplied, so the count
        // itself must be rejected.
        h.mipCount = 40;
        cases.push_back({"lying mip count", MakeDDS(h, std::vector<uint8_t>(4096, 0))});
    }
    {
        DdsHeader h;
        h.width = h.height = 1;
        h.caps2 = 0x200u | 0x0C00u;  // two faces only
        cases.push_back({"partial cube", MakeDDS(h, std::vector<uint8_t>(64, 0))});
    }
    {
        DdsHeader h;
        h.width = 2;
        h.height = 1;
        // All six face bits are set and 2 * 1 * 4 * 6 = 48 bytes would be enough, leaving the
        // unequal sides as the only objection.
        h.caps2 = 0x200u | 0xFC00u;
        cases.push_back({"non-square cube", MakeDDS(h, std::vector<uint8_t>(64, 0))});
    }
    {
        DdsHeader h;
        h.fourCC = FourCC("DX10");
        cases.push_back({"DX10 header", MakeDDS(h, std::vector<uint8_t>(256, 0))});
    }
    {
        DdsHeader h;
        h.masks[0] = 0x00FFFF00u;  // overlapping, 16-bit channel
        cases.push_back({"odd masks", MakeDDS(h, std::vector<uint8_t>(64, 0))});
    }
    {
        DdsHeader h;
        h.headerSize = 100;
        cases.push_back({"bad header size", MakeDDS(h, std::vector<uint8_t>(64, 0))});
    }
    // The contract for a refusal: the result is false, the image stays empty, and stderr gets
    // exactly one line with the name in quotes. The empty case also passes a size of zero with a
    // data pointer that may be null.
    for (const Case& c : cases) {
        DDSImage image;
        testing::internal::CaptureStderr();
        const bool ok = DecodeDDS(c.bytes.data(), c.bytes.size(), std::string("fixture-") + c.name, image);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_NE(err.find(std::string("\"fixture-") + c.name + "\""), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    }
}

// ---- texture table ---------------------------------------------------------------------------

TEST(TextureTable, EachFileIsReadOncePerNameAndKind)
{
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(folder.Add("notexture.dds", QuadrantDDS()));
    ASSERT_TRUE(folder.Add("Crate.png", MakePNG(2, 2, kQuadrants, 2, 2)));
    CountingDevice d;
    ASSERT_TRUE(d.Start());
    // Puts an unused entry in the table for the next load to take. The fallback is therefore
    // loaded first, which gives it id 0.
    AddFreeTextureEntry(d.resources);

    int32_t id = 77;
    ASSERT_TRUE(LoadTexture(d.device, d.resources, kFallbackTextureName, id, kTextureKind2D));
    EXPECT_EQ(id, 0);  // takes the free entry
    ASSERT_TRUE(LoadTexture(d.device, d.resources, "Crate.png", id, kTextureKind2D));
    EXPECT_EQ(id, 1);
    // Two files so far, each with one backend texture and one view.
    EXPECT_EQ(d.TextureCreates(), 2u);
    EXPECT_EQ(d.device.TextureViewCount(), 2u);

    // The same name again: the same id, no new read.
    ASSERT_TRUE(LoadTexture(d.device, d.resources, "Crate.png", id, kTextureKind2D));
    EXPECT_EQ(id, 1);
    // Asking again raises the count of the entry instead of creating anything.
    EXPECT_EQ(d.resources.textures[1].count, 2);
    EXPECT_EQ(d.TextureCreates(), 2u);

    // As a cube map it is a second entry with its own view. A 2-D file holds no cube map: one line
    // names it, and the fallback texture stands on every face of the cube map made instead.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadTexture(d.device, d.resources, "Crate.png", id, kTextureKindCube));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"Assets/Textures/Crate.png\" is not a cube map"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(id, 2);
    EXPECT_EQ(d.resources.textures[2].kind, kTextureKindCube);
    EXPECT_EQ(d.TextureCreates(), 3u);
    // A reference into the recorded list, valid only until another texture is created; the checks
    // that use it come before any further successful load.
    const CountingBackend::TextureCall& cube = d.counts.textures.back();
    EXPECT_TRUE(cube.cube);
    // One level for each of the six faces. The 2x2 size is that of the fallback file loaded above,
    // and mips are generated here although that file is a DDS.
    EXPECT_EQ(cube.levels.size(), 6u);
    EXPECT_EQ(cube.desc.width, 2);
    EXPECT_TRUE(cube.desc.generateMips);
    EXPECT_EQ(d.device.TextureViewCount(), 3u);
    EXPECT_EQ(TextureViewSlot(d.resources, 2), 2);
    // Id 3 is one past the last entry. Ids outside the table, on either side, give -1 instead of a
    // slot.
    EXPECT_EQ(TextureViewSlot(d.resources, 3), -1);
    EXPECT_EQ(TextureViewSlot(d.resources, -1), -1);

    // Image files get a generated mip chain; DDS files keep the levels they hold.
    const CountingBackend::TextureCall& png = d.counts.textures[d.texturesAtStart + 1];
    EXPECT_TRUE(png.desc.generateMips);
    EXPECT_EQ(png.desc.width, 2);
    EXPECT_FALSE(d.counts.textures[d.texturesAtStart].desc.generateMips);

    // An empty or null name: false, the id stays.
    id = 5;
    EXPECT_FALSE(LoadTexture(d.device, d.resources, "", id, kTextureKind2D));
    EXPECT_FALSE(LoadTexture(d.device, d.resources, static_cast<const char*>(nullptr), id, kTextureKind2D));
    EXPECT_EQ(id, 5);
    // A kind that is neither loads nothing.
    EXPECT_FALSE(LoadTexture(d.device, d.resources, "Crate.png", id, 2));
    // Unlike an empty name, which leaves the id as it was, an unknown kind resets it.
    EXPECT_EQ(id, -1);
}

TEST(TextureTable, MissingFilesGiveMinusOneAndNameTheFile)
{
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(folder.Add("Good.dds", QuadrantDDS()));
    CountingDevice d;
    ASSERT_TRUE(d.Start());
    int32_t id = 3;
    testing::internal::CaptureStderr();
    // The backslash in the name comes out as a forward slash in the reported path, so names
    // written either way refer to the same path.
    EXPECT_FALSE(LoadTexture(d.device, d.resources, "Sub\\Missing.png", id, kTextureKind2D));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(id, -1);
    EXPECT_NE(err.find("\"Assets/Textures/Sub/Missing.png\""), std::string::npos) << err;
    EXPECT_TRUE(d.resources.textures.empty());
    // A failure takes no entry: the next texture is still the first.
    ASSERT_TRUE(LoadTexture(d.device, d.resources, "Good.dds", id, kTextureKind2D));
    EXPECT_EQ(id, 0);
}

TEST(TextureTable, EqualHashesResolveToTheFirstLoaded)
{
    // Two different names with one hash.
    std::map<uint32_t, std::string> seen;
    std::string first, second;
    // Tries t0.dds, t1.dds and so on until a name hashes to a value already seen. With 32-bit
    // hashes spread evenly, a pair is expected after some 80,000 names, far fewer than 2^32. The
    // map keeps the earlier name, since emplace does not overwrite.
    for (uint32_t i = 0; second.empty(); ++i) {
        const std::string name = "t" + std::to_string(i) + ".dds";
        auto [it, added] = seen.emplace(HashName(name), name);
        if (!added) {
            first = it->second;
            second = name;
        }
    }
    ASSERT_NE(first, second);
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(folder.Add(first, QuadrantDDS()));
    CountingDevice d;
    ASSERT_TRUE(d.Start());
    int32_t a = -1, b = -1;
    ASSERT_TRUE(LoadTexture(d.device, d.resources, first, a, kTextureKind2D));
    // Success without a file shows that the table is searched by hash before the disk is touched:
    // the second name simply gets the texture of the first.
    ASSERT_TRUE(LoadTexture(d.device, d.resources, second, b, kTextureKind2D));  // its file does not exist
    EXPECT_EQ(a, b);
    EXPECT_EQ(d.TextureCreates(), 1u);
}

TEST(TextureTable, CubeFilesLoadSixFaces)
{
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(folder.Add("Sky.dds", CubeDDS(2)));
    CountingDevice d;
    ASSERT_TRUE(d.Start());
    int32_t id = -1;
    ASSERT_TRUE(LoadTexture(d.device, d.resources, "Sky.dds", id, kTextureKindCube));
    ASSERT_EQ(d.TextureCreates(), 1u);
    const CountingBackend::TextureCall& call = d.counts.textures.back();
    EXPECT_TRUE(call.cube);
    EXPECT_EQ(call.desc.width, 2);
    EXPECT_EQ(call.levels.size(), 6u);
    EXPECT_EQ(d.resources.textures[static_cast<size_t>(id)].kind, kTextureKindCube);
}

TEST(TextureTable, FallbackIsIdZeroAgainAfterALevelChange)
{
    GraphicsMgr mgr;
    CountingBackend::Counts counts;
    ASSERT_TRUE(mgr.Init(std::make_unique<CountingBackend>(counts), nullptr, 320, 240));
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(folder.Add("notexture.dds", QuadrantDDS()));
    ASSERT_TRUE(folder.Add("Other.dds", QuadrantDDS()));
    // The second round must give the same ids as the first. That needs the table and the device
    // views to be emptied together, or entry 0 would no longer match view slot 0. The free entry
    // is removed with the rest, so each round adds it again.
    for (int level = 0; level < 2; ++level) {
        AddFreeTextureEntry(*mgr.resources);
        int32_t fallback = -1, other = -1;
        ASSERT_TRUE(LoadTexture(*mgr.device, *mgr.resources, kFallbackTextureName, fallback, kTextureKind2D));
        ASSERT_TRUE(LoadTexture(*mgr.device, *mgr.resources, "Other.dds", other, kTextureKind2D));
        EXPECT_EQ(fallback, 0) << level;
        EXPECT_EQ(other, 1) << level;
        EXPECT_EQ(TextureViewSlot(*mgr.resources, 0), 0) << level;
        mgr.ClearSceneResources();
        EXPECT_TRUE(mgr.resources->textures.empty());
        EXPECT_EQ(mgr.device->TextureViewCount(), 0u);
    }
    // Shut down while counts still exists: mgr is declared first and so is destroyed after it.
    mgr.Shutdown();
}

TEST(TextureTable, DamagedImagesAreRefusedWithoutACrash)
{
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::vector<uint8_t> dds = QuadrantDDS();
    DdsHeader lying;
    lying.width = lying.height = 8192;
    // Each file fails in its own way: 140 bytes leave 12 of 16 pixel bytes, 8192x8192 claims 256
    // MiB, and the PNG headers claim far more rows than the 18 bytes of raw data hold.
    const std::map<std::string, std::vector<uint8_t>> files = {
        {"Truncated.dds", std::vector<uint8_t>(dds.begin(), dds.begin() + 140)},
        {"Lying.dds", MakeDDS(lying, BGRA(kQuadrants))},
        {"LyingHeader.png", MakePNG(2, 2, kQuadrants, 3000, 3000)},
        {"HugeHeader.png", MakePNG(2, 2, kQuadrants, 0x7FFFFFFFu, 0x7FFFFFFFu)},
        {"Empty.png", {}},
        {"Garbage.tga", std::vector<uint8_t>(64, 0xEE)},
    };
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(folder.Add(name, bytes));
    ASSERT_TRUE(folder.Add("Fine.png", MakePNG(2, 2, kQuadrants, 2, 2)));
    CountingDevice d;
    ASSERT_TRUE(d.Start());
    for (const auto& [name, bytes] : files) {
        int32_t id = 9;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadTexture(d.device, d.resources, name, id, kTextureKind2D)) << name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(id, -1) << name;
        EXPECT_NE(err.find(folder.PathOf(name)), std::string::npos) << name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << name << ": " << err;
    }
    // None of the failures reached the backend, and the sound file loaded next shows that the
    // table and device still work after them.
    EXPECT_EQ(d.TextureCreates(), 0u);
    int32_t id = -1;
    EXPECT_TRUE(LoadTexture(d.device, d.resources, "Fine.png", id, kTextureKind2D));
}

TEST(TextureTable, GlyphTextures)
{
    CountingDevice d;
    ASSERT_TRUE(d.Start());
    // Three rows of 8 bytes for glyphs 5 wide: the pitch may exceed the width, and it is passed on
    // unchanged as the row pitch.
    const uint8_t pixels[3 * 8] = {};
    EXPECT_EQ(CreateGlyphTexture(d.device, GlyphBitmap{5, 3, 8, pixels}), 0);
    EXPECT_EQ(CreateGlyphTexture(d.device, GlyphBitmap{5, 3, 8, pixels}), 1);
    const CountingBackend::TextureCall& call = d.counts.textures.back();
    EXPECT_EQ(call.desc.format, PixelFormat::A8);
    ASSERT_EQ(call.levels.size(), 1u);
    EXPECT_EQ(call.levels[0].rowPitch, 8);
    EXPECT_EQ(CreateGlyphTexture(d.device, GlyphBitmap{5, 3, 4, pixels}), -1);  // pitch below width
    EXPECT_EQ(CreateGlyphTexture(d.device, GlyphBitmap{0, 3, 8, pixels}), -1);
    EXPECT_EQ(CreateGlyphTexture(d.device, GlyphBitmap{5, 3, 8, nullptr}), -1);
    // The refused bitmaps took no slot, so only the two good ones are counted.
    EXPECT_EQ(d.device.GlyphCount(), 2u);
}

// ---- on GL -------------------------------------------------------------------------------------

namespace {

class TexturesOnGL : public gltest::GraphicsOnGLTest {
protected:
    // Draws a full-screen quad at depth 0.5 with the forward programs of a set; the quad's
    // corner (-1, 1) has the texture coordinate (0, 0). world maps the quad's positions.
    void DrawQuad(ShaderType type, int32_t textureId, const Matrix4x4& world, float z = 0.5f)
    {
        // The view-projection matrix set below is the identity, so these positions, after world,
        // are already clip coordinates. The vertices run top-left, top-right, bottom-left,
        // bottom-right, and the two triangles share the edge between 1 and 2.
        const std::vector<Vector3> positions = {{-1, 1, z}, {1, 1, z}, {-1, -1, z}, {1, -1, z}};
        const std::vector<Vector3> normals(4, Vector3{0, 0, -1});
        const std::vector<Vector2> uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const std::vector<uint32_t> indices = {0, 1, 2, 2, 1, 3};
        const ShaderSet& set = m_mgr.resources->shaderSets[static_cast<size_t>(type)];
        MeshVertexSource source{positions, normals, {}, uvs, {}, {}};
        std::vector<uint8_t> vertices;
        int32_t stride = 0;
        // The shader set lays out the vertices itself and reports the stride, so the helper works
        // for sets with different vertex formats.
        const int32_t count = set.buildVertices(source, vertices, stride);
        // A failed assertion here leaves only this helper. The calling test goes on and then
        // compares pixels of a quad that was not drawn.
        ASSERT_EQ(count, 4);
        const int32_t mesh = m_device->CreateMeshBuffers(vertices.data(), stride, count, indices.data(), 6);
        ASSERT_GE(mesh, 0);

        m_device->BeginMainPass();
        m_device->Camera(CameraSlot::Main).viewProjection = Matrix4x4::Identity();
        m_device->UploadCameraConstants(CameraSlot::Main);
        // Without culling the winding of the triangles does not matter, and without a depth test a
        // second quad at the same depth replaces the first.
        m_device->SetRasterizerState(static_cast<int32_t>(RasterizerState::SolidNoCull));
        m_device->SetDepthStencilState(static_cast<int32_t>(DepthStencilState::NoDepth));
        m_device->SetMeshBuffer(mesh);
        m_device->SetVertexShader(set.vertex[0].index);
        m_device->SetPixelShader(set.pixel[0].index);
        m_device->BindTextureView(kSlotMaterial0, TextureViewSlot(*m_mgr.resources, textureId));
        DrawCommand command;
        command.world = &world;
        command.colour = Color{1, 1, 1, 1};
        std::vector<uint8_t> staging;
        int32_t counter = 0;
        // Writes the instance in the set's own layout and advances counter, which then serves both
        // for the upload size and as the number of instances to draw.
        set.writeInstance(command, staging, counter);
        m_device->UploadInstanceData(set.vertex[0].index, staging.data(),
                                     static_cast<size_t>(counter * set.vertex[0].instanceSize));
        m_device->DrawMeshInstanced(counter);
    }

    gltest::Rgba8 Pixel(int x, int y)
    {
        return gltest::ReadPixel(*m_device->Backend(), m_device->BackBuffer(), x, y);
    }
};

// A plain function of two arguments, which EXPECT_PRED2 can take and whose values it prints on
// failure.
bool NearPixel(const gltest::Rgba8& actual, const gltest::Rgba8& expected) { return gltest::Near(actual, expected); }

gltest::Rgba8 ToRgba8(const Px& p) { return {p[0], p[1], p[2], p[3]}; }

}  // namespace

// A textured quad shows the texture the right way up: its top row at the top of the screen.
TEST_F(TexturesOnGL, TexturedQuadShowsTheFallbackTexture)
{
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(folder.Add("notexture.dds", QuadrantDDS()));
    AddFreeTextureEntry(*m_mgr.resources);
    int32_t id = -1;
    ASSERT_TRUE(LoadTexture(*m_device, *m_mgr.resources, kFallbackTextureName, id, kTextureKind2D));
    ASSERT_EQ(id, 0);
    DrawQuad(ShaderType::TextureUnlit, id, Matrix4x4::Identity());
    // Quadrant centres are the texel centres, so filtering gives the texels exactly.
    EXPECT_PRED2(NearPixel, Pixel(kWidth / 4, kHeight / 4), ToRgba8(kQuadrants[0])) << "top-left";
    EXPECT_PRED2(NearPixel, Pixel(kWidth * 3 / 4, kHeight / 4), ToRgba8(kQuadrants[1])) << "top-right";
    EXPECT_PRED2(NearPixel, Pixel(kWidth / 4, kHeight * 3 / 4), ToRgba8(kQuadrants[2])) << "bottom-left";
    EXPECT_PRED2(NearPixel, Pixel(kWidth * 3 / 4, kHeight * 3 / 4), ToRgba8(kQuadrants[3])) << "bottom-right";
}

// The game's own fallback texture loads and draws (when the content has it).
TEST_F(TexturesOnGL, ShippedFallbackTextureLoads)
{
    const fs::path shipped = fs::path(TW_RUN_DIR) / "Assets" / "Textures" / kFallbackTextureName;
    if (!fs::is_regular_file(shipped))
        GTEST_SKIP() << "no " << shipped;
    DDSImage image;
    // Decodes the file a second time, independently of the texture table, to have the expected
    // texels at hand.
    ASSERT_TRUE(ReadDDSFile(shipped.string(), image));
    const fs::path old = fs::current_path();
    fs::current_path(TW_RUN_DIR);
    AddFreeTextureEntry(*m_mgr.resources);
    int32_t id = -1;
    const bool loaded = LoadTexture(*m_device, *m_mgr.resources, kFallbackTextureName, id, kTextureKind2D);
    // Restored before the assertion, because a failing one returns at once and would leave later
    // tests in the wrong folder.
    fs::current_path(old);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(id, 0);
    DrawQuad(ShaderType::TextureUnlit, id, Matrix4x4::Identity());
    // The quad stretches the texture over the screen: away from texel edges each pixel shows the
    // texel under its texture coordinate.
    for (const auto& [u, v] : {std::pair{0.0625f, 0.0625f}, {0.1875f, 0.0625f}, {0.5625f, 0.8125f}, {0.9375f, 0.3125f}}) {
        const int x = static_cast<int>(u * kWidth), y = static_cast<int>(v * kHeight);
        const Px texel = PixelAt(image, 0, 0, static_cast<int>(u * image.width), static_cast<int>(v * image.height));
        EXPECT_PRED2(NearPixel, Pixel(x, y), ToRgba8(texel)) << x << ", " << y;
    }
}

// Without its file the fallback texture is the engine's own checker: id 0 keeps it, the next
// texture (here the cursor image a level loads) does not take its place, and the missing file is
// named once however often the name is asked for.
TEST_F(TexturesOnGL, MissingFallbackFileGivesTheEnginesOwnChecker)
{
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(folder.Add("Cursor.dds", QuadrantDDS()));
    AddFreeTextureEntry(*m_mgr.resources);
    testing::internal::CaptureStderr();
    // Loads the fallback and returns its id. The load by name after it must find the same entry,
    // without a second message about the missing file.
    const int32_t fallback = LoadFallbackTexture(*m_device, *m_mgr.resources);
    int32_t again = -1, cursor = -1;
    EXPECT_TRUE(LoadTexture(*m_device, *m_mgr.resources, kFallbackTextureName, again, kTextureKind2D));
    ASSERT_TRUE(LoadTexture(*m_device, *m_mgr.resources, "Cursor.dds", cursor, kTextureKind2D));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fallback, 0);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("\"Assets/Textures/notexture.dds\""), std::string::npos) << err;

    DrawQuad(ShaderType::TextureUnlit, cursor, Matrix4x4::Identity());  // leaves the cursor bound
    DrawQuad(ShaderType::TextureUnlit, fallback, Matrix4x4::Identity());
    // The 64-pixel checker of 8-pixel squares, magenta at the top-left, stretched over the screen.
    const gltest::Rgba8 magenta{255, 0, 255, 255}, black{0, 0, 0, 255};
    for (const auto& [cx, cy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {5, 2}, {7, 7}, {2, 7}}) {
        // The centre of square cx lies at (2 * cx + 1) / 16 of the width. Square (5, 2) is read at
        // 11/16 across and 5/16 down, and is black because 5 + 2 is odd.
        const int x = (2 * cx + 1) * kWidth / 16, y = (2 * cy + 1) * kHeight / 16;
        EXPECT_PRED2(NearPixel, Pixel(x, y), (cx + cy) % 2 == 0 ? magenta : black) << cx << ", " << cy;
    }
}

// The sky program reads the six faces of a cube map in the direction of the dome's positions.
TEST_F(TexturesOnGL, CubeMapFacesAreSampledByDirection)
{
    TextureFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(folder.Add("Sky.dds", CubeDDS(4)));
    int32_t id = -1;
    ASSERT_TRUE(LoadTexture(*m_device, *m_mgr.resources, "Sky.dds", id, kTextureKindCube));
    // Positions at z = 1 look at +Z (face 4), at z = -1 at -Z (face 5); the world matrix brings
    // either into view at depth 0.5.
    Matrix4x4 half;
    // Element 10 scales z, so the quad at z = 1 is drawn at depth 0.5. The cube is sampled with
    // the untransformed position, which at the screen centre points almost straight along +Z.
    half.m[10] = 0.5f;
    DrawQuad(ShaderType::Skymap, id, half, 1.0f);
    EXPECT_PRED2(NearPixel, Pixel(kWidth / 2, kHeight / 2), ToRgba8(kFaces[4]));
    Matrix4x4 mirror;
    // Here -1 * -0.5 gives depth 0.5 again while the position still points to -Z, so the second
    // draw differs from the first in the face it must show.
    mirror.m[10] = -0.5f;
    DrawQuad(ShaderType::Skymap, id, mirror, -1.0f);
    EXPECT_PRED2(NearPixel, Pixel(kWidth / 2, kHeight / 2), ToRgba8(kFaces[5]));
}
