#include "engine/platform/ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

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

}  // namespace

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
    EXPECT_EQ(image.pixels, expected);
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
