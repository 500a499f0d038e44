#pragma once
// FreeType behind the font library: the library handle, faces opened from font files at a
// character size, rendered glyphs as 8-bit coverage, and kerning. Sizes and advances are in
// FreeType's 26.6 units (64 to a pixel) as FreeType gives them.
#include <cstdint>
#include <string>
#include <vector>

struct FontLibraryHandle;
struct FontFaceHandle;

// FreeType started; null when it cannot start.
FontLibraryHandle* StartFontLibrary();
void StopFontLibrary(FontLibraryHandle* library);

enum class FontOpenResult { Opened, CannotOpen, SizeRefused };

// Opens the file (a native path) as a face and sets its character size (26.6 units) at the
// resolution in dots per inch. out is null unless the result is Opened.
FontOpenResult OpenFontFace(FontLibraryHandle* library, const std::string& path, long charWidth, long charHeight,
                            unsigned dpiX, unsigned dpiY, FontFaceHandle*& out);
void CloseFontFace(FontFaceHandle* face);

// One rendered character: the bitmap's size in pixels, its place from the pen (left bearing, and
// from the baseline up to its top row) and the pen's advance in 26.6 units.
struct FontGlyphMetrics {
    int32_t bearingX = 0;
    int32_t bearingY = 0;
    uint32_t width = 0;
    uint32_t rows = 0;
    long advanceX = 0;
    long advanceY = 0;
};

enum class FontGlyphResult { Rendered, Failed, Oversized };

// Renders the character into the face's glyph slot. A glyph wider or taller than maxEms ems (at
// least 16 pixels to the em) or than maxPixels is not rendered (Oversized): only a damaged font
// has one. Failed when it cannot be loaded or rendered.
FontGlyphResult RenderFontGlyph(FontFaceHandle* face, uint32_t charCode, FontGlyphMetrics& out, long maxEms = 1L << 20,
                                long maxPixels = 1L << 20);
// The glyph rendered last as 8-bit coverage, rows top first and tightly packed (width x rows);
// false when its pixel mode is neither grey levels nor one bit per pixel.
bool RenderedGlyphCoverage(FontFaceHandle* face, std::vector<uint8_t>& out);

bool FontFaceHasKerning(FontFaceHandle* face);
// The kerning between two character codes in 26.6 units; false when FreeType gives none.
bool FontFaceKerning(FontFaceHandle* face, uint32_t left, uint32_t right, long& x);
