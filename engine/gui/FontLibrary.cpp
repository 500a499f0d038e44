/*
 * Opens font files as faces and turns each into a table of glyph records, which text drawing then
 * reads by font index. Faces, glyph tables and name entries sit in three parallel vectors, so one
 * index addresses all three and they must grow and empty together. Start has to succeed before
 * LoadFont can add anything, and GetGlyph and GetKerning answer from what LoadFont stored. Release
 * empties the vectors, which makes every index handed out earlier invalid.
 */
#include "engine/gui/FontLibrary.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Path.h"
#include "engine/gui/GUIScreen.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/Textures.h"
#include "engine/platform/FontFace.h"

namespace {
FontLibrary* s_instance = nullptr;
}  // namespace

FontLibrary* FontLibrary::Instance() { return s_instance; }
void FontLibrary::SetInstance(FontLibrary* instance) { s_instance = instance; }


namespace {

// A glyph texture in the device's glyph list from the face's glyph rendered last; 0 when there is
// no device or it cannot be made.
int32_t MakeGlyphTexture(FontFaceHandle* face, const FontGlyphMetrics& metrics)
{
    GraphicsDevice* device = g_graphicsMgr ? g_graphicsMgr->device : nullptr;
    if (!device || !device->IsStarted())
        return 0;
    std::vector<uint8_t> pixels;
    if (!RenderedGlyphCoverage(face, pixels))
        return 0;
    GlyphBitmap glyph;
    glyph.width = static_cast<int>(metrics.width);
    glyph.height = static_cast<int>(metrics.rows);
    // The coverage rows are taken as tightly packed, one byte per pixel.
    glyph.pitch = glyph.width;
    // The bitmap only borrows the buffer, so the vector must stay alive until the texture has been
    // created.
    glyph.pixels = pixels.data();
    const int32_t index = CreateGlyphTexture(*device, glyph);
    return index >= 0 ? index : 0;
}

}  // namespace

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary()
{
    Release();
    // Another library may have been registered since; its pointer is left alone.
    if (s_instance == this)
        s_instance = nullptr;
}

bool FontLibrary::Start()
{
    if (!m_library) {
        m_library = StartFontLibrary();
        if (!m_library)
            return false;
    }
    // Without this reset, a Release after a restart would return early and leave the new faces
    // open.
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
    // The stored name needs only to begin with the request: "TER" at size 2 finds an already
    // loaded "TER_____.ttf" of size 2, and an empty name matches the first font of that size.
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].size == size && m_fonts[i].name.compare(0, name.size(), name) == 0)
            return static_cast<int32_t>(i);
    const std::string path = ToNativePath(m_folder + name);
    if (size < 1 || size > kMaxSize) {
        std::fprintf(stderr, "%s: font size %d refused (1 to %d)\n", path.c_str(), static_cast<int>(size),
                     static_cast<int>(kMaxSize));
        return -1;
    }
    const Vector2 screen = GUIScreenSize();
    FontFaceHandle* face = nullptr;
    // Size 2 gives 80 by 128 in 26.6 units; on a screen 1080 high the em is 2 x 1080 / 72 = 30
    // pixels high.
    switch (OpenFontFace(m_library, path, static_cast<long>(size) * 40, static_cast<long>(size) * 64,
                         static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y), face)) {
    case FontOpenResult::Opened:
        break;
    case FontOpenResult::CannotOpen:
        std::fprintf(stderr, "%s: cannot be opened as a font\n", path.c_str());
        return -1;
    case FontOpenResult::SizeRefused:
        std::fprintf(stderr, "%s: font size %d refused\n", path.c_str(), static_cast<int>(size));
        return -1;
    }
    // The lists grow only once the face is open, so a failed load leaves no gap in the indices.
    m_faces.push_back(face);
    m_fonts.push_back(FontEntry{name, size});
    m_glyphSets.emplace_back();
    BuildGlyphTable(face, m_glyphSets.back(), path);
    return static_cast<int32_t>(m_fonts.size() - 1);
}

void FontLibrary::BuildGlyphTable(FontFaceHandle* face, std::vector<GlyphInfo>& glyphs, const std::string& path)
{
    glyphs.assign(kGlyphCount, GlyphInfo{});
    int oversized = 0;
    for (int32_t c = kFirstChar; c <= kLastChar; ++c) {
        FontGlyphMetrics m;
        const FontGlyphResult result = RenderFontGlyph(face, static_cast<uint32_t>(c), m, kMaxGlyphEms, kMaxGlyphPixels);
        if (result == FontGlyphResult::Oversized)
            ++oversized;
        if (result != FontGlyphResult::Rendered)
            continue;
        GlyphInfo& g = glyphs[static_cast<size_t>(c - kFirstChar)];
        // The face holds only the last rendered glyph, so its texture is made before the loop
        // renders another. A glyph without a bitmap keeps texture 0 but still gets its advance.
        if (m.width != 0 && m.rows != 0)
            g.textureId = MakeGlyphTexture(face, m);
        g.bearingX = static_cast<float>(m.bearingX);
        g.bearingY = static_cast<float>(m.bearingY);
        g.width = static_cast<float>(m.width);
        g.height = static_cast<float>(m.rows);
        g.advanceX = static_cast<float>(m.advanceX >> 6);
        g.advanceY = static_cast<float>(m.advanceY >> 6);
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
    // Codes below 33 are caught before the subtraction, which would wrap and select "~" instead.
    // Code 65 gives record 32; 200 gives 167, clamped to 93; -1 as unsigned is huge and also ends
    // at 93.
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
    FontFaceHandle* face = m_faces[static_cast<size_t>(fontIndex)];
    if (!FontFaceHasKerning(face))
        return 0;
    if (left == ' ')
        left = 'o';
    if (right == ' ')
        right = 'o';
    long kerning = 0;
    if (!FontFaceKerning(face, static_cast<uint32_t>(left), static_cast<uint32_t>(right), kerning))
        return 0;
    // The shift rounds down, not towards zero: 96 becomes 1 pixel, -96 becomes -2.
    return static_cast<int32_t>(kerning >> 6);
}

void FontLibrary::Release()
{
    if (m_released)
        return;
    // Faces belong to the FreeType library that opened them, so they are closed before it stops.
    for (FontFaceHandle* face : m_faces)
        CloseFontFace(face);
    m_faces.clear();
    m_glyphSets.clear();
    m_fonts.clear();
    StopFontLibrary(m_library);
    m_library = nullptr;
    m_released = 1;
}

// The pointer goes into m_fonts, so a later LoadFont that adds a font may invalidate it.
const FontEntry* FontLibrary::GetFont(int32_t fontIndex) const
{
    return IsLoaded(fontIndex) ? &m_fonts[static_cast<size_t>(fontIndex)] : nullptr;
}
