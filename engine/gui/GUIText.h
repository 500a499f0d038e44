#pragma once
// A line (or lines) of text drawn with a font of the font library, one textured quad per
// character.
//
// The text's origin is (position.x W + pixelOffset.x, (1 - position.y) H + pixelOffset.y) pixels
// from the bottom-left corner: the pixel offset's y moves text up. Each character is placed by
// its glyph record at the pen, which advances by the glyph's advance plus the kerning with the
// previous character; a space draws nothing and advances by the advance of "!". A newline
// returns the pen to the origin and moves 0.75 x (advance of the first character) pixels down.
// Codes below 32 other than the newline draw as "!", codes above 126 as "~".
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/gui/FontLibrary.h"
#include "engine/gui/GUIBase.h"

// One character's quad in GUI units (two per pixel, y up).
struct GUIGlyphQuad {
    float centreX = 0.0f;
    float centreY = 0.0f;
    float halfWidth = 0.0f;   // glyph width in pixels
    float halfHeight = 0.0f;  // negative glyph height in pixels (v grows downwards)
    int32_t glyphTexture = 0;
    unsigned char character = 0;  // the text's byte
};

class GUIText : public GUIBase {
public:
    static constexpr float kUVInset = 0.04f;

    GUIText();

    // One glyph quad per drawn character, in text order; nothing without a loaded font.
    void Draw() override;
    // The base description, then the text and the font index.
    void Print(std::ostream& out) const override;

    // Calls visit(const GUIGlyphQuad&) for every character Draw would draw, with the back
    // buffer of screen pixels; nothing for an empty text or a font index that is not loaded.
    template <class Visit>
    void VisitGlyphs(const FontLibrary& fonts, const Vector2& screen, Visit&& visit) const;

    std::string text;
    int32_t fontIndex = 0;
};

template <class Visit>
void GUIText::VisitGlyphs(const FontLibrary& fonts, const Vector2& screen, Visit&& visit) const
{
    if (text.empty())
        return;
    const GlyphInfo* first = fonts.GetGlyph(fontIndex, static_cast<signed char>(text[0]));
    if (!first)
        return;
    const float lineStep = 1.5f * first->advanceX;
    const float x0 = 2.0f * (position.x * screen.x + pixelOffset.x);
    const float y0 = 2.0f * ((1.0f - position.y) * screen.y + pixelOffset.y);
    float penX = 0.0f;
    float lineOffset = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte is widened with its sign, so 128 to 255 read as codes above 126.
        const int32_t c = static_cast<signed char>(text[i]);
        if (c == '\n') {
            penX = 0.0f;
            lineOffset += lineStep;
            continue;
        }
        if (i > 0)
            penX += 2.0f * static_cast<float>(fonts.GetKerning(fontIndex, static_cast<signed char>(text[i - 1]), c));
        const GlyphInfo* g = fonts.GetGlyph(fontIndex, c);
        if (!g)
            return;
        if (c != ' ') {
            GUIGlyphQuad q;
            q.centreX = x0 + penX + 2.0f * g->bearingX + g->width;
            q.centreY = y0 - lineOffset - g->height + 2.0f * g->bearingY;
            q.halfWidth = g->width;
            q.halfHeight = -g->height;
            q.glyphTexture = g->textureId;
            q.character = static_cast<unsigned char>(text[i]);
            visit(q);
        }
        penX += 2.0f * g->advanceX;
    }
}
