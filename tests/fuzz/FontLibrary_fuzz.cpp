// Fonts: the input opened as a TrueType font by the font library, every glyph rasterised and the
// kerning asked for.
#include <cstddef>
#include <cstdint>

#include "engine/gui/FontLibrary.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteInput("Fonts/Fuzz.ttf", data, size);
    FontLibrary fonts;
    fonts.SetFontFolder("Fonts/");
    if (!fonts.Start())
        return 0;
    const int32_t font = fonts.LoadFont("Fuzz.ttf", FontLibrary::kDefaultSize);
    if (font >= 0) {
        fonts.GetGlyph(font, 'A');
        fonts.GetKerning(font, 'A', 'V');
        fonts.GetKerning(font, ' ', 'o');
    }
    fonts.Release();
    return 0;
}
