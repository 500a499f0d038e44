/*
 * Draws text by turning each quad that VisitGlyphs lays out into one glyph draw.
 */
#include "engine/gui/GUIText.h"

#include <ostream>

#include "engine/gui/GUIScreen.h"

GUIText::GUIText() { guiType = kGUITypeText; }

void GUIText::Draw()
{
    if (!FontLibrary::Instance())
        return;
    const Vector2 uvMin{kUVInset, kUVInset};
    const Vector2 uvMax{1.0f - kUVInset, 1.0f - kUVInset};
    VisitGlyphs(*FontLibrary::Instance(), GUIScreenSize(), [&](const GUIGlyphQuad& q) {
        // The negative half height puts corner (-1, -1), which takes uvMin, at the glyph's top, so
        // the glyph stands upright.
        GUIDrawGlyph(GUIQuadMatrix(q.centreX, q.centreY, q.halfWidth, q.halfHeight, 0.0f), uvMin, uvMax, color,
                     q.glyphTexture);
    });
}

void GUIText::Print(std::ostream& out) const
{
    GUIBase::Print(out);
    out << "Text: \n" << text << "\n"
        << "Font Library ID: \n" << fontIndex << "\n";
}
