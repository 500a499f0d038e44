// The font library and text layout: font look-up and loading, glyph records and kerning against
// FreeType's own answers for the same face, size and resolution, the quads of a text (kerning,
// line breaks, spaces, byte codes outside 33-126, pixel offsets), glyph textures in the device's
// list, and fonts that cannot be loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gui/FontLibrary.h"
#include "engine/gui/GUIText.h"
#include "engine/platform/FontFace.h"
#include "tests/gui/GUIFixtures.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempDir.h"

namespace {

// FreeType's metrics of one character at the library's size rule, from a face of its own, for the
// expectations.
struct Reference {
    // Both handles start null and are owned by this object. If the library does not start, the
    // face stays null, which is why tests check ref.face before they compare metrics.
    FontLibraryHandle* library = nullptr;
    FontFaceHandle* face = nullptr;

    Reference(const std::string& path, int size, unsigned dpiX, unsigned dpiY)
    {
        library = StartFontLibrary();
        // Size 2 passes 80 by 128 here. The two factors and the resolution must match what
        // FontLibrary uses for the same size, or the comparisons in these tests lose their
        // meaning.
        if (library)
            OpenFontFace(library, path, size * 40, size * 64, dpiX, dpiY, face);
    }
    ~Reference()
    {
        // The face goes before the library it was opened from, because FreeType destroys a
        // library's remaining faces when the library is shut down. Both calls also run after a
        // failed constructor, with the handle still null.
        CloseFontFace(face);
        StopFontLibrary(library);
    }
    GlyphInfo Glyph(int c) const
    {
        // A character that does not render yields a default-constructed record, so a failure here
        // shows up as a mismatch in the caller's comparison.
        GlyphInfo g;
        FontGlyphMetrics m;
        if (RenderFontGlyph(face, static_cast<uint32_t>(c), m) != FontGlyphResult::Rendered)
            return g;
        g.bearingX = static_cast<float>(m.bearingX);
        g.bearingY = static_cast<float>(m.bearingY);
        g.width = static_cast<float>(m.width);
        g.height = static_cast<float>(m.rows);
        // FreeType gives advances in 1/64 pixel. The shift drops the fraction, so 1000 (15.625
        // pixels) becomes 15, and the library has to round the same way for exact comparisons to
        // hold.
        g.advanceX = static_cast<float>(m.advanceX >> 6);
        return g;
    }
    // The rendered coverage bitmap of a character, rows from the top.
    std::vector<uint8_t> Bitmap(int c, int& width, int& rows) const
    {
        std::vector<uint8_t> out;
        // The sizes are cleared before anything can fail, so an empty result always comes with 0
        // by 0.
        width = rows = 0;
        FontGlyphMetrics m;
        // The order matters: the coverage is read from the face after the render call has put the
        // glyph there, and the short circuit skips the read when rendering failed.
        if (RenderFontGlyph(face, static_cast<uint32_t>(c), m) != FontGlyphResult::Rendered || !RenderedGlyphCoverage(face, out))
            return {};
        width = static_cast<int>(m.width);
        rows = static_cast<int>(m.rows);
        return out;
    }
    int Kerning(int a, int b) const
    {
        long k = 0;
        // A face without kerning and a failed look-up both count as 0. The shift below rounds
        // towards minus infinity, so -100 (about -1.56 pixels) becomes -2, not -1.
        if (!FontFaceHasKerning(face) || !FontFaceKerning(face, static_cast<uint32_t>(a), static_cast<uint32_t>(b), k))
            return 0;
        return static_cast<int>(k >> 6);
    }
};

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp at once, so the library is neither started nor made the instance.
        // TearDown still runs then and just sets the instance to null.
        font = guitest::FindTestFont();
        if (!font.Found())
            GTEST_SKIP() << "no font file to test with";
        fonts.SetFontFolder(font.folder);
        ASSERT_TRUE(fonts.Start());
        // GUIText::Draw takes no library argument and finds the fonts through this instance.
        FontLibrary::SetInstance(&fonts);
    }
    // The instance points at a member of the fixture, so it is cleared here, before that member is
    // destroyed.
    void TearDown() override { FontLibrary::SetInstance(nullptr); }

    // The two parts are joined without a separator, so the folder has to end in one.
    std::string Path() const { return font.folder + font.name; }

    guitest::TestFont font;
    FontLibrary fonts;
};

void ExpectSameGlyph(const GlyphInfo& actual, const GlyphInfo& expected, int c)
{
    // The comparison is exact, with no tolerance: the library must reach the same numbers as
    // Reference, rounding included. The character is used only for the failure message.
    EXPECT_EQ(actual.bearingX, expected.bearingX) << static_cast<char>(c);
    EXPECT_EQ(actual.bearingY, expected.bearingY) << static_cast<char>(c);
    EXPECT_EQ(actual.width, expected.width) << static_cast<char>(c);
    EXPECT_EQ(actual.height, expected.height) << static_cast<char>(c);
    EXPECT_EQ(actual.advanceX, expected.advanceX) << static_cast<char>(c);
}

TEST_F(FontTest, FontsAreFoundByPrefixAndSizeAndLoadedOnce)
{
    // Indices are given out in load order from 0. A request is answered by a loaded font only when
    // the size is equal and the stored name starts with the requested one, which the calls below
    // check in turn.
    EXPECT_EQ(fonts.LoadFont(font.name, 2), 0);
    EXPECT_EQ(fonts.LoadFont(font.name, 2), 0) << "the same font twice";
    EXPECT_EQ(fonts.LoadFont(font.name, 3), 1) << "another size is another font";
    EXPECT_EQ(fonts.LoadFont(font.name.substr(0, 3), 2), 0) << "the stored name begins with the request";
    EXPECT_EQ(fonts.LoadFont(font.name.substr(0, 3), 3), 1);
    EXPECT_EQ(fonts.FontCount(), 2);
    ASSERT_NE(fonts.GetFont(1), nullptr);
    EXPECT_EQ(fonts.GetFont(1)->name, font.name);
    EXPECT_EQ(fonts.GetFont(1)->size, 3);
    // The index one past the last font gives null, which also confirms that the prefix requests
    // added no third font.
    EXPECT_EQ(fonts.GetFont(2), nullptr);
}

TEST_F(FontTest, FontsThatCannotLoadLeaveTheLibraryAsItWas)
{
    // One good font is loaded first, so that each refused request below can be checked for leaving
    // exactly that one in place.
    ASSERT_EQ(fonts.LoadFont(font.name, 2), 0);
    struct Case {
        std::string name;
        int32_t size;
    };
    // The cases are a missing file, a request longer than the stored name (the prefix rule does
    // not work in reverse), sizes of zero, below zero and one above the limit, and an empty name
    // at a size no loaded font has.
    for (const Case& c : {Case{"missing.ttf", 2}, Case{font.name + "x", 2}, Case{font.name, 0}, Case{font.name, -1},
                          Case{font.name, FontLibrary::kMaxSize + 1}, Case{"", 5}}) {
        EXPECT_EQ(fonts.LoadFont(c.name, c.size), -1) << c.name << " at " << c.size;
        EXPECT_EQ(fonts.FontCount(), 1) << c.name << " at " << c.size;
    }
    EXPECT_EQ(fonts.LoadFont("", 2), 0) << "an empty name begins every stored name";

    // Release drops the fonts and stops FreeType, so look-ups give null and loads give -1 until
    // Start is called again.
    fonts.Release();
    EXPECT_TRUE(fonts.IsReleased());
    EXPECT_EQ(fonts.FontCount(), 0);
    EXPECT_EQ(fonts.GetGlyph(0, 'A'), nullptr);
    EXPECT_EQ(fonts.LoadFont(font.name, 2), -1) << "nothing loads while FreeType is down";
    fonts.Release();  // a second release does nothing
    ASSERT_TRUE(fonts.Start());
    EXPECT_FALSE(fonts.IsReleased());
    EXPECT_EQ(fonts.LoadFont(font.name, 2), 0) << "indices start again at every level";
}

// A damaged font whose glyphs are many ems large (here the font's units per em set to 16, so every
// outline is 128 times its size): the font loads, the oversized glyphs are left out as failed ones
// are instead of being rendered into bitmaps of that size, and one line names the file.
TEST_F(FontTest, GlyphsFarLargerThanTheFontSizeAreLeftOut)
{
    std::ifstream in(Path(), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 12u);
    // Numbers in a TrueType file are big-endian: the bytes 0x12 0x34 read as 0x1234, or 4660.
    auto u16 = [&](size_t at) { return static_cast<unsigned>(bytes[at] << 8 | bytes[at + 1]); };
    auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at)) << 16 | u16(at + 2); };
    size_t head = 0;
    // The table directory starts at byte 12 with 16 bytes per record: tag, checksum, offset,
    // length. For i = 2 the record starts at 44 and its offset field at 52. The second loop
    // condition keeps each record read within the file.
    for (unsigned i = 0; i < u16(4) && 12 + 16 * (i + 1) <= bytes.size(); ++i)
        if (std::string(bytes.begin() + 12 + 16 * i, bytes.begin() + 16 + 16 * i) == "head")
            head = u32(12 + 16 * i + 8);
    ASSERT_GT(head, 0u) << "the test font has a head table";
    // Bytes 18 and 19 of the head table are overwritten below, so they have to lie inside the
    // file.
    ASSERT_LT(head + 20, bytes.size());
    bytes[head + 18] = 0;  // units per em: 16
    bytes[head + 19] = 16;
    testsupport::TempDir dir("tw-font-");
    ASSERT_TRUE(dir.Ok());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before LoadFont opens it.
    std::ofstream(dir.Dir() / "Huge.ttf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
    fonts.SetFontFolder(dir.Dir().string() + "/");
    // Only the load is captured, and the capture ends before the first assertion, so a failing
    // ASSERT cannot leave stderr redirected.
    testing::internal::CaptureStderr();
    const int32_t index = fonts.LoadFont("Huge.ttf", 2);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(index, 0);
    for (int c : {'A', 'g', '~'}) {
        const GlyphInfo* g = fonts.GetGlyph(index, c);
        // A glyph that was left out still has a record, with no size and no texture, so the
        // look-up does not return null.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->width, 0.0f) << static_cast<char>(c);
        EXPECT_EQ(g->height, 0.0f) << static_cast<char>(c);
        EXPECT_EQ(g->textureId, 0) << static_cast<char>(c);
    }
    // A single newline proves that the message comes once for the font, not once for each glyph
    // left out.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("Huge.ttf: "), std::string::npos) << err;
    EXPECT_NE(err.find("far larger than the font size"), std::string::npos) << err;
}

TEST_F(FontTest, GlyphRecordsAndKerningAreFreeTypes)
{
    ASSERT_EQ(fonts.LoadFont(font.name, 2), 0);
    // The back-buffer width and height are passed as the horizontal and vertical resolution in
    // dpi, so glyph sizes depend on the screen size.
    const Reference ref(Path(), 2, 1280, 720);  // no device: the default back-buffer size
    ASSERT_NE(ref.face, nullptr);
    for (int c : {'!', 'A', 'V', 'g', 'j', 'o', '~'})
        ExpectSameGlyph(*fonts.GetGlyph(0, c), ref.Glyph(c), c);

    // Codes outside 33-126.
    EXPECT_EQ(fonts.GetGlyph(0, ' '), fonts.GetGlyph(0, '!'));
    // These are pointer comparisons: a code below 33 must return the very record of '!', and one
    // above 126 that of '~', not an equal copy.
    EXPECT_EQ(fonts.GetGlyph(0, '\t'), fonts.GetGlyph(0, '!'));
    EXPECT_EQ(fonts.GetGlyph(0, 127), fonts.GetGlyph(0, '~'));
    // As a signed char 0xE9 is -23, yet it has to land on '~' and not on '!'. Negative codes must
    // therefore be treated as the bytes above 127, here 233.
    EXPECT_EQ(fonts.GetGlyph(0, static_cast<signed char>('\xE9')), fonts.GetGlyph(0, '~'));
    EXPECT_EQ(fonts.GetGlyph(1, 'A'), nullptr);
    EXPECT_EQ(fonts.GetGlyph(-1, 'A'), nullptr);

    // The reference gives 0 for a face without kerning, so with such a font the loop checks that
    // the library gives 0 too.
    for (auto [a, b] : {std::pair{'A', 'V'}, {'T', 'o'}, {'L', 'T'}, {'o', 'o'}})
        EXPECT_EQ(fonts.GetKerning(0, a, b), ref.Kerning(a, b)) << a << b;
    EXPECT_EQ(fonts.GetKerning(0, 'T', ' '), ref.Kerning('T', 'o')) << "a space kerns as an o";
    EXPECT_EQ(fonts.GetKerning(1, 'A', 'V'), 0);
}

// The quads a text element draws, collected.
std::vector<GUIGlyphQuad> Layout(const GUIText& text, const FontLibrary& fonts)
{
    // The screen is fixed at 1280 by 720, which the expected positions below rely on. Quads come
    // in visiting order, and characters that draw nothing leave no entry.
    std::vector<GUIGlyphQuad> quads;
    text.VisitGlyphs(fonts, Vector2{1280.0f, 720.0f}, [&](const GUIGlyphQuad& q) { quads.push_back(q); });
    return quads;
}

TEST_F(FontTest, TextLayoutFollowsAdvancesKerningAndLineBreaks)
{
    ASSERT_EQ(fonts.LoadFont(font.name, 4), 0);
    const Reference ref(Path(), 4, 1280, 720);
    ASSERT_NE(ref.face, nullptr);
    GUIText text;
    text.position = Vector2{0.25f, 0.5f};
    // GUI units are half pixels: 0.25 of 1280 is 320 pixels or 640 units, and 0.5 of 720 is 360
    // pixels or 720 units.
    const float x0 = 2.0f * (0.25f * 1280.0f);
    const float y0 = 2.0f * (0.5f * 720.0f);
    // Where a glyph drawn with its pen at penX (GUI units) on a line lowered by lineOffset sits.
    auto centre = [&](int c, float penX, float lineOffset) {
        const GlyphInfo g = ref.Glyph(c);
        // A glyph w pixels wide spans 2w units, so its half width is w. With the pen at 0,
        // bearingX 1 and width 10, the left edge is at 642 and the centre at 652. Vertically y
        // grows upwards: bearingY 12 and height 12 put the centre at 732 and the lower edge on the
        // baseline at 720.
        return Vector2{x0 + penX + 2.0f * g.bearingX + g.width, y0 - lineOffset - g.height + 2.0f * g.bearingY};
    };
    auto expectAt = [](const GUIGlyphQuad& q, Vector2 c, const char* what) {
        EXPECT_FLOAT_EQ(q.centreX, c.x) << what;
        EXPECT_FLOAT_EQ(q.centreY, c.y) << what;
    };

    text.text = "AV";
    std::vector<GUIGlyphQuad> q = Layout(text, fonts);
    ASSERT_EQ(q.size(), 2u);
    expectAt(q[0], centre('A', 0.0f, 0.0f), "A");
    // Advance and kerning are pixels and are doubled together: an advance of 20 with a kerning of
    // -2 puts the next pen at 36 units.
    expectAt(q[1], centre('V', 2.0f * (ref.Glyph('A').advanceX + ref.Kerning('A', 'V')), 0.0f), "V after A");
    EXPECT_FLOAT_EQ(q[1].halfWidth, ref.Glyph('V').width);
    // The half height is negative, so centreY - halfHeight is the upper edge of the quad. The GL
    // test below uses this to find the glyph on the screen.
    EXPECT_FLOAT_EQ(q[1].halfHeight, -ref.Glyph('V').height);

    text.text = "A\nB";
    q = Layout(text, fonts);
    ASSERT_EQ(q.size(), 2u) << "no glyph for the newline";
    expectAt(q[0], centre('A', 0.0f, 0.0f), "A");
    // The pen returns to the start of the line, and the drop follows A's advance: 20 pixels of
    // advance lower B by 30 units, or 15 pixels.
    expectAt(q[1], centre('B', 0.0f, 1.5f * ref.Glyph('A').advanceX), "B a line lower, 0.75 advance of A in pixels");

    text.text = " B";
    q = Layout(text, fonts);
    ASSERT_EQ(q.size(), 1u) << "a space draws nothing";
    // The skipped space still moves the pen, by the advance of '!' plus the kerning of the pair
    // 'o', 'B', since a space kerns as an 'o'.
    const float spacePen = 2.0f * ref.Glyph('!').advanceX + 2.0f * ref.Kerning('o', 'B');
    expectAt(q[0], centre('B', spacePen, 0.0f), "B after the advance of '!'");

    text.text = std::string("\x7F\xC8\x01", 3);
    q = Layout(text, fonts);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[0].halfWidth, ref.Glyph('~').width) << "127 draws as ~";
    EXPECT_FLOAT_EQ(q[1].halfWidth, ref.Glyph('~').width) << "200 draws as ~";
    EXPECT_FLOAT_EQ(q[2].halfWidth, ref.Glyph('!').width) << "a control character draws as !";

    text.text = "";
    EXPECT_TRUE(Layout(text, fonts).empty());
    text.text = "AB";
    text.fontIndex = 3;
    EXPECT_TRUE(Layout(text, fonts).empty()) << "a font index that names no font draws nothing";
}

TEST_F(FontTest, PixelOffsetMovesTextUp)
{
    ASSERT_EQ(fonts.LoadFont(font.name, 2), 0);
    GUIText text;
    text.text = "H";
    text.position = Vector2{0.5f, 0.5f};
    const float before = Layout(text, fonts).at(0).centreY;
    text.SetPixelOffset(Vector2{0.0f, 10.0f});
    EXPECT_FLOAT_EQ(Layout(text, fonts).at(0).centreY, before + 20.0f) << "10 pixels up is 20 GUI units";
}

TEST_F(FontTest, GlyphTexturesJoinTheDeviceListAtTheBackBufferResolution)
{
    // The device must exist before the font is loaded: it supplies the resolution for the glyphs
    // and takes their textures.
    guitest::RecordedGraphics graphics(640, 480);
    ASSERT_TRUE(graphics.ok);
    GraphicsDevice& device = *GraphicsMgr::Instance().device;
    // The list may already hold entries, so the test counts the growth and not the total.
    const size_t before = device.GlyphCount();
    ASSERT_EQ(fonts.LoadFont(font.name, 2), 0);
    EXPECT_EQ(device.GlyphCount() - before, static_cast<size_t>(FontLibrary::kGlyphCount))
        << "every printable character has a bitmap";
    EXPECT_EQ(graphics.backendPtr->lastTextureFormat, PixelFormat::A8);
    // The reference uses this back buffer's size. Against the 1280 by 720 default, that halves the
    // horizontal resolution and cuts the vertical one to two thirds.
    const Reference ref(Path(), 2, 640, 480);
    ExpectSameGlyph(*fonts.GetGlyph(0, 'M'), ref.Glyph('M'), 'M');
    EXPECT_NE(fonts.GetGlyph(0, 'M')->textureId, fonts.GetGlyph(0, 'N')->textureId);
    // Level unload: the library goes first, the device's list with the scene resources.
    fonts.Release();
    GraphicsMgr::Instance().ClearSceneResources();
    EXPECT_EQ(device.GlyphCount(), 0u);
}

TEST_F(FontTest, DrawingATextBindsEachGlyphWithTheFontProgram)
{
    guitest::RecordedGraphics graphics(1280, 720);
    ASSERT_TRUE(graphics.ok);
    ASSERT_EQ(fonts.LoadFont(font.name, 2), 0);
    GUIText text;
    text.text = "Hi !";
    text.color = Color{1.0f, 0.5f, 0.25f, 0.75f};
    graphics.draws.clear();
    text.Draw();
    // The four characters give three draws because the space is skipped, which makes draws[2] the
    // '!'.
    ASSERT_EQ(graphics.draws.size(), 3u);
    const GraphicsDevice& device = *GraphicsMgr::Instance().device;
    EXPECT_EQ(graphics.draws[0].texture, device.GlyphTexture(fonts.GetGlyph(0, 'H')->textureId));
    EXPECT_EQ(graphics.draws[2].texture, device.GlyphTexture(fonts.GetGlyph(0, '!')->textureId));
    for (const guitest::QuadDraw& d : graphics.draws) {
        EXPECT_EQ(d.pixelShader, graphics.PixelProgramOfSet(12)) << "GUIFont";
        EXPECT_EQ(d.colour, text.color);
        // The quad shows only the part of the texture from 0.04 to 0.96, a range of 0.92 that the
        // GL test has to undo when it maps pixels.
        EXPECT_FLOAT_EQ(d.uvMin.x, 0.04f);
        EXPECT_FLOAT_EQ(d.uvMax.y, 0.96f);
    }

    // Without the font, nothing; without a library, nothing.
    text.fontIndex = 5;
    graphics.draws.clear();
    text.Draw();
    // Each of the two draws has a single reason to be empty: first a bad index with the library
    // present, then a good index without a library.
    FontLibrary::SetInstance(nullptr);
    text.fontIndex = 0;
    text.Draw();
    EXPECT_TRUE(graphics.draws.empty());
}

// A bitmap pixel inside the fractions [x0, x1] x [y0, y1] of the bitmap whose whole 3 x 3
// neighbourhood has coverage value (255 ink, 0 empty); false when there is none.
bool FindUniformPixel(const std::vector<uint8_t>& bitmap, int w, int h, uint8_t value, float x0, float x1, float y0,
                      float y1, int& bx, int& by)
{
    // The bounds keep one pixel clear of every border, so the 3 x 3 read stays inside the bitmap.
    // With h = 40 and fractions 0.1 to 0.4, rows 4 to 16 are searched, both included.
    for (int y = std::max(1, static_cast<int>(y0 * h)); y + 1 < h && y <= static_cast<int>(y1 * h); ++y)
        for (int x = std::max(1, static_cast<int>(x0 * w)); x + 1 < w && x <= static_cast<int>(x1 * w); ++x) {
            // A uniform neighbourhood matters because the position on the screen is truncated to
            // whole pixels: a sample that lands slightly off still meets the same coverage.
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                    uniform = bitmap[static_cast<size_t>((y + dy) * w + x + dx)] == value;
            if (uniform) {
                // The outputs are written only on success, so after a false result they hold their
                // old values.
                bx = x;
                by = y;
                return true;
            }
        }
    return false;
}

TEST_F(FontTest, RenderedTextShowsTheGlyphUprightOnGL)
{
    gltest::GLTestContext context;
    if (!context.Open(640, 480))
        GTEST_SKIP() << context.Error();
    GraphicsMgr& mgr = GraphicsMgr::Instance();
    // The device has to be up before the font is loaded, so that the glyph textures are created on
    // it and at this window's resolution.
    ASSERT_TRUE(mgr.Init(&context.GetWindow(), 640, 480));
    const int32_t index = fonts.LoadFont(font.name, 8);
    ASSERT_GE(index, 0);

    GUIText text;
    text.fontIndex = index;
    text.text = "xF";  // an F: flipped or mirrored, its ink moves
    text.position = Vector2{0.25f, 0.5f};
    text.color = Color{1.0f, 0.0f, 0.0f, 1.0f};
    std::vector<GUIGlyphQuad> quads;
    // The screen size must equal the window's, because these quads are used to predict where
    // text.Draw() puts its pixels.
    text.VisitGlyphs(fonts, Vector2{640.0f, 480.0f}, [&](const GUIGlyphQuad& q) { quads.push_back(q); });
    ASSERT_EQ(quads.size(), 2u);
    const GUIGlyphQuad& f = quads[1];

    mgr.BeginFrame();
    mgr.device->BeginMainPass();
    mgr.BeginGUIPass();
    text.Draw();

    const Reference ref(Path(), 8, 640, 480);
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> bitmap = ref.Bitmap('F', w, h);
    // The half width in GUI units equals the bitmap width in pixels. If they differed, the mapping
    // below would point at the wrong places.
    ASSERT_EQ(static_cast<float>(w), f.halfWidth);
    const float left = (f.centreX - f.halfWidth) / 2.0f;
    // GUI y grows upwards and screen rows grow downwards. With centreY 500 and halfHeight -30 the
    // upper edge is at 530 units, 265 pixels up, which is row 215.
    const float top = 480.0f - (f.centreY - f.halfHeight) / 2.0f;
    // The screen pixel that samples a bitmap pixel's centre (the quad shows 0.04 to 0.96 of it).
    auto screenOf = [&](int bx, int by, int& sx, int& sy) {
        // For w = 50 and bx = 10 the pixel centre lies at 0.21 of the bitmap, which is (0.21 -
        // 0.04) / 0.92 = 0.185 of the quad, or about 9.2 pixels from its left edge.
        const float tx = ((bx + 0.5f) / w - 0.04f) / 0.92f;
        const float ty = ((by + 0.5f) / h - 0.04f) / 0.92f;
        sx = static_cast<int>(left + tx * w);
        sy = static_cast<int>(top + ty * h);
    };
    int bx = 0;
    int by = 0;
    int sx = 0;
    int sy = 0;
    GraphicsBackend& b = *mgr.device->Backend();
    ASSERT_TRUE(FindUniformPixel(bitmap, w, h, 255, 0.1f, 0.4f, 0.1f, 0.4f, bx, by)) << "the F's stem and bar";
    screenOf(bx, by, sx, sy);
    const gltest::Rgba8 ink = gltest::ReadPixel(b, mgr.device->BackBuffer(), sx, sy);
    // The text is pure red, so full coverage shows as high red with almost no green.
    EXPECT_GT(ink[0], 200) << "ink of bitmap pixel " << bx << "," << by << " at screen " << sx << "," << sy;
    EXPECT_LT(ink[1], 30);
    // The F's lower right is empty: upside down or mirrored, ink would land there.
    ASSERT_TRUE(FindUniformPixel(bitmap, w, h, 0, 0.6f, 0.9f, 0.6f, 0.9f, bx, by));
    screenOf(bx, by, sx, sy);
    EXPECT_LT(gltest::ReadPixel(b, mgr.device->BackBuffer(), sx, sy)[0], 30) << "empty at " << sx << "," << sy;
    // Beside the text the back buffer keeps its clear colour.
    EXPECT_LT(gltest::ReadPixel(b, mgr.device->BackBuffer(), static_cast<int>(left) + w + 20, sy)[0], 30);

    // The library lets go of its fonts while the graphics manager still exists. Shutdown comes
    // last.
    FontLibrary::SetInstance(nullptr);
    fonts.Release();
    mgr.Shutdown();
}

}  // namespace
