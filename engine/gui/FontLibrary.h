#pragma once
// The font library: TrueType faces opened with FreeType at a size, each rasterised once into one
// glyph texture and one glyph record per printable ASCII character (33 "!" to 126 "~"). GUI text
// elements draw with the records and the face's kerning.
//
// The library lives for one level:
//   Start()                    level start (FreeType up; the engine then loads the default font)
//   LoadFont(name, size)       any time during the level; indices never change within it
//   Release()                  level unload (faces, records and FreeType closed)
// The glyph textures belong to the graphics device's glyph list, which the graphics level
// clean-up empties at the same unload.
//
// Font size s is given to FreeType as a character width of s x 40 and a height of s x 64 (26.6
// units) at a resolution of the back buffer's width and height in dots per inch, so an em is
// s x H / 72 pixels high whatever the screen.
#include <cstdint>
#include <string>
#include <vector>

struct FontLibraryHandle;
struct FontFaceHandle;

// One rasterised character; all zero when the character failed to load.
struct GlyphInfo {
    int32_t textureId = 0;  // index in the device's glyph list; 0 also when there is no bitmap
    float bearingX = 0.0f;  // pixels from the pen to the bitmap's left edge
    float bearingY = 0.0f;  // pixels from the baseline up to the bitmap's top edge
    float width = 0.0f;     // bitmap width in pixels
    float height = 0.0f;    // bitmap rows
    float advanceX = 0.0f;  // whole pixels (26.6 advance shifted right by 6)
    float advanceY = 0.0f;
};

struct FontEntry {
    std::string name;  // the file name as requested, without the folder
    int32_t size = 0;
};

class FontLibrary {
public:
    // The engine's font library; null before start-up and after shutdown.
    static FontLibrary* Instance();
    static void SetInstance(FontLibrary* instance);
    static constexpr int32_t kFirstChar = 33;
    static constexpr int32_t kLastChar = 126;
    static constexpr int32_t kGlyphCount = kLastChar - kFirstChar + 1;  // 94
    // Sizes outside 1..kMaxSize are refused like sizes FreeType refuses: larger ones would
    // rasterise glyphs of thousands of pixels.
    static constexpr int32_t kMaxSize = 64;
    // A glyph wider or taller than this many ems, or than kMaxGlyphPixels, is left out (its record
    // stays all zero, with one stderr line per font): only a damaged font has one.
    static constexpr int32_t kMaxGlyphEms = 4;
    static constexpr int32_t kMaxGlyphPixels = 4096;
    static constexpr const char* kDefaultFont = "TER_____.ttf";
    static constexpr int32_t kDefaultSize = 2;
    static constexpr const char* kDefaultFolder = "Assets\\Fonts\\";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Starts FreeType (a library already started stays); false when it cannot start. Clears the
    // released flag on success.
    bool Start();
    // Start, then the default font when FreeType is up (the engine's level-start step).
    void StartLevel();

    // The index of (name, size), loading the font when needed: the first font whose size is
    // size and whose stored name begins with name; else the file folder + name opened as a face.
    // -1 when FreeType is not started, the file cannot be opened as a face or the size is refused.
    int32_t LoadFont(const std::string& name, int32_t size);

    // The record of a character code (taken as unsigned): below 33 the record of "!", above 126
    // that of "~". Null when fontIndex is not a loaded font.
    const GlyphInfo* GetGlyph(int32_t fontIndex, int32_t character) const;
    // Pixels to add between two characters (a space counts as "o"); 0 when fontIndex is not a
    // loaded font or the face has no kerning.
    int32_t GetKerning(int32_t fontIndex, int32_t left, int32_t right) const;

    // Closes every face and FreeType and empties the lists; nothing when already released.
    void Release();
    bool IsReleased() const { return m_released != 0; }
    bool IsStarted() const { return m_library != nullptr; }

    int32_t FontCount() const { return static_cast<int32_t>(m_fonts.size()); }
    // The entry of a loaded font, or null.
    const FontEntry* GetFont(int32_t fontIndex) const;
    bool IsLoaded(int32_t fontIndex) const { return fontIndex >= 0 && fontIndex < FontCount(); }

    // The folder font names are relative to ("Assets\Fonts\" unless changed; tools and tests
    // may point it elsewhere). Written with '\' or '/' separators.
    void SetFontFolder(const std::string& folder) { m_folder = folder; }
    const std::string& FontFolder() const { return m_folder; }

private:
    static void BuildGlyphTable(FontFaceHandle* face, std::vector<GlyphInfo>& glyphs, const std::string& path);

    uint8_t m_released = 0;
    FontLibraryHandle* m_library = nullptr;
    std::vector<FontFaceHandle*> m_faces;  // by font index
    std::vector<std::vector<GlyphInfo>> m_glyphSets;
    std::vector<FontEntry> m_fonts;
    std::string m_folder = kDefaultFolder;
};

