/*
 * Opens font files through FreeType and turns each into a table of glyph textures and metrics for
 * one fixed range of characters. LoadFont does nothing until Start has succeeded, and the index it
 * returns is what GetGlyph, GetKerning and GetFont take. That index addresses three parallel lists
 * (faces, name and size entries, glyph tables), so they grow and empty together. Faces stay open
 * after their tables are built because kerning is read from them on demand, until Release closes
 * everything.
 */
#include "engine/graphics/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "engine/core/Path.h"
#include "engine/graphics/GUIScreen.h"
#include "engine/graphics/GraphicsMgr.h"
#include "engine/graphics/Textures.h"

FontLibrary* g_fontLibrary = nullptr;

namespace {

// The bitmap of the glyph slot as 8-bit coverage, rows top first and tightly packed; false when
// its pixel mode is one the glyph textures cannot hold.
bool CoverageRows(const FT_Bitmap& bitmap, std::vector<uint8_t>& out)
{
    const unsigned width = bitmap.width;
    const unsigned rows = bitmap.rows;
    const int pitch = bitmap.pitch;
    const unsigned stride = static_cast<unsigned>(pitch < 0 ? -pitch : pitch);
    // A negative pitch means the bottom row comes first in memory. With 3 rows and pitch -4, top
    // is buffer + 8 and the rows are read at offsets 8, 4 and 0.
    const unsigned char* top = pitch >= 0 ? bitmap.buffer : bitmap.buffer + static_cast<size_t>(rows - 1) * stride;
    out.resize(static_cast<size_t>(width) * rows);
    for (unsigned y = 0; y < rows; ++y) {
        const unsigned char* src = top + static_cast<ptrdiff_t>(y) * pitch;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * width;
        switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
            if (stride < width)
                return false;
            std::copy(src, src + width, dst);
            break;
        case FT_PIXEL_MODE_MONO:
            if (stride * 8 < width)
                return false;
            // One bit per pixel, leftmost in the high bit: x = 10 reads byte 1 with mask 0x20.
            for (unsigned x = 0; x < width; ++x)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            break;
        default:
            return false;
        }
    }
    return true;
}

// A glyph texture in the device's glyph list; 0 when there is no device or it cannot be made.
int32_t MakeGlyphTexture(const FT_Bitmap& bitmap)
{
    GraphicsDevice* device = g_graphicsMgr ? g_graphicsMgr->device : nullptr;
    if (!device || !device->IsStarted())
        return 0;
    std::vector<uint8_t> pixels;
    if (!CoverageRows(bitmap, pixels))
        return 0;
    GlyphBitmap glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.pitch = glyph.width;
    glyph.pixels = pixels.data();
    const int32_t index = CreateGlyphTexture(*device, glyph);
    // Failure becomes 0 here, where CreateGlyphTexture itself reports -1.
    return index >= 0 ? index : 0;
}

}  // namespace

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary()
{
    Release();
    // Another instance may have become the global one, so it is cleared only when it points here.
    if (g_fontLibrary == this)
        g_fontLibrary = nullptr;
}

bool FontLibrary::Start()
{
    if (!m_library) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        m_library = library;
    }
    // Re-arms Release, which otherwise returns at once after its first run. Calling Start again
    // keeps the library already open.
    m_released = 0;
    return true;
}

void FontLibrary::StartLevel()
{
    if (Start())
        LoadFont(kDefaultFont, kDefaultSize);
}

int32_t FontLibrary::LoadFont(const std::string& name, int32_t size)
{
    if (!m_library)
        return -1;
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].size == size && m_fonts[i].name.compare(0, name.size(), name) == 0)
            return static_cast<int32_t>(i);
    const std::string path = ToNativePath(m_folder + name);
    if (size < 1 || size > kMaxSize) {
        std::fprintf(stderr, "%s: font size %d refused (1 to %d)\n", path.c_str(), static_cast<int>(size),
                     static_cast<int>(kMaxSize));
        return -1;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "%s: cannot be opened as a font\n", path.c_str());
        return -1;
    }
    const Vector2 screen = GUIScreenSize();
    // FreeType takes 1/64 points, so the em is size points high and 40/64 of that wide. The screen
    // size is passed as the resolution, which scales glyphs with the screen: size 16 on a height
    // of 720 gives 16 * 720 / 72 = 160 pixels per em. The scale is fixed at load time.
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(size) * 40, static_cast<FT_F26Dot6>(size) * 64,
                         static_cast<FT_UInt>(screen.x), static_cast<FT_UInt>(screen.y)) != 0) {
        std::fprintf(stderr, "%s: font size %d refused\n", path.c_str(), static_cast<int>(size));
        FT_Done_Face(face);
        return -1;
    }
    // Every failure has returned by now, so the three lists never get out of step.
    m_faces.push_back(face);
    m_fonts.push_back(FontEntry{name, size});
    m_glyphSets.emplace_back();
    BuildGlyphTable(face, m_glyphSets.back(), path);
    return static_cast<int32_t>(m_fonts.size() - 1);
}

void FontLibrary::BuildGlyphTable(FT_FaceRec_* face, std::vector<GlyphInfo>& glyphs, const std::string& path)
{
    // Characters skipped below keep this default record, so the table has kGlyphCount entries
    // whatever the font lacks.
    glyphs.assign(kGlyphCount, GlyphInfo{});
    // A glyph far larger than the em it is drawn at comes from a damaged font: rendering it would
    // fill a bitmap of hundreds of megabytes. Such glyphs are left out, as failed ones are.
    const long em = std::max<long>({face->size->metrics.x_ppem, face->size->metrics.y_ppem, 16});
    const long largest = std::min<long>(em * kMaxGlyphEms, kMaxGlyphPixels);
    int oversized = 0;
    for (int32_t c = kFirstChar; c <= kLastChar; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        // Metrics are in 1/64 pixel and are rounded up: 65 becomes 2. They are known before
        // rendering, so the size test costs no bitmap.
        const long width = (slot->metrics.width + 63) >> 6, height = (slot->metrics.height + 63) >> 6;
        if (width > largest || height > largest || width < 0 || height < 0) {
            ++oversized;
            continue;
        }
        // Embedded bitmap glyphs arrive already rendered; only the others need this step.
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        GlyphInfo& g = glyphs[static_cast<size_t>(c - kFirstChar)];
        // A space has no pixels and gets no texture, but its advance must still be stored. The
        // slot is reused by the next FT_Load_Char, so everything needed is copied out now.
        if (slot->bitmap.width != 0 && slot->bitmap.rows != 0)
            g.textureId = MakeGlyphTexture(slot->bitmap);
        g.bearingX = static_cast<float>(slot->bitmap_left);
        g.bearingY = static_cast<float>(slot->bitmap_top);
        g.width = static_cast<float>(slot->bitmap.width);
        g.height = static_cast<float>(slot->bitmap.rows);
        g.advanceX = static_cast<float>(slot->advance.x >> 6);
        g.advanceY = static_cast<float>(slot->advance.y >> 6);
    }
    if (oversized > 0)
        std::fprintf(stderr, "%s: %d glyphs are far larger than the font size (damaged font); left out\n",
                     path.c_str(), oversized);
}

const GlyphInfo* FontLibrary::GetGlyph(int32_t fontIndex, int32_t character) const
{
    if (!IsLoaded(fontIndex))
        return nullptr;
    const uint32_t code = static_cast<uint32_t>(character);
    // Out-of-range characters clamp to the first or last record instead of failing. A negative one
    // turns into a huge unsigned code and so takes the last.
    const uint32_t record = code < static_cast<uint32_t>(kFirstChar)
                                ? 0u
                                : std::min(code - static_cast<uint32_t>(kFirstChar),
                                           static_cast<uint32_t>(kGlyphCount - 1));
    return &m_glyphSets[static_cast<size_t>(fontIndex)][record];
}

int32_t FontLibrary::GetKerning(int32_t fontIndex, int32_t left, int32_t right) const
{
    if (!IsLoaded(fontIndex))
        return 0;
    FT_Face face = m_faces[static_cast<size_t>(fontIndex)];
    if (!FT_HAS_KERNING(face))
        return 0;
    // A space is kerned as if it were an 'o', on either side of the pair.
    if (left == ' ')
        left = 'o';
    if (right == ' ')
        right = 'o';
    const FT_UInt a = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<uint32_t>(left)));
    const FT_UInt b = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<uint32_t>(right)));
    FT_Vector kerning{0, 0};
    if (FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &kerning) != 0)
        return 0;
    // From 1/64 pixel to whole pixels: -128 gives -2. A result of 0 also stands for no kerning
    // table or a failed lookup.
    return static_cast<int32_t>(kerning.x >> 6);
}

void FontLibrary::Release()
{
    if (m_released)
        return;
    // Faces must be closed before the library, since FT_Done_FreeType destroys the ones still open
    // and would leave these pointers dangling.
    for (FT_Face face : m_faces)
        FT_Done_Face(face);
    m_faces.clear();
    m_glyphSets.clear();
    m_fonts.clear();
    if (m_library)
        FT_Done_FreeType(m_library);
    m_library = nullptr;
    m_released = 1;
}

const FontEntry* FontLibrary::GetFont(int32_t fontIndex) const
{
    return IsLoaded(fontIndex) ? &m_fonts[static_cast<size_t>(fontIndex)] : nullptr;
}
