// screengen: draws the textures of the start-up screens, with their words in the game's font.
//
//   screengen FONT.ttf OUTDIR
//
// Writes into OUTDIR (RGBA PNG, straight alpha):
//   blackpixel.png          1 x 1 opaque black: overlays and transit slices, tinted or scaled
//   LogoBackdrop.png        128 x 72 deep navy with a lighter middle, behind the studio logo
//   StudioLogo.png          512 x 256 the studio's mark and name in white on clear: the logo
//                           screen tints it white or black as it flashes
//   StudioLogo_glow.png     512 x 256 a soft warm halo of the same shapes, shown behind it
//   TitleBackdrop.png       640 x 360 a sea at dusk under a low sun
//   TitleText.png           1024 x 256 the game's name in white with a dark rim
//   LoadingBackdrop.png     640 x 360 a ship under sail on a moonlit sea
//   LoadingText.png         512 x 384 a sheet of four rows, bottom to top "Loading" with none to
//                           three dots, for a GUI image that steps through them
//   Icon_NowLoading.png     256 x 256 a white ship's wheel and "NOW LOADING" under it
// and the pages of the mouse menu:
//   banner_dorvash.png      620 x 341 the game's name on a plank under a ship's wheel
//   banner_taptostart.png   459 x 99 "PRESS ENTER"
//   UI_mm_*.png, UI_pause_*.png, UI_back.png, UI_notification_yes.png, UI_notification_no.png
//                           556 x 85 two-frame button sheets: a plank at rest on the left, lit on
//                           the right, with its word on it
//   UI_OptionsOverlay.png, UI_confirmationbox.png, UI_Pause_BG.png, UI_Pause_Overlay.png
//                           panels (the pause ones at half their shown size)
//   UI_Options_Music.png, UI_Options_SoundEffects.png, UI_options_fullscreen.png and the four
//   UI_confirmationbox_*.png questions: words on clear
//   UI_TickBox.png, UI_Tick.png 28 x 30 a box and its tick
//   UI_HowToPlay.png        1286 x 1286 every station's keys and pad controls, a row each;
//                           UI_Credits.png 512 x 360 the credits
// and the pictures of the pad-and-keyboard main menu and of the screens it shares with the pause
// menu (words in white with a dark rim on clear, panels dark blue and translucent):
//   MM_PressStart.png       512 x 64 "Press Start or Enter"
//   MM_Continue.png, MM_Start.png, MM_HowToPlay.png, MM_Options.png, MM_Credits.png,
//   MM_QuitGame.png         320 x 48 the six items
//   MM_ColumnBg.png         192 x 200 the panel behind the item column (shown twice the size)
//   MM_HighlightTile.png    176 x 26 a gold bar behind the selected item, option or answer
//   MM_CreditsPicture.png   640 x 400 the credits
//   CM_HowToPlay.png        2240 x 1280 every station's controls, a table of keyboard and pad
//                           (shown at half that size)
//   CM_OptionsPanel.png     480 x 300 the options panel, headed "Options"
//   CM_OptionFullScreen.png, CM_OptionMusic.png, CM_OptionEffects.png  256 x 40 option labels
//   CM_TickBox.png, CM_Tick.png  40 x 40 an option's box and its tick
//   CM_PromptPanel.png      480 x 260 the panel of a yes/no prompt, nearly opaque
//   CM_QuitPrompt.png       400 x 48 "Quit the game?"
//   CM_Yes.png, CM_No.png   160 x 48 the answers
// and the ship HUD's (straight alpha, painted in their own colours):
//   UI_ShipBadge.png        64 x 64 a player's badge: a navy disc in a brass rim
//   UI_StationCapt.png, UI_StationCannon.png, UI_StationShield.png, UI_StationCamera.png
//                           48 x 48 the station icons: a wheel, a cannon, a dish, a lookout camera
//   UI_StationOverlay.png   64 x 64 a pale ring; UI_StationGlow.png and UI_PressGlow.png 64 x 64 halos
//   UI_NumberPlate.png      72 x 44 a white rounded plate behind a player's number
// and the flashing warning:
//   UI_Warning.png          512 x 128 "WARNING" on a red plank edged with hazard stripes
// tools/make_screen_assets.sh runs it over the game's font into content/Assets/Textures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/paint/Paint.h"

namespace {

using namespace paint;

// A ship's wheel of rim radius r at (cx, cy): rim, hub, eight spokes and their handles.
float WheelDistance(float px, float py, float cx, float cy, float r)
{
    const float x = px - cx, y = py - cy;
    const float d = std::hypot(x, y);
    float best = std::fabs(d - r) - r * 0.1f;
    best = std::min(best, d - r * 0.24f);
    for (int k = 0; k < 8; ++k) {
        const float a = (22.5f + 45.0f * k) * kPi / 180.0f;
        const float ex = std::cos(a) * r * 1.3f, ey = std::sin(a) * r * 1.3f;
        best = std::min(best, SegmentDistance(x, y, 0.0f, 0.0f, ex, ey) - r * 0.056f);
        best = std::min(best, std::hypot(x - std::cos(a) * r * 1.39f, y - std::sin(a) * r * 1.39f) - r * 0.105f);
    }
    return best;
}

// The studio's mark: a ring with a breaking wave inside it, centred at (cx, cy).
Mask StudioMark(int w, int h, float cx, float cy, float r)
{
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            const float d = std::hypot(px, py);
            float dist = std::fabs(d - r) - r * 0.08f;  // the ring
            // The wave: the area under a crest curve, kept inside the ring.
            const float crest = r * 0.15f - r * 0.38f * std::sin((px / r + 0.15f) * kPi * 0.9f) * std::exp(-px / r);
            const float wave = std::max(crest - py, d - r * 0.78f);
            dist = std::min(dist, wave);
            m.at(x, y) = Coverage(dist);
        }
    return m;
}

bool StudioLogo(Font& font, const std::string& dir)
{
    constexpr int W = 512, H = 256;
    Mask shapes = StudioMark(W, H, W * 0.5f, 70.0f, 46.0f);
    Mask words(W, H);
    font.DrawCentred(words, "QUENDRY", 76, W * 0.5f, 190.0f, 6.0f);
    font.DrawCentred(words, "STUDIOS", 30, W * 0.5f, 232.0f, 14.0f);
    const Mask logo = Union(shapes, words);

    Canvas white(W, H);
    white.Paint(logo, {1.0f, 1.0f, 1.0f});
    Canvas glow(W, H);
    const Mask halo = Blur(Dilate(logo, 6), 7);
    glow.Paint(halo, {1.0f, 0.86f, 0.62f}, 0.95f);
    return white.Write(dir + "/StudioLogo.png") && glow.Write(dir + "/StudioLogo_glow.png");
}

bool LogoBackdrop(const std::string& dir)
{
    Canvas c(128, 72);
    c.Fill([](float x, float y) {
        const float d = std::hypot((x - 64.0f) / 64.0f, (y - 36.0f) / 36.0f);
        return Mix({0.07f, 0.11f, 0.2f}, {0.01f, 0.02f, 0.05f}, Clamp01(d));
    });
    return c.Write(dir + "/LogoBackdrop.png");
}

// A sea under a sky: the horizon at h, a glowing body (sun or moon) at (bx, by) of radius br.
struct SeaLook {
    Rgb skyTop, skyHorizon, seaNear, seaFar, body, crest;
    float horizon, bodyX, bodyY, bodyRadius, glow;
};

void PaintSea(Canvas& c, const SeaLook& s)
{
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    c.Fill([&](float x, float y) {
        if (y < s.horizon) {
            const float t = y / s.horizon;
            Rgb sky = Mix(s.skyTop, s.skyHorizon, t * t);
            const float g = std::max(0.0f, 1.0f - std::hypot(x - s.bodyX, y - s.bodyY) / (w * 0.45f));
            return Mix(sky, s.body, s.glow * g * g);
        }
        const float t = (y - s.horizon) / (h - s.horizon);
        Rgb sea = Mix(s.seaFar, s.seaNear, t);
        // The body's road of light on the water, broken into streaks.
        const float road = std::max(0.0f, 1.0f - std::fabs(x - s.bodyX) / (w * (0.04f + 0.12f * t)));
        const float streak = 0.5f + 0.5f * std::sin(y * 1.7f + std::sin(x * 0.05f) * 3.0f);
        return Mix(sea, s.body, 0.55f * road * road * streak * (1.0f - 0.5f * t));
    });
    c.PaintDistance([&](float x, float y) { return std::max(std::hypot(x - s.bodyX, y - s.bodyY) - s.bodyRadius, y - s.horizon); },
                    s.body);
    for (int band = 0; band < 4; ++band) {
        const float base = s.horizon + (h - s.horizon) * (0.2f + 0.2f * band);
        c.PaintDistance(
            [&](float x, float y) {
                const float crest = base + 2.5f * std::sin(x * 0.04f + band * 1.9f) + 1.5f * std::sin(x * 0.13f + band);
                return std::fabs(y - crest) - 0.8f - 0.3f * band;
            },
            s.crest, 0.35f + 0.1f * band);
    }
}

bool TitleBackdrop(const std::string& dir)
{
    Canvas c(640, 360);
    PaintSea(c, SeaLook{{0.16f, 0.1f, 0.3f}, {0.95f, 0.52f, 0.28f}, {0.05f, 0.1f, 0.18f}, {0.3f, 0.2f, 0.3f},
                        {1.0f, 0.8f, 0.5f}, {0.85f, 0.55f, 0.45f}, 220.0f, 430.0f, 214.0f, 30.0f, 0.8f});
    return c.Write(dir + "/TitleBackdrop.png");
}

bool TitleText(Font& font, const std::string& dir)
{
    constexpr int W = 1024, H = 256;
    Mask words(W, H);
    font.DrawCentred(words, "TIDEWRIGHTS", 124, W * 0.5f, 170.0f, 8.0f);
    Canvas c(W, H);
    c.Paint(Blur(Dilate(words, 5), 4), {0.02f, 0.05f, 0.12f}, 0.85f);
    c.Paint(words, {1.0f, 1.0f, 1.0f});
    return c.Write(dir + "/TitleText.png");
}

// A three-masted ship's silhouette, its keel at (x, y), length l.
void PaintShip(Canvas& c, float x, float y, float l, Rgb colour)
{
    const std::vector<float> hull = {x - l * 0.5f, y - l * 0.09f, x + l * 0.56f, y - l * 0.11f, x + l * 0.4f,
                                     y,            x - l * 0.42f, y,            x - l * 0.52f, y - l * 0.04f};
    c.PaintInside([&](float px, float py) { return InsidePolygon(hull, px, py); }, colour);
    for (int m = 0; m < 3; ++m) {
        const float mx = x + l * (-0.28f + 0.3f * m);
        const float top = y - l * (0.62f + (m == 1 ? 0.12f : 0.0f));
        c.PaintDistance([&](float px, float py) { return SegmentDistance(px, py, mx, y - l * 0.09f, mx, top) - 0.9f; },
                        colour);
        for (int s = 0; s < 3; ++s) {
            const float sy0 = top + (y - l * 0.12f - top) * (0.08f + 0.31f * s);
            const float sy1 = sy0 + (y - l * 0.12f - top) * 0.27f;
            const float half = l * (0.09f + 0.03f * s);
            const std::vector<float> sail = {mx - half, sy0, mx + half, sy0, mx + half * 1.12f, sy1, mx - half * 1.12f, sy1};
            c.PaintInside([&](float px, float py) { return InsidePolygon(sail, px, py); }, colour);
        }
    }
}

bool LoadingBackdrop(const std::string& dir)
{
    Canvas c(640, 360);
    PaintSea(c, SeaLook{{0.01f, 0.02f, 0.06f}, {0.08f, 0.16f, 0.26f}, {0.01f, 0.03f, 0.06f}, {0.06f, 0.12f, 0.18f},
                        {0.85f, 0.9f, 0.95f}, {0.4f, 0.55f, 0.65f}, 230.0f, 470.0f, 80.0f, 16.0f, 0.5f});
    PaintShip(c, 230.0f, 240.0f, 150.0f, {0.01f, 0.015f, 0.03f});
    return c.Write(dir + "/LoadingBackdrop.png");
}

bool LoadingText(Font& font, const std::string& dir)
{
    constexpr int W = 512, RowH = 96, Rows = 4;
    Mask words(W, RowH * Rows);
    const float left = (W - font.Width("Loading...", 56)) * 0.5f;
    for (int dots = 0; dots < Rows; ++dots) {
        // Frame 0 is the bottom row; later frames go up.
        const int row = Rows - 1 - dots;
        font.Draw(&words, "Loading" + std::string(static_cast<size_t>(dots), '.'), 56, left, row * RowH + 68.0f);
    }
    Canvas c(W, RowH * Rows);
    c.Paint(Blur(Dilate(words, 3), 3), {0.0f, 0.0f, 0.0f}, 0.7f);
    c.Paint(words, {0.92f, 0.95f, 1.0f});
    return c.Write(dir + "/LoadingText.png");
}

bool NowLoadingIcon(Font& font, const std::string& dir)
{
    constexpr int S = 256;
    Canvas c(S, S);
    c.PaintDistance([](float x, float y) { return WheelDistance(x, y, 128.0f, 104.0f, 58.0f); }, {1.0f, 1.0f, 1.0f});
    Mask words(S, S);
    font.DrawCentred(words, "NOW LOADING", 22, 128.0f, 238.0f, 3.0f);
    c.Paint(words, {1.0f, 1.0f, 1.0f});
    return c.Write(dir + "/Icon_NowLoading.png");
}

bool BlackPixel(const std::string& dir)
{
    Canvas c(1, 1);
    c.Fill([](float, float) { return Rgb{0.0f, 0.0f, 0.0f}; });
    return c.Write(dir + "/blackpixel.png");
}

// ---- the mouse menu's pages ----------------------------------------------------------------------

constexpr Rgb kNavy{0.05f, 0.11f, 0.2f};
constexpr Rgb kDeepNavy{0.02f, 0.05f, 0.1f};
constexpr Rgb kBrass{0.78f, 0.62f, 0.32f};
constexpr Rgb kGold{1.0f, 0.86f, 0.45f};
constexpr Rgb kFoam{0.93f, 0.96f, 1.0f};

// Words centred on (x, baseline) with a dark halo under them, so they read over any picture.
void PaintWords(Canvas& c, Font& font, const std::string& text, int size, float x, float baseline, Rgb colour,
                float spacing = 0.0f)
{
    Mask words(c.width, c.height);
    font.DrawCentred(words, text, size, x, baseline, spacing);
    c.Paint(Blur(Dilate(words, 2), 2), kDeepNavy, 0.8f);
    c.Paint(words, colour);
}

// A two-frame button sheet of 2 x 278 x 85: the plank at rest on the left, lit on the right.
bool ButtonSheet(Font& font, const std::string& label, const std::string& path)
{
    constexpr int CellW = 278, CellH = 85;
    Canvas c(CellW * 2, CellH);
    const int size = FittingSize(font, label, CellW - 44.0f, 34, 2.0f);
    for (int cell = 0; cell < 2; ++cell) {
        const float x = cell * CellW + 6.0f;
        if (cell == 0)
            PaintPanel(c, x, 8.0f, CellW - 12.0f, CellH - 16.0f, 16.0f, {0.1f, 0.2f, 0.32f}, kNavy, kBrass, 3.0f);
        else
            PaintPanel(c, x, 8.0f, CellW - 12.0f, CellH - 16.0f, 16.0f, {0.2f, 0.38f, 0.55f}, {0.08f, 0.2f, 0.34f}, kGold,
                       4.5f);
        PaintWords(c, font, label, size, cell * CellW + CellW * 0.5f, CellH * 0.5f + size * 0.36f,
                   cell == 0 ? kFoam : kGold, 2.0f);
    }
    return c.Write(path);
}

// Words alone on clear, fitted to a w x h picture.
bool WordsImage(Font& font, const std::string& text, int w, int h, Rgb colour, const std::string& path)
{
    Canvas c(w, h);
    const int size = FittingSize(font, text, w - 4.0f, static_cast<int>(h * 0.8f));
    PaintWords(c, font, text, size, w * 0.5f, h * 0.5f + size * 0.36f, colour);
    return c.Write(path);
}

// A panel picture of w x h with a title and lines of words under it, all centred.
bool PagePicture(Font& font, int w, int h, const std::string& title, const std::vector<std::string>& lines,
                 float alpha, const std::string& path)
{
    Canvas c(w, h);
    PaintPanel(c, 4.0f, 4.0f, w - 8.0f, h - 8.0f, w * 0.05f, {0.08f, 0.17f, 0.28f}, kDeepNavy, kBrass, 4.0f, alpha);
    const float titleSize = h * 0.09f;
    if (!title.empty())
        PaintWords(c, font, title, static_cast<int>(titleSize), w * 0.5f, h * 0.06f + titleSize, kGold, 3.0f);
    const float top = h * 0.1f + titleSize * 1.4f;
    const float lineHeight = lines.empty() ? 0.0f : (h * 0.92f - top) / static_cast<float>(lines.size());
    int size = static_cast<int>(lineHeight * 0.62f);
    for (const std::string& line : lines)
        size = std::min(size, FittingSize(font, line, w * 0.86f, size));
    for (size_t i = 0; i < lines.size(); ++i)
        PaintWords(c, font, lines[i], size, w * 0.5f, top + lineHeight * (i + 0.6f), kFoam);
    return c.Write(path);
}

bool TickBox(const std::string& dir)
{
    Canvas c(28, 30);
    PaintPanel(c, 2.0f, 3.0f, 24.0f, 24.0f, 4.0f, kDeepNavy, kNavy, kBrass, 2.5f);
    return c.Write(dir + "/UI_TickBox.png");
}

bool Tick(const std::string& dir)
{
    Canvas c(28, 30);
    c.PaintDistance(
        [](float x, float y) {
            return std::min(SegmentDistance(x, y, 6.0f, 15.0f, 12.0f, 22.0f), SegmentDistance(x, y, 12.0f, 22.0f, 23.0f, 6.0f)) -
                   2.2f;
        },
        kGold);
    return c.Write(dir + "/UI_Tick.png");
}

// The title banner: the game's name on a plank under a ship's wheel.
bool TitleBanner(Font& font, const std::string& dir)
{
    constexpr int W = 620, H = 341;
    Canvas c(W, H);
    PaintPanel(c, 10.0f, 150.0f, W - 20.0f, 150.0f, 24.0f, {0.1f, 0.2f, 0.32f}, kDeepNavy, kBrass, 5.0f, 0.92f);
    c.PaintDistance([](float x, float y) { return WheelDistance(x, y, W * 0.5f, 82.0f, 44.0f); }, kBrass);
    const int size = FittingSize(font, "TIDEWRIGHTS", W - 60.0f, 96, 6.0f);
    PaintWords(c, font, "TIDEWRIGHTS", size, W * 0.5f, 225.0f + size * 0.36f, kFoam, 6.0f);
    return c.Write(dir + "/banner_dorvash.png");
}

// ---- How to play: every station's controls on the keyboard and on a pad ----------------------

// One row of the controls: what it works, then the keyboard's keys and a pad's, each as one or
// two short lines.
struct ControlRow {
    const char* what;
    std::vector<std::string> keys;
    std::vector<std::string> pad;
};

const std::vector<ControlRow>& Controls()
{
    static const std::vector<ControlRow> rows = {
        {"Change station", {"Q previous, E next"}, {"LB previous, RB next,", "or point the right stick"}},
        {"Helm", {"Up or Enter rows,", "Left / Right steer"}, {"hold A to row,", "left stick steers"}},
        {"Cannons", {"arrows aim,", "Space fires (hold: a chain)"}, {"left stick aims,", "A fires (hold: a chain)"}},
        {"Guns, missiles, orbs", {"F, G, H at the cannons"}, {"B, Y, X at the cannons"}},
        {"Shield", {"hold Space to raise it,", "arrows turn it"}, {"hold A to raise it,", "left stick turns it"}},
        {"Camera and scanner", {"arrows look around,", "Space scans for mines"}, {"left stick looks around,", "A scans for mines"}},
        {"Power (at the camera)", {"Space refills the energy"}, {"A refills the energy"}},
        {"Fires", {"O puts out the fire", "where you stand"}, {"B puts out the fire", "where you stand"}},
        {"Pause", {"Escape or P"}, {"Start"}},
    };
    return rows;
}

constexpr const char* kControlsCrew = "Up to four crew one ship: the keyboard and pad 1 are player 1,";
constexpr const char* kControlsPads = "pads 2 to 4 bring players 2 to 4 aboard.";
constexpr const char* kControlsStick = "Right stick: left helm, down cannons, right shield, up camera.";
constexpr const char* kControlsBack = "Escape / B: back";

// Words from x with their baseline at y (not centred), with the dark halo of PaintWords.
void PaintWordsAt(Canvas& c, Font& font, const std::string& text, int size, float x, float baseline, Rgb colour)
{
    Mask words(c.width, c.height);
    font.Draw(&words, text, size, x, baseline);
    c.Paint(Blur(Dilate(words, 2), 2), kDeepNavy, 0.8f);
    c.Paint(words, colour);
}

// Joins a cell's lines into one (a line that ends an item ends in its comma).
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : " ") + line;
    return out;
}

// The controls as a table of three columns (what, keyboard, pad) on a w x h board drawn at k times
// its shown size: the how-to-play picture of the screens the pad-and-keyboard menus share.
bool ControlsTable(Font& font, const std::string& path)
{
    constexpr float k = 2.0f;  // drawn at twice its 1120 x 640 shown size, sharp on large screens
    constexpr int W = static_cast<int>(1120 * k), H = static_cast<int>(640 * k);
    Canvas c(W, H);
    PaintPanel(c, 4.0f * k, 4.0f * k, W - 8.0f * k, H - 8.0f * k, 18.0f * k, {0.08f, 0.17f, 0.28f}, kDeepNavy, kBrass,
               3.0f * k, 0.97f);
    const int title = static_cast<int>(30 * k), body = static_cast<int>(18 * k), head = static_cast<int>(19 * k);
    PaintWords(c, font, "How to Play", title, W * 0.5f, 44.0f * k, kGold, 2.0f);
    PaintWords(c, font, std::string(kControlsCrew) + " " + kControlsPads, body, W * 0.5f, 76.0f * k, kFoam);
    const float colWhat = 48.0f * k, colKeys = 360.0f * k, colPad = 745.0f * k;
    float y = 110.0f * k;
    PaintWordsAt(c, font, "Keyboard (player 1)", head, colKeys, y, kGold);
    PaintWordsAt(c, font, "Pad", head, colPad, y, kGold);
    y += 8.0f * k;
    const float line = 22.0f * k, gap = 9.0f * k;
    for (const ControlRow& row : Controls()) {
        c.PaintDistance([&](float px, float py) { return RoundedBoxDistance(px, py, W * 0.5f, y + 0.5f * k, W * 0.5f - 40.0f * k, 0.6f * k, 0.5f * k); },
                        kBrass, 0.45f);
        const size_t lines = std::max(row.keys.size(), row.pad.size());
        const float first = y + gap + line * 0.78f;
        PaintWordsAt(c, font, row.what, body, colWhat, first, kGold);
        for (size_t i = 0; i < row.keys.size(); ++i)
            PaintWordsAt(c, font, row.keys[i], body, colKeys, first + line * i, kFoam);
        for (size_t i = 0; i < row.pad.size(); ++i)
            PaintWordsAt(c, font, row.pad[i], body, colPad, first + line * i, kFoam);
        y += gap + line * lines + 2.0f * k;
    }
    PaintWords(c, font, kControlsStick, body, W * 0.5f, H - 50.0f * k, kFoam);
    PaintWords(c, font, kControlsBack, body, W * 0.5f, H - 20.0f * k, kGold);
    return c.Write(path);
}

// The same controls on a square board, each row's keys and pad on a line of its own: the
// mouse menu's how-to-play picture (shown 642.75 pixels a side, drawn twice as large).
bool ControlsSquare(Font& font, const std::string& path)
{
    constexpr float k = 2.0f;
    constexpr int S = 1286;
    Canvas c(S, S);
    PaintPanel(c, 4.0f * k, 4.0f * k, S - 8.0f * k, S - 8.0f * k, 16.0f * k, {0.08f, 0.17f, 0.28f}, kDeepNavy, kBrass,
               3.0f * k, 0.97f);
    const int title = static_cast<int>(28 * k), body = static_cast<int>(15 * k);
    PaintWords(c, font, "HOW TO PLAY", title, S * 0.5f, 42.0f * k, kGold, 2.0f);
    PaintWords(c, font, kControlsCrew, body, S * 0.5f, 68.0f * k, kFoam);
    PaintWords(c, font, kControlsPads, body, S * 0.5f, 87.0f * k, kFoam);
    const float colWhat = 24.0f * k, colText = 212.0f * k, line = 19.0f * k;
    float y = 100.0f * k;
    for (const ControlRow& row : Controls()) {
        c.PaintDistance([&](float px, float py) { return RoundedBoxDistance(px, py, S * 0.5f, y + 0.5f * k, S * 0.5f - 20.0f * k, 0.6f * k, 0.5f * k); },
                        kBrass, 0.45f);
        const float first = y + 6.0f * k + line * 0.78f;
        PaintWordsAt(c, font, row.what, body, colWhat, first, kGold);
        PaintWordsAt(c, font, "Keys: " + Joined(row.keys), body, colText, first, kFoam);
        PaintWordsAt(c, font, "Pad: " + Joined(row.pad), body, colText, first + line, kFoam);
        y += 6.0f * k + 2.0f * line + 3.0f * k;
    }
    PaintWords(c, font, kControlsStick, body, S * 0.5f, S - 56.0f * k, kFoam);
    PaintWords(c, font, "In the menus: point and click; any click closes this page.", body, S * 0.5f, S - 36.0f * k, kFoam);
    PaintWords(c, font, "A right click or Escape goes back.", body, S * 0.5f, S - 16.0f * k, kGold);
    return c.Write(path);
}

bool MenuPageTextures(Font& font, const std::string& dir)
{
    const struct {
        const char* label;
        const char* file;
    } buttons[] = {
        {"START", "UI_mm_start.png"},          {"OPTIONS", "UI_pause_options.png"},
        {"CREDITS", "UI_mm_credits.png"},      {"HOW TO PLAY", "UI_mm_how2play.png"},
        {"QUIT", "UI_mm_quit.png"},            {"BACK", "UI_back.png"},
        {"RESUME", "UI_pause_resume.png"},     {"RESTART", "UI_pause_restart.png"},
        {"HOW TO PLAY", "UI_pause_howtoplay.png"}, {"MAIN MENU", "UI_pause_mainmenu.png"},
        {"QUIT", "UI_pause_quit.png"},         {"YES", "UI_notification_yes.png"},
        {"NO", "UI_notification_no.png"},
    };
    for (const auto& b : buttons)
        if (!ButtonSheet(font, b.label, dir + "/" + b.file))
            return false;
    const struct {
        const char* text;
        int w, h;
        const char* file;
    } words[] = {
        {"MUSIC", 112, 60, "UI_Options_Music.png"},
        {"SOUND EFFECTS", 264, 60, "UI_Options_SoundEffects.png"},
        {"FULL SCREEN", 202, 60, "UI_options_fullscreen.png"},
        {"RESTART THIS LEVEL?", 332, 80, "UI_confirmationbox_restart.png"},
        {"BACK TO THE MAIN MENU?", 332, 80, "UI_confirmationbox_menu.png"},
        {"QUIT THE GAME?", 332, 80, "UI_confirmationbox_quit.png"},
        {"QUIT?", 111, 30, "UI_confirmationbox_quitmm.png"},
        {"PRESS ENTER", 459, 99, "banner_taptostart.png"},
    };
    for (const auto& w : words)
        if (!WordsImage(font, w.text, w.w, w.h, kFoam, dir + "/" + w.file))
            return false;
    return TickBox(dir) && Tick(dir) && TitleBanner(font, dir) &&
           PagePicture(font, 460, 595, "OPTIONS", {}, 0.95f, dir + "/UI_OptionsOverlay.png") &&
           PagePicture(font, 460, 466, "", {}, 0.95f, dir + "/UI_confirmationbox.png") &&
           PagePicture(font, 876 / 2, 674 / 2, "PAUSED", {}, 0.9f, dir + "/UI_Pause_BG.png") &&
           PagePicture(font, 492 / 2, 498 / 2, "", {}, 0.6f, dir + "/UI_Pause_Overlay.png") &&
           ControlsSquare(font, dir + "/UI_HowToPlay.png") &&
           PagePicture(font, 512, 360, "CREDITS",
                       {"TIDEWRIGHTS", "a Quendry Studios game", "", "Code, pictures and sounds",
                        "made with the game's own tools", "Lettering: the DejaVu fonts"},
                       0.96f, dir + "/UI_Credits.png");
}

// ---- The pad-and-keyboard main menu and its shared screens -------------------------------------

constexpr Rgb kMenuWhite{0.96f, 0.97f, 1.0f};
constexpr Rgb kMenuRim{0.02f, 0.04f, 0.1f};
constexpr Rgb kPanelFill{0.04f, 0.08f, 0.16f};
constexpr Rgb kPanelEdge{0.78f, 0.66f, 0.38f};

// Lines of words in white with a dark rim, each centred on the canvas; baselines from the top.
void PaintWords(Canvas& c, Font& font, const std::vector<std::pair<std::string, float>>& lines, int size, int rim = 3)
{
    Mask words(c.width, c.height);
    for (const auto& [text, baseline] : lines)
        font.DrawCentred(words, text, size, c.width * 0.5f, baseline, 1.0f);
    c.Paint(Blur(Dilate(words, rim), 2), kMenuRim, 0.8f);
    c.Paint(words, kMenuWhite);
}

// A word picture: one line centred in w x h.
bool MenuLabel(Font& font, const std::string& dir, const std::string& file, const std::string& text, int w, int h, int size)
{
    Canvas c(w, h);
    PaintWords(c, font, {{text, h * 0.5f + size * 0.36f}}, size);
    return c.Write(dir + "/" + file);
}

// A translucent panel with a thin gold edge.
void PaintPanel(Canvas& c, float radius, float alpha = 0.82f)
{
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    c.PaintDistance([&](float x, float y) { return RoundedBoxDistance(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 1.0f, h * 0.5f - 1.0f, radius); },
                    kPanelFill, alpha);
    c.PaintDistance(
        [&](float x, float y) {
            return std::fabs(RoundedBoxDistance(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 3.0f, h * 0.5f - 3.0f, radius - 2.0f)) - 1.0f;
        },
        kPanelEdge, 0.9f);
}

// A panel with lines of words on it.
bool MenuBoard(Font& font, const std::string& dir, const std::string& file, int w, int h,
               const std::vector<std::pair<std::string, float>>& lines, int size)
{
    Canvas c(w, h);
    PaintPanel(c, 14.0f);
    PaintWords(c, font, lines, size, 2);
    return c.Write(dir + "/" + file);
}

bool MenuPictures(Font& font, const std::string& dir)
{
    bool ok = MenuLabel(font, dir, "MM_PressStart.png", "Press Start or Enter", 512, 64, 36);
    const struct {
        const char* file;
        const char* text;
    } items[] = {{"MM_Continue.png", "Continue"}, {"MM_Start.png", "Start"},     {"MM_HowToPlay.png", "How to Play"},
                 {"MM_Options.png", "Options"},   {"MM_Credits.png", "Credits"}, {"MM_QuitGame.png", "Quit Game"}};
    for (const auto& item : items)
        ok = ok && MenuLabel(font, dir, item.file, item.text, 320, 48, 30);
    ok = ok && MenuLabel(font, dir, "CM_OptionFullScreen.png", "Full Screen", 256, 40, 26) &&
         MenuLabel(font, dir, "CM_OptionMusic.png", "Music", 256, 40, 26) &&
         MenuLabel(font, dir, "CM_OptionEffects.png", "Sound Effects", 256, 40, 26) &&
         MenuLabel(font, dir, "CM_QuitPrompt.png", "Quit the game?", 400, 48, 32) &&
         MenuLabel(font, dir, "CM_Yes.png", "Yes", 160, 48, 30) && MenuLabel(font, dir, "CM_No.png", "No", 160, 48, 30);

    Canvas column(192, 200);
    PaintPanel(column, 10.0f);
    ok = ok && column.Write(dir + "/MM_ColumnBg.png");

    Canvas tile(176, 26);
    tile.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 88.0f, 13.0f, 87.0f, 12.0f, 10.0f); },
                       {0.95f, 0.72f, 0.25f}, 0.55f);
    tile.PaintDistance([](float x, float y) { return std::fabs(RoundedBoxDistance(x, y, 88.0f, 13.0f, 86.0f, 11.0f, 9.0f)) - 0.6f; },
                       {1.0f, 0.88f, 0.5f}, 0.95f);
    ok = ok && tile.Write(dir + "/MM_HighlightTile.png");

    Canvas box(40, 40);
    box.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 20.0f, 20.0f, 18.0f, 18.0f, 5.0f); }, kPanelFill, 0.9f);
    box.PaintDistance([](float x, float y) { return std::fabs(RoundedBoxDistance(x, y, 20.0f, 20.0f, 16.5f, 16.5f, 4.0f)) - 1.2f; },
                      kMenuWhite);
    ok = ok && box.Write(dir + "/CM_TickBox.png");
    Canvas tick(40, 40);
    tick.PaintDistance(
        [](float x, float y) {
            return std::min(SegmentDistance(x, y, 10.0f, 21.0f, 17.0f, 29.0f), SegmentDistance(x, y, 17.0f, 29.0f, 31.0f, 11.0f)) - 2.6f;
        },
        {0.98f, 0.82f, 0.35f});
    ok = ok && tick.Write(dir + "/CM_Tick.png");

    Canvas options(480, 300);
    PaintPanel(options, 14.0f);
    PaintWords(options, font, {{"Options", 52.0f}}, 36);
    ok = ok && options.Write(dir + "/CM_OptionsPanel.png");
    // A prompt's panel is nearly opaque: what lies under it does not show through.
    Canvas prompt(480, 260);
    PaintPanel(prompt, 14.0f, 0.97f);
    ok = ok && prompt.Write(dir + "/CM_PromptPanel.png");

    ok = ok && ControlsTable(font, dir + "/CM_HowToPlay.png");
    ok = ok && MenuBoard(font, dir, "MM_CreditsPicture.png", 640, 400,
                         {{"Credits", 56.0f},
                          {"Tidewrights", 116.0f},
                          {"Design, code and art: Quendry Studios", 170.0f},
                          {"Music and sounds made with SoX", 214.0f},
                          {"Text in DejaVu Sans", 258.0f},
                          {"Thank you for playing!", 314.0f},
                          {"Escape / B: back", 370.0f}},
                         24);
    return ok;
}

// ---- A level's pause menu, its prompts and the unplugged-pad notice ----------------------------

bool PauseMenuPictures(Font& font, const std::string& dir)
{
    Canvas panel(210, 280);
    PaintPanel(panel, 12.0f);
    bool ok = panel.Write(dir + "/PM_Panel.png");
    const struct {
        const char* file;
        const char* text;
    } items[] = {{"PM_ResumeGame.png", "Resume"},     {"PM_RestartLvl.png", "Restart Level"}, {"PM_Options.png", "Options"},
                 {"PM_HowToPlay.png", "How to Play"}, {"PM_QuitToMM.png", "Main Menu"},       {"PM_Credits.png", "Credits"},
                 {"PM_QuitGame.png", "Quit Game"}};
    for (const auto& item : items)
        ok = ok && MenuLabel(font, dir, item.file, item.text, 320, 48, 30);
    return ok && MenuLabel(font, dir, "CM_RestartPrompt.png", "Restart the level?", 400, 48, 32) &&
           MenuLabel(font, dir, "CM_ReturnPrompt.png", "Return to the main menu?", 400, 48, 28) &&
           MenuLabel(font, dir, "CM_RetryPrompt.png", "Sunk! Retry the level?", 400, 48, 28) &&
           MenuLabel(font, dir, "CM_WonPrompt.png", "Victory! Play it again?", 400, 48, 28);
}

bool PadNotice(Font& font, const std::string& dir)
{
    Canvas c(512, 64);
    c.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 256.0f, 32.0f, 250.0f, 28.0f, 14.0f); },
                    {0.55f, 0.08f, 0.06f}, 0.85f);
    PaintWords(c, font, {{"A controller is unplugged", 32.0f + 26 * 0.36f}}, 26, 2);
    return c.Write(dir + "/PM_PadNotice.png");
}

// ---- the GUI widgets' pictures ------------------------------------------------------------------

// A progress bar's frame (a dark plank with a brass rim), its fill (white, shaded top to bottom, to
// be tinted by the bar's colour) and a waypoint marker (a white arrow pointing down, outlined).
bool WidgetPictures(const std::string& dir)
{
    Canvas frame(256, 32);
    frame.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 128.0f, 16.0f, 127.0f, 15.0f, 8.0f); },
                        kBrass);
    frame.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 128.0f, 16.0f, 123.0f, 11.0f, 5.0f); },
                        kDeepNavy);
    bool ok = frame.Write(dir + "/UI_BarFrame.png");

    Canvas fill(64, 16);
    fill.Fill([](float, float y) {
        const float v = 1.0f - 0.35f * (y / 16.0f);
        return Rgb{v, v, v};
    });
    ok = ok && fill.Write(dir + "/UI_BarFill.png");

    Canvas arrow(64, 64);
    const std::vector<float> outer{6.0f, 6.0f, 58.0f, 6.0f, 32.0f, 60.0f};
    const std::vector<float> inner{14.0f, 11.0f, 50.0f, 11.0f, 32.0f, 49.0f};
    arrow.PaintInside([&](float x, float y) { return InsidePolygon(outer, x, y); }, kDeepNavy);
    arrow.PaintInside([&](float x, float y) { return InsidePolygon(inner, x, y); }, {1.0f, 1.0f, 1.0f});
    ok = ok && arrow.Write(dir + "/UI_Waypoint.png");
    return ok;
}

// ---- the ship HUD: a player's badge and its four station icons ---------------------------------

// A soft halo of the colour fading out from radius inner to radius outer of a size x size picture.
bool Halo(int size, float inner, float outer, Rgb colour, const std::string& path)
{
    Canvas c(size, size);
    const float mid = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - mid, y + 0.5f - mid);
            const float a = d <= inner ? 1.0f : Clamp01(1.0f - (d - inner) / (outer - inner));
            if (a > 0.0f)
                c.Over(x, y, colour, a * a);
        }
    return c.Write(path);
}

bool ShipHudPictures(const std::string& dir)
{
    Canvas badge(64, 64);
    badge.PaintDistance([](float x, float y) { return CircleDistance(x, y, 32.0f, 32.0f, 31.0f); }, kBrass);
    badge.PaintDistance([](float x, float y) { return CircleDistance(x, y, 32.0f, 32.0f, 27.0f); }, kDeepNavy, 0.85f);
    bool ok = badge.Write(dir + "/UI_ShipBadge.png");

    // The helm: a wheel with eight spokes.
    Canvas capt(48, 48);
    capt.PaintDistance([](float x, float y) { return std::fabs(CircleDistance(x, y, 24.0f, 24.0f, 14.0f)) - 2.5f; }, kGold);
    for (int k = 0; k < 8; ++k) {
        const float a = k * kPi / 4.0f, ca = std::cos(a), sa = std::sin(a);
        capt.PaintDistance(
            [=](float x, float y) {
                const float u = (x - 24.0f) * ca + (y - 24.0f) * sa, v = -(x - 24.0f) * sa + (y - 24.0f) * ca;
                return RoundedBoxDistance(u, v, 11.0f, 0.0f, 11.0f, 1.5f, 1.0f);
            },
            kGold);
    }
    capt.PaintDistance([](float x, float y) { return CircleDistance(x, y, 24.0f, 24.0f, 4.0f); }, kGold);
    ok = ok && capt.Write(dir + "/UI_StationCapt.png");

    // The cannons: a barrel on a wheel.
    Canvas cannon(48, 48);
    cannon.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 24.0f, 20.0f, 17.0f, 6.0f, 4.0f); },
                         {0.75f, 0.78f, 0.82f});
    cannon.PaintDistance([](float x, float y) { return CircleDistance(x, y, 18.0f, 31.0f, 8.0f); }, {0.55f, 0.35f, 0.2f});
    ok = ok && cannon.Write(dir + "/UI_StationCannon.png");

    // The shield: a round dish with a bright rim.
    Canvas shield(48, 48);
    shield.PaintDistance([](float x, float y) { return CircleDistance(x, y, 24.0f, 24.0f, 19.0f); }, {0.55f, 0.85f, 1.0f});
    shield.PaintDistance([](float x, float y) { return CircleDistance(x, y, 24.0f, 24.0f, 15.0f); }, {0.15f, 0.45f, 0.8f});
    ok = ok && shield.Write(dir + "/UI_StationShield.png");

    // The lookout camera: a box with a lens.
    Canvas camera(48, 48);
    camera.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 24.0f, 26.0f, 18.0f, 12.0f, 3.0f); },
                         {0.9f, 0.9f, 0.88f});
    camera.PaintDistance([](float x, float y) { return CircleDistance(x, y, 24.0f, 26.0f, 7.0f); }, kDeepNavy);
    camera.PaintDistance([](float x, float y) { return CircleDistance(x, y, 24.0f, 26.0f, 3.0f); }, {0.4f, 0.8f, 1.0f});
    ok = ok && camera.Write(dir + "/UI_StationCamera.png");

    // The plate behind a player's number: white, tinted by the HUD to stand out from the number.
    Canvas plate(72, 44);
    plate.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 36.0f, 22.0f, 35.0f, 21.0f, 12.0f); },
                        {1.0f, 1.0f, 1.0f});
    ok = ok && plate.Write(dir + "/UI_NumberPlate.png");

    Canvas overlay(64, 64);
    overlay.PaintDistance([](float x, float y) { return std::fabs(CircleDistance(x, y, 32.0f, 32.0f, 29.0f)) - 2.0f; },
                          kFoam);
    ok = ok && overlay.Write(dir + "/UI_StationOverlay.png");
    ok = ok && Halo(64, 14.0f, 31.0f, kGold, dir + "/UI_StationGlow.png");
    ok = ok && Halo(64, 24.0f, 32.0f, kFoam, dir + "/UI_PressGlow.png");
    return ok;
}

// ---- the on-screen warning ------------------------------------------------------------------------

// A red plank edged with black and yellow hazard stripes, a warning triangle with "!" at either
// end and "WARNING" in the middle: shown flashing while a danger builds up.
bool WarningBanner(Font& font, const std::string& dir)
{
    constexpr int w = 512, h = 128;
    constexpr Rgb kHazardYellow{1.0f, 0.82f, 0.1f};
    constexpr Rgb kHazardBlack{0.08f, 0.06f, 0.05f};
    Canvas c(w, h);
    c.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 256.0f, 64.0f, 254.0f, 62.0f, 12.0f); },
                    kHazardBlack, 0.9f);
    // The stripes: slanted yellow bands in the top and bottom edges.
    c.PaintInside(
        [](float x, float y) {
            if (RoundedBoxDistance(x, y, 256.0f, 64.0f, 250.0f, 58.0f, 9.0f) > 0.0f || (y > 16.0f && y < 112.0f))
                return false;
            return std::fmod(x + y + 512.0f, 32.0f) < 16.0f;
        },
        kHazardYellow);
    c.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 256.0f, 64.0f, 246.0f, 44.0f, 6.0f); },
                    {0.62f, 0.06f, 0.04f});
    for (const float cx : {52.0f, 460.0f}) {
        const std::vector<float> outer{cx, 28.0f, cx + 31.0f, 98.0f, cx - 31.0f, 98.0f};
        const std::vector<float> inner{cx, 38.0f, cx + 23.0f, 92.0f, cx - 23.0f, 92.0f};
        c.PaintInside([&](float x, float y) { return InsidePolygon(outer, x, y); }, kHazardBlack);
        c.PaintInside([&](float x, float y) { return InsidePolygon(inner, x, y); }, kHazardYellow);
        c.PaintDistance([=](float x, float y) { return RoundedBoxDistance(x, y, cx, 63.0f, 3.0f, 13.0f, 2.5f); },
                        kHazardBlack);
        c.PaintDistance([=](float x, float y) { return CircleDistance(x, y, cx, 85.0f, 3.5f); }, kHazardBlack);
    }
    Mask words(w, h);
    const int size = FittingSize(font, "WARNING", 300.0f, 64, 6.0f);
    font.DrawCentred(words, "WARNING", size, 256.0f, 64.0f + size * 0.36f, 6.0f);
    c.Paint(Blur(Dilate(words, 3), 2), kHazardBlack, 0.85f);
    c.Paint(words, {1.0f, 0.97f, 0.9f});
    return c.Write(dir + "/UI_Warning.png");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: screengen FONT.ttf OUTDIR\n");
        return 2;
    }
    Font font(argv[1]);
    if (!font.Ok() || font.Width("A", 32) <= 0.0f) {
        std::fprintf(stderr, "screengen: cannot use the font %s\n", argv[1]);
        return 1;
    }
    const std::string dir = argv[2];
    const bool ok = BlackPixel(dir) && LogoBackdrop(dir) && StudioLogo(font, dir) && TitleBackdrop(dir) &&
                    TitleText(font, dir) && LoadingBackdrop(dir) && LoadingText(font, dir) && NowLoadingIcon(font, dir) &&
                    MenuPageTextures(font, dir) && MenuPictures(font, dir) && PauseMenuPictures(font, dir) &&
                    PadNotice(font, dir) && WidgetPictures(dir) && ShipHudPictures(dir) &&
                    WarningBanner(font, dir);
    return ok ? 0 : 1;
}
