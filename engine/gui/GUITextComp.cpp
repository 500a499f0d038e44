/*
 * Exposes a GUIText element's text, placement and font as component properties. The element stores
 * only a font index, while fonts are loaded by name and size, so fontStyle and fontSize hold the
 * half of the pair that a setter is not given. The font getters refresh these members from the
 * element's current font.
 */
#include "engine/gui/GUITextComp.h"

#include "engine/gui/FontLibrary.h"
#include "engine/gui/GUIText.h"

TW_REGISTER_COMPONENT(GUITextComp);

GUITextComp::GUITextComp()
{
    if (!manager)
        return;
    // CreateText has already added the element to the store, so it is only adopted here.
    GUIText* text = manager->CreateText();
    AdoptElement(text);
    const FontLibrary* fonts = FontLibrary::Instance();
    // Seeds name and size from the element's initial font, so the first change of either has a
    // partner to load with.
    if (const FontEntry* font = fonts ? fonts->GetFont(text->fontIndex) : nullptr) {
        fontSize = static_cast<uint32_t>(font->size);
        fontStyle = font->name;
    }
}

void GUITextComp::RegisterProperties()
{
    AddProperty<&GUIComp::GetZOrder, &GUIComp::SetZOrder>("ZOrder");
    AddProperty<&GUIComp::GetPosition, &GUIComp::SetPosition>("Position");
    AddProperty<&GUIComp::GetPixelOffset, &GUIComp::SetPixelOffset>("PixelOffset");
    AddProperty<&GUITextComp::GetText, &GUITextComp::SetText>("Text");
    AddProperty<&GUITextComp::GetFontStyle, &GUITextComp::SetFontStyle>("FontStyle");
    AddProperty<&GUITextComp::GetFontSize, &GUITextComp::SetFontSize>("FontSize");
    AddProperty<&GUIComp::GetColor, &GUIComp::SetColor>("Color");
}

// Null without an element or when it is not a GUIText, so each caller checks the result.
GUIText* GUITextComp::Text() const { return dynamic_cast<GUIText*>(Element()); }

void GUITextComp::SetText(std::string text)
{
    if (GUIText* e = Text())
        e->text = std::move(text);
}

std::string GUITextComp::GetText() const
{
    const GUIText* e = Text();
    return e ? e->text : std::string();
}

void GUITextComp::SetFontStyle(std::string name)
{
    FontLibrary* fonts = FontLibrary::Instance();
    if (!fonts)
        return;
    // Loads with the current size, so setting style and then size loads twice: new name with old
    // size, then new name with new size. A failed load leaves the name, size and element's font
    // unchanged.
    const int32_t index = fonts->LoadFont(name, static_cast<int32_t>(fontSize));
    if (index == -1)
        return;
    fontStyle = std::move(name);
    if (GUIText* e = Text())
        e->fontIndex = index;
}

std::string GUITextComp::GetFontStyle() const
{
    const GUIText* e = Text();
    const FontLibrary* fonts = FontLibrary::Instance();
    const FontEntry* font = e && fonts ? fonts->GetFont(e->fontIndex) : nullptr;
    // Overwrites the name that the next SetFontSize will load, even though this is a getter.
    fontStyle = font ? font->name : std::string(kNoFont);
    return fontStyle;
}

void GUITextComp::SetFontSize(uint32_t size)
{
    FontLibrary* fonts = FontLibrary::Instance();
    if (!fonts)
        return;
    const int32_t index = fonts->LoadFont(fontStyle, static_cast<int32_t>(size));
    if (index == -1)
        return;
    fontSize = size;
    if (GUIText* e = Text())
        e->fontIndex = index;
}

uint32_t GUITextComp::GetFontSize() const
{
    const GUIText* e = Text();
    const FontLibrary* fonts = FontLibrary::Instance();
    const FontEntry* font = e && fonts ? fonts->GetFont(e->fontIndex) : nullptr;
    // Without a font the size reads as 4294967295, which SetFontStyle's cast turns back into -1.
    fontSize = font ? static_cast<uint32_t>(font->size) : static_cast<uint32_t>(-1);
    return fontSize;
}
