#include "engine/platform/ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ImageFixtures.h"

namespace {

int CountLines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    return BigEndian32(static_cast<uint32_t>(data.size())) + type + data + BigEndian32(Crc32(type + data));
}

// An RGBA PNG of the given size whose image data is the rows given (each a filter byte and its
// pixels), stored without compression; empty chunks of image data may come first.
std::string Png(uint32_t width, uint32_t height, const std::string& rows, int emptyDataChunksFirst = 0)
{
    const std::string ihdr = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    uint32_t a = 1, b = 0;  // Adler-32 of the rows
    for (const char ch : rows) {
        a = (a + static_cast<uint8_t>(ch)) % 65521u;
        b = (b + a) % 65521u;
    }
    const uint16_t len = static_cast<uint16_t>(rows.size());
    std::string zlib = std::string("\x78\x01\x01", 3) + static_cast<char>(len & 0xFF) + static_cast<char>(len >> 8) +
                       static_cast<char>(~len & 0xFF) + static_cast<char>((~len >> 8) & 0xFF) + rows +
                       BigEndian32((b << 16) | a);
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
    for (int i = 0; i < emptyDataChunksFirst; ++i)
        png += PngChunk("IDAT", "");
    return png + PngChunk("IDAT", zlib) + PngChunk("IEND", "");
}

// A TGA file: the 18-byte header of a top-down 24-bit image of the type (2 raw, 10 run-length)
// and size, then the pixel bytes as given.
std::string Tga(int type, int width, int height, const std::string& pixels)
{
    std::string f(18, '\0');
    f[2] = static_cast<char>(type);
    f[12] = static_cast<char>(width & 0xff);
    f[13] = static_cast<char>(width >> 8);
    f[14] = static_cast<char>(height & 0xff);
    f[15] = static_cast<char>(height >> 8);
    f[16] = 24;
    f[17] = 0x20;  // top row first
    return f + pixels;
}

}  // namespace

// TGA and BMP files keep their pixels as they are: a file holding exactly what its header claims
// decodes, one that is shorter is refused (the decoder would make up the missing pixels as black,
// hundreds of megabytes of them for a header that claims a large image). A PNG chunk that claims
// more bytes than the file has left is refused too (the decoder would make room for all of them).
TEST(ImageFile, DataShorterThanItsHeadersClaimIsRefused)
{
    const std::string bgr = "\x10\x20\x30", raw4 = bgr + bgr + bgr + bgr;
    const std::string run4 = "\x83" + bgr;  // one run of four pixels
    ImageRGBA8 image;
    for (const std::string& whole : {Tga(2, 2, 2, raw4), Tga(10, 2, 2, run4)}) {
        ASSERT_TRUE(DecodeImageMemory(whole.data(), whole.size(), "whole.tga", image));
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.end()), (std::vector<uint8_t>{0x30, 0x20, 0x10, 255, 0x30, 0x20, 0x10, 255, 0x30, 0x20, 0x10,
                                                      255, 0x30, 0x20, 0x10, 255}));
    }

    imagefix::TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.File("one.bmp");
    ASSERT_TRUE(imagefix::WriteBmp24(path, 1, 1, [](int, int) { return imagefix::Rgb{1, 2, 3}; }));
    std::ifstream in(path, std::ios::binary);
    std::string bmp(std::istreambuf_iterator<char>(in), {});
    ASSERT_TRUE(DecodeImageMemory(bmp.data(), bmp.size(), "one.bmp", image));
    std::string bigBmp = bmp;
    bigBmp[18] = bigBmp[22] = static_cast<char>(16000 & 0xff);  // 16000 x 16000 over the one pixel's data
    bigBmp[19] = bigBmp[23] = static_cast<char>(16000 >> 8);

    std::ifstream pngFile(std::string(TW_SOURCE_DIR) + "/content/Assets/Textures/Flag.png", std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(pngFile), {});
    ASSERT_TRUE(DecodeImageMemory(png.data(), png.size(), "Flag.png", image));
    std::string longChunk = png;
    longChunk.replace(8, 4, "\x7f\xff\xff\xf0");  // the header chunk's length: 2 GB

    const struct {
        const char* name;
        std::string bytes;
    } shortFiles[] = {
        {"chunk.png", longChunk},
        {"cut.png", png.substr(0, png.size() - 5)},
        {"raw.tga", Tga(2, 2, 2, raw4.substr(0, 11))},
        {"big.tga", Tga(2, 16000, 16000, raw4)},
        {"run.tga", Tga(10, 2, 2, run4.substr(0, 3))},
        {"bigrun.tga", Tga(10, 16000, 16000, run4 + run4)},
        {"bmp.bmp", bmp.substr(0, bmp.size() - 1)},
        {"big.bmp", bigBmp},
    };
    for (const auto& f : shortFiles) {
        image.width = 7;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DecodeImageMemory(f.bytes.data(), f.bytes.size(), f.name, image)) << f.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.Empty()) << f.name;
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find(std::string("\"") + f.name + "\""), std::string::npos) << err;
        EXPECT_NE(err.find("truncated"), std::string::npos) << err;
    }
}

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(TW_TEST_DATA_DIR) + "/images/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The JPEG decoder has room for 256 codes per Huffman table and does not check the counts a table
// gives, and it decodes a scan with whatever memory holds for a table the file never defined: a
// table of more codes (before the frame, or between the scans of a progressive file) and a scan
// using an undefined table are refused before it runs, and JPEG files with sound tables decode.
TEST(ImageFile, JpegFilesWithHuffmanTablesTheDecoderCannotTakeAreRefused)
{
    ImageRGBA8 image;
    for (const char* name : {"baseline.jpg", "progressive.jpg"}) {
        const std::string jpeg = ReadFixture(name);
        ASSERT_TRUE(DecodeImageMemory(jpeg.data(), jpeg.size(), name, image)) << name;
        EXPECT_EQ(image.width, 32) << name;
        EXPECT_EQ(image.height, 16) << name;
    }

    // A table's 16 counts of 17 codes each: 272 codes.
    auto overfull = [](std::string jpeg, size_t table) {
        size_t at = 0;
        for (size_t i = 0; i <= table; ++i)
            at = jpeg.find("\xff\xc4", at + 1);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            jpeg.replace(at + 5, 16, std::string(16, '\x11'));
        return jpeg;
    };
    const std::string progressive = ReadFixture("progressive.jpg");
    const size_t firstScan = progressive.find("\xff\xda");
    size_t laterTable = 0;
    for (size_t at = progressive.find("\xff\xc4"); at < firstScan; at = progressive.find("\xff\xc4", at + 1))
        ++laterTable;  // the first table after the first scan
    const std::string handMade = std::string("\xff\xd8\xff\xc4\x01\x23\x00", 7) + std::string(16, '\x11') +
                                 std::string(272, '\0') + "\xff\xd9";
    std::string undefined = ReadFixture("baseline.jpg");
    undefined[undefined.find("\xff\xda") + 6] = '\x33';  // the first component's tables: DC 3, AC 3
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } damaged[] = {
        {"hand.jpg", handMade, "more than 256 codes"},
        {"first.jpg", overfull(ReadFixture("baseline.jpg"), 0), "more than 256 codes"},
        {"between.jpg", overfull(progressive, laterTable), "more than 256 codes"},
        {"undefined.jpg", undefined, "a Huffman table the file does not define"},
    };
    for (const auto& f : damaged) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DecodeImageMemory(f.bytes.data(), f.bytes.size(), f.name, image)) << f.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find(std::string("\"") + f.name + "\""), std::string::npos) << err;
        EXPECT_NE(err.find(f.reason), std::string::npos) << err;
    }
}

TEST(ImageFile, DecodesToRgbaWithTheTopRowFirst)
{
    imagefix::TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.File("colours.bmp");
    // Three columns red, green, blue on the top row; the bottom row is their mix with grey.
    ASSERT_TRUE(imagefix::WriteBmp24(path, 3, 2, [](int x, int y) -> imagefix::Rgb {
        const imagefix::Rgb top[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        if (y == 0)
            return top[x];
        return {static_cast<uint8_t>(10 * x), 128, 200};
    }));

    ImageRGBA8 image;
    ASSERT_TRUE(DecodeImageFile(path, image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    ASSERT_EQ(image.pixels.size(), 3u * 2u * 4u);
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                           0, 128, 200, 255, 10, 128, 200, 255, 20, 128, 200, 255};
    EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.end()), expected);
}

TEST(ImageFile, BadFilesFailWithOneLineNamingTheFile)
{
    imagefix::TempFolder folder;
    ASSERT_TRUE(folder.Valid());

    // A BMP header that claims a 20000 x 20000 image: refused before any pixel memory is taken.
    std::string huge;
    {
        const std::string path = folder.File("probe.bmp");
        ASSERT_TRUE(imagefix::WriteBmp24(path, 1, 1, [](int, int) { return imagefix::Rgb{1, 2, 3}; }));
        std::ifstream in(path, std::ios::binary);
        huge.assign(std::istreambuf_iterator<char>(in), {});
        const uint32_t side = 20000;
        for (int i = 0; i < 4; ++i) {
            huge[18 + i] = static_cast<char>(side >> (8 * i));
            huge[22 + i] = static_cast<char>(side >> (8 * i));
        }
    }

    struct Case {
        const char* name;
        std::string contents;  // written to the file unless the case is about a missing file
        bool write;
    };
    const Case cases[] = {
        {"missing.png", "", false},
        {"empty.png", "", true},
        {"text.png", "this is not an image at all", true},
        {"truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), true},
        {"huge.bmp", huge, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        if (c.write)
            WriteBytes(path, c.contents);
        ImageRGBA8 image;
        image.width = 7;  // must come back empty
        image.pixels.assign(4, 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DecodeImageFile(path, image));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.Empty());
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }

    // A folder is not an image file either.
    ImageRGBA8 image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DecodeImageFile(folder.Path(), image));
    EXPECT_EQ(CountLines(testing::internal::GetCapturedStderr()), 1);
}

TEST(ImageFile, MemoryDecodeNamesTheSourceOnFailure)
{
    ImageRGBA8 image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DecodeImageMemory(nullptr, 0, "Assets/Textures/none.png", image));
    EXPECT_FALSE(DecodeImageMemory("abc", 3, "Assets/Textures/abc.png", image));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(err), 2) << err;
    EXPECT_NE(err.find("Assets/Textures/none.png"), std::string::npos);
    EXPECT_NE(err.find("Assets/Textures/abc.png"), std::string::npos);
}

// A PNG whose first data chunk is empty decodes like any other (no null buffer reaches memcpy:
// the sanitizer build stops on that).
TEST(ImageFile, EmptyDataChunksDecode)
{
    const std::string rows = std::string("\x00\x10\x20\x30\xff\x00\x40\x50\x60\x80", 10);  // 1 x 2
    for (int empty : {0, 1, 3}) {
        SCOPED_TRACE(empty);
        const std::string png = Png(1, 2, rows, empty);
        ImageRGBA8 image;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(DecodeImageMemory(png.data(), png.size(), "Assets/Textures/two.png", image));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.end()),
                  (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xff, 0x40, 0x50, 0x60, 0x80}));
    }
}

// An image larger than the limit is refused from its header, with one line giving its size; the
// pixels the image held before are let go.
TEST(ImageFile, ImagesBeyondThePixelLimitAreRefusedBeforeDecoding)
{
    struct Case {
        uint32_t width, height;
    };
    const Case cases[] = {{16384, 16384}, {4097, 4096}, {16384, 1025}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ASSERT_GT(uint64_t{c.width} * c.height, kMaxImagePixels);
        const std::string png = Png(c.width, c.height, std::string("\x00\x00\x00\x00\x00", 5));
        ImageRGBA8 image;
        image.width = 2;
        image.height = 2;
        image.pixels.assign(16, 9);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DecodeImageMemory(png.data(), png.size(), "Assets/Textures/zeros.png", image));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.Empty());
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find("Assets/Textures/zeros.png"), std::string::npos) << err;
        EXPECT_NE(err.find(std::to_string(c.width) + " x " + std::to_string(c.height)), std::string::npos) << err;
    }
}
