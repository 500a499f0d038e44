// creditsgen: draws the end credits' pages and the story's banner and buoy skins.
//
//   creditsgen FONT.ttf OUTDIR
//
// Writes into OUTDIR (RGBA PNG, straight alpha):
//   Credits_1.png .. Credits_5.png  1024 x 512 the credits' pages, words on clear with a dark halo:
//                                   the cast, the libraries the game is built on with their
//                                   licences, the tools its content is made with, the studio, and
//                                   the thanks that the roll ends on
//   UI_Banner_BuoyFound.png         768 x 160 "Buoy found!" on a gold-rimmed navy ribbon
//   Buoy_Bands.png, Buoy_Home.png   128 x 128 the quest buoy's skins, white for the renderer's tint
//                                   to colour: bands while its quest is done, a chequer once home
// tools/make_credits_assets.sh runs it over the game's font into content/Assets/Textures.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/paint/Paint.h"

namespace {

using namespace paint;

constexpr Rgb kDeepNavy{0.02f, 0.05f, 0.1f};
constexpr Rgb kNavy{0.05f, 0.11f, 0.2f};
constexpr Rgb kBrass{0.78f, 0.62f, 0.32f};
constexpr Rgb kGold{1.0f, 0.84f, 0.38f};
constexpr Rgb kFoam{0.94f, 0.96f, 1.0f};
constexpr Rgb kMist{0.72f, 0.8f, 0.9f};

// Words centred on (x, baseline) with a halo of another colour under them.
void PaintHaloWords(Canvas& c, Font& font, const std::string& text, int size, float x, float baseline, Rgb colour,
                    Rgb halo)
{
    Mask words(c.width, c.height);
    font.DrawCentred(words, text, size, x, baseline);
    c.Paint(Blur(Dilate(words, 3), 3), halo, 0.8f);
    c.Paint(words, colour);
}

// One row of a page: its words, its size and colour.
struct Row {
    std::string text;
    int size;
    Rgb colour;
};

constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 512;

// A page: a gold title, then its rows, the whole block centred in the page's height.
bool Page(Font& font, const std::string& title, const std::vector<Row>& rows, const std::string& path)
{
    Canvas c(kPageWidth, kPageHeight);
    const int titleSize = std::min(64, FittingSize(font, title, 900.0f, 64));
    float height = titleSize * 1.6f;
    for (const Row& r : rows)
        height += r.size * 1.45f;
    float baseline = (kPageHeight - height) * 0.5f + titleSize;
    if (!title.empty()) {
        PaintHaloWords(c, font, title, titleSize, kPageWidth * 0.5f, baseline, kGold, kDeepNavy);
        baseline += titleSize * 0.6f;
    }
    for (const Row& r : rows) {
        baseline += r.size * 1.45f;
        const int size = FittingSize(font, r.text, 960.0f, r.size);
        PaintHaloWords(c, font, r.text, size, kPageWidth * 0.5f, baseline - r.size * 0.45f, r.colour, kDeepNavy);
    }
    return c.Write(path);
}

// A name and, smaller beneath it, what it is or its licence.
void Entry(std::vector<Row>& rows, const std::string& name, const std::string& note)
{
    rows.push_back({name, 34, kFoam});
    rows.push_back({note, 24, kMist});
}

bool CreditsPages(Font& font, const std::string& dir)
{
    std::vector<Row> cast;
    Entry(cast, "Toven", "harbour master of the home port");
    Entry(cast, "The captain", "who gives the orders, and the crew who row them");
    Entry(cast, "Plim", "who turns up all over the harbour");
    Entry(cast, "The messenger pigeon", "who finds what the sea hides");
    bool ok = Page(font, "THE CAST", cast, dir + "/Credits_1.png");

    std::vector<Row> built;
    const std::vector<std::pair<std::string, std::string>> libraries = {
        {"SDL2", "zlib License"},
        {"OpenGL through libepoxy", "MIT License"},
        {"OpenAL Soft", "GNU LGPL 2.0 or later"},
        {"libsndfile", "GNU LGPL 2.1 or later"},
        {"FreeType", "FreeType License"},
        {"stb_image", "MIT License or public domain"},
    };
    for (const auto& [name, licence] : libraries)
        built.push_back({name + "  -  " + licence, 30, kFoam});
    ok = Page(font, "BUILT ON", built, dir + "/Credits_2.png") && ok;

    std::vector<Row> more;
    const std::vector<std::pair<std::string, std::string>> others = {
        {"Open Asset Import Library (assimp)", "BSD 3-Clause License"},
        {"zlib", "zlib License"},
        {"Xlib", "MIT/X11 License"},
        {"DejaVu fonts", "Bitstream Vera License"},
        {"GoogleTest", "BSD 3-Clause License"},
        {"Google Benchmark", "Apache License 2.0"},
    };
    for (const auto& [name, licence] : others)
        more.push_back({name + "  -  " + licence, 30, kFoam});
    ok = Page(font, "AND ON", more, dir + "/Credits_3.png") && ok;

    std::vector<Row> made;
    Entry(made, "Music and sounds", "made with SoX");
    Entry(made, "Voices", "spoken by eSpeak NG");
    Entry(made, "Pictures and models", "drawn by the game's own tools");
    made.push_back({"", 20, kFoam});
    made.push_back({"A Quendry Studios game", 40, kGold});
    ok = Page(font, "MADE WITH", made, dir + "/Credits_4.png") && ok;

    ok = Page(font, "", {{"Thanks for playing!", 72, kGold}, {"Fair winds, crew of the Tidewright.", 32, kFoam}},
              dir + "/Credits_5.png") &&
         ok;
    return ok;
}

bool Banner(Font& font, const std::string& dir)
{
    Canvas c(768, 160);
    PaintPanel(c, 16.0f, 24.0f, 736.0f, 112.0f, 40.0f, kNavy, kDeepNavy, kBrass, 5.0f, 0.92f);
    PaintHaloWords(c, font, "Buoy found!", FittingSize(font, "Buoy found!", 620.0f, 72), 384.0f, 104.0f, kGold,
                   kDeepNavy);
    return c.Write(dir + "/UI_Banner_BuoyFound.png");
}

bool BuoySkins(const std::string& dir)
{
    Canvas bands(128, 128);
    bands.Fill([](float, float y) {
        const bool light = static_cast<int>(std::floor(y / 16.0f)) % 2 == 0;
        return light ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.55f, 0.55f, 0.55f};
    });
    Canvas home(128, 128);
    home.Fill([](float x, float y) {
        const bool light = (static_cast<int>(x / 32.0f) + static_cast<int>(y / 32.0f)) % 2 == 0;
        return light ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.7f, 0.7f, 0.7f};
    });
    return bands.Write(dir + "/Buoy_Bands.png") && home.Write(dir + "/Buoy_Home.png");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: creditsgen FONT.ttf OUTDIR\n");
        return 2;
    }
    Font font(argv[1]);
    if (!font.Ok() || font.Width("A", 32) <= 0.0f) {
        std::fprintf(stderr, "creditsgen: cannot use the font %s\n", argv[1]);
        return 1;
    }
    const std::string dir = argv[2];
    const bool ok = CreditsPages(font, dir) && Banner(font, dir) && BuoySkins(dir);
    if (!ok)
        std::fprintf(stderr, "creditsgen: could not write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
