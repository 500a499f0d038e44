/*
 * Wraps FreeType behind opaque handles: a library is started, faces are opened from it at a fixed
 * character size, and glyphs are rendered one at a time. Each render overwrites the face's single
 * glyph slot, so RenderedGlyphCoverage has to be called after RenderFontGlyph and before the next
 * render on that face. Failures come back as null, false or a result code. Kerning queries work on
 * character codes and leave the slot alone.
 */
#include "engine/platform/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>

namespace {

// The handles are FreeType's own records under names of this layer; they are never defined.

FT_Library Lib(FontLibraryHandle* library) { return reinterpret_cast<FT_Library>(library); }
FT_Face Face(FontFaceHandle* face) { return reinterpret_cast<FT_Face>(face); }

}  // namespace

FontLibraryHandle* StartFontLibrary()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    return reinterpret_cast<FontLibraryHandle*>(library);
}

void StopFontLibrary(FontLibraryHandle* library)
{
    if (library)
        FT_Done_FreeType(Lib(library));
}

FontOpenResult OpenFontFace(FontLibraryHandle* library, const std::string& path, long charWidth, long charHeight,
                            unsigned dpiX, unsigned dpiY, FontFaceHandle*& out)
{
    // Cleared first, so both failure returns below leave the caller with a null handle.
    out = nullptr;
    FT_Face face = nullptr;
    if (!library || FT_New_Face(Lib(library), path.c_str(), 0, &face) != 0)
        return FontOpenResult::CannotOpen;
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(charWidth), static_cast<FT_F26Dot6>(charHeight),
                         static_cast<FT_UInt>(dpiX), static_cast<FT_UInt>(dpiY)) != 0) {
        // The face is already open here, so it must be closed before giving up or it would leak.
        FT_Done_Face(face);
        return FontOpenResult::SizeRefused;
    }
    out = reinterpret_cast<FontFaceHandle*>(face);
    return FontOpenResult::Opened;
}

void CloseFontFace(FontFaceHandle* face)
{
    if (face)
        FT_Done_Face(Face(face));
}

FontGlyphResult RenderFontGlyph(FontFaceHandle* face, uint32_t charCode, FontGlyphMetrics& out, long maxEms,
                                long maxPixels)
{
    if (!face || FT_Load_Char(Face(face), static_cast<FT_ULong>(charCode), FT_LOAD_DEFAULT) != 0)
        return FontGlyphResult::Failed;
    const FT_FaceRec_* f = Face(face);
    // The slot belongs to the face and is refilled by each load, so nothing may keep this pointer
    // past the call.
    const FT_GlyphSlot slot = f->glyph;
    // Judged from the outline before it is rendered: a damaged font's glyph can be far larger
    // than the em it is drawn at, and its bitmap hundreds of megabytes.
    const long em = std::max<long>({f->size->metrics.x_ppem, f->size->metrics.y_ppem, 16});
    // At 32 pixels to the em and maxEms 4 the limit is 128 pixels; maxPixels caps the product when
    // maxEms is large.
    const long largest = std::min(em * maxEms, maxPixels);
    // Rounds 26.6 units up to whole pixels: 130 units give (130 + 63) >> 6 = 3.
    const long width = (slot->metrics.width + 63) >> 6;
    const long height = (slot->metrics.height + 63) >> 6;
    if (width > largest || height > largest || width < 0 || height < 0)
        return FontGlyphResult::Oversized;
    // A glyph loaded from an embedded bitmap strike is already a bitmap and needs no rendering.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return FontGlyphResult::Failed;
    out.bearingX = slot->bitmap_left;
    out.bearingY = slot->bitmap_top;
    out.width = slot->bitmap.width;
    out.rows = slot->bitmap.rows;
    out.advanceX = slot->advance.x;
    out.advanceY = slot->advance.y;
    return FontGlyphResult::Rendered;
}

bool RenderedGlyphCoverage(FontFaceHandle* face, std::vector<uint8_t>& out)
{
    if (!face)
        return false;
    const FT_Bitmap& bitmap = Face(face)->glyph->bitmap;
    const unsigned width = bitmap.width;
    const unsigned rows = bitmap.rows;
    const int pitch = bitmap.pitch;
    const unsigned stride = static_cast<unsigned>(pitch < 0 ? -pitch : pitch);
    // FreeType stores rows bottom first when pitch is negative. With pitch -8 and 3 rows, the top
    // row starts at byte 16 and adding the pitch steps back to 8, then 0.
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
            // One bit per pixel, highest bit first: pixel 10 is in byte 1 under mask 0x80 >> 2 =
            // 0x20, and becomes 255 or 0.
            for (unsigned x = 0; x < width; ++x)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            break;
        default:
            return false;
        }
    }
    return true;
}

bool FontFaceHasKerning(FontFaceHandle* face)
{
    return face && FT_HAS_KERNING(Face(face));
}

bool FontFaceKerning(FontFaceHandle* face, uint32_t left, uint32_t right, long& x)
{
    if (!face)
        return false;
    // A character the font lacks maps to glyph 0, so the query still runs for it.
    const FT_UInt a = FT_Get_Char_Index(Face(face), static_cast<FT_ULong>(left));
    const FT_UInt b = FT_Get_Char_Index(Face(face), static_cast<FT_ULong>(right));
    FT_Vector kerning{0, 0};
    if (FT_Get_Kerning(Face(face), a, b, FT_KERNING_DEFAULT, &kerning) != 0)
        return false;
    x = kerning.x;
    return true;
}
