#pragma once
// A GUI component holding a GUIText. The font is chosen by file name ("FontStyle") and size
// ("FontSize") through the font library; a font that cannot be loaded leaves the text's font as it
// was. A component made in a level whose default font loaded starts with "TER_____.ttf" at size
// 2, font index 0.
#include <cstdint>
#include <string>

#include "engine/gui/GUIComp.h"

class GUIText;

class GUITextComp : public GameComponent<GUITextComp, "GUITextComp", GUIComp> {
public:
    static constexpr const char* kNoFont = "No Data Found!";

    GUITextComp();
    static void RegisterProperties();

    void SetText(std::string text);
    std::string GetText() const;
    // Loads (name, current size); on success the style and the element's font index change.
    void SetFontStyle(std::string name);
    // The file name of the element's font, or "No Data Found!"; also kept as the style.
    std::string GetFontStyle() const;
    // Loads (current style, size); on success the size and the element's font index change.
    void SetFontSize(uint32_t size);
    // The size of the element's font, or 4294967295 (-1) when it names no loaded font; also kept
    // as the size.
    uint32_t GetFontSize() const;

    // The text element, or null once it is gone.
    GUIText* Text() const;

    mutable uint32_t fontSize = 2;
    mutable std::string fontStyle;
};
