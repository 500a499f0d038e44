// storygen: draws the story HUD's pictures: the narrative box's portraits of the crew's captain,
// the harbour master Toven and the messenger pigeon, the box's frame and panel, the quest log's
// panel, quests, tick and cross, the tool tips and their prompt, and the quest marker and arrow.
//
//   storygen FONT.ttf OUTDIR
//
// Writes into OUTDIR (RGBA PNG, straight alpha):
//   UI_Portrait_<Emote>.png  256 x 256 one portrait per emote of the narrative box: the captain's
//                            Angry_1, Happy_1, Sad_1, Sad_2, Speak_1, Speak_2, Speak_3,
//                            Surprised_1, Think_1 and Unamused_1, Toven's Toven_Speak_1 and the
//                            pigeon's Pigeon_Speak_1
//   UI_NarrativeFrame.png    256 x 256 a brass frame with a clear middle, over the portrait
//   UI_NarrativePanel.png    512 x 160 the translucent panel behind the text rows
//   UI_QuestPanel.png        384 x 112 the quest log's panel, "QUEST" on its top edge
//   UI_Quest_FindBuoy.png, UI_Quest_TowHome.png, and the campaign's UI_Quest_RowBuoy.png,
//   UI_Quest_SinkTargets.png, UI_Quest_BlockGun.png, UI_Quest_ScanMines.png, UI_Quest_FireOut.png,
//   UI_Quest_BackToHelm.png, UI_Quest_RaceStart.png, UI_Quest_WinRace.png, UI_Quest_Canyon.png,
//   UI_Quest_Harvest.png, UI_Quest_SinkFortress.png, UI_Quest_Raiders.png
//                            320 x 64 the quests' words on clear
//   UI_QuestTick.png, UI_QuestCross.png  64 x 64 the success and failure marks
//   UI_ToolTipFrame.png      640 x 360 an empty tool-tip board (the picture before a tip's own)
//   ToolTip_QuestMarker.png  640 x 360 the tool tip about the quest marker and its edge arrow
//   ToolTip_Helm.png, ToolTip_Stations.png, ToolTip_Cannons.png, ToolTip_Shield.png,
//   ToolTip_Scanner.png, ToolTip_Fire.png
//                            640 x 360 the stations' tips: their keys on the keyboard and a pad
//   UI_ToolTipPrompt.png     512 x 64 "Press Enter or A to go on"
//   UI_QuestMarker.png       64 x 128 a gold pin whose point is the picture's middle, over a
//                            quest target
//   UI_QuestArrow.png        64 x 64 a gold arrow pointing down (the HUD turns it toward the target)
// tools/make_story_assets.sh runs it over the game's font into content/Assets/Textures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/paint/Paint.h"

namespace {

using namespace paint;

constexpr Rgb kNavy{0.05f, 0.11f, 0.2f};
constexpr Rgb kDeepNavy{0.02f, 0.05f, 0.1f};
constexpr Rgb kBrass{0.78f, 0.62f, 0.32f};
constexpr Rgb kGold{1.0f, 0.84f, 0.38f};
constexpr Rgb kFoam{0.94f, 0.96f, 1.0f};
constexpr Rgb kInk{0.06f, 0.04f, 0.04f};

// Signed distance to an ellipse of radii (rx, ry) centred at (cx, cy), close to exact near its
// edge (the gradient-scaled implicit form).
float EllipseDistance(float px, float py, float cx, float cy, float rx, float ry)
{
    const float x = px - cx, y = py - cy;
    const float k0 = std::hypot(x / rx, y / ry);
    const float k1 = std::hypot(x / (rx * rx), y / (ry * ry));
    if (k1 <= 1e-9f)
        return -std::min(rx, ry);
    return k0 * (k0 - 1.0f) / k1;
}

// Distance to the polyline through the points (x, y pairs).
float PolylineDistance(const std::vector<float>& xy, float px, float py)
{
    float best = 1e9f;
    for (size_t i = 0; i + 3 < xy.size(); i += 2)
        best = std::min(best, SegmentDistance(px, py, xy[i], xy[i + 1], xy[i + 2], xy[i + 3]));
    return best;
}

// Words centred on (x, baseline) with a halo of another colour under them.
void PaintHaloWords(Canvas& c, Font& font, const std::string& text, int size, float x, float baseline, Rgb colour,
                    Rgb halo, float spacing = 0.0f)
{
    Mask words(c.width, c.height);
    font.DrawCentred(words, text, size, x, baseline, spacing);
    c.Paint(Blur(Dilate(words, 2), 2), halo, 0.85f);
    c.Paint(words, colour);
}

// ---- the portraits ------------------------------------------------------------------------------

constexpr int kPortrait = 256;
constexpr float kMid = 128.0f;

// What a face shows. Positive browTilt lowers the brows' inner ends (a scowl), negative raises
// them (worry); eyeOpen scales the eyes' height; look moves the irises; mouthCurve > 0 smiles;
// mouthOpen opens the mouth from 0 (shut) to 1 (wide); mouthShift moves it sideways.
struct Expression {
    float browTilt = 0.0f;
    float browLift = 0.0f;
    float eyeOpen = 1.0f;
    float lookX = 0.0f, lookY = 0.0f;
    float mouthCurve = 0.0f;
    float mouthOpen = 0.0f;
    float mouthWidth = 17.0f;
    float mouthShift = 0.0f;
    bool smilingEyes = false;  // closed, upturned arcs
    bool roundMouth = false;   // an "o"
    bool blush = false;
    bool tear = false;
    bool thinking = false;     // thought bubbles rising at the side
    bool flatLids = false;     // heavy upper lids
};

// Who is drawn.
struct Person {
    Rgb skin, skinShade, hair, coat, trim, iris, backTop, backBottom;
    bool beard = false;
    bool tricorne = false;  // else a peaked cap
};

void PaintBackdrop(Canvas& c, Rgb top, Rgb bottom)
{
    // A sky over a strip of sea, in the rounded square the frame covers.
    const float inset = 10.0f;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float d = RoundedBoxDistance(x + 0.5f, y + 0.5f, kMid, kMid, kMid - inset, kMid - inset, 26.0f);
            const float a = Coverage(d);
            if (a <= 0.0f)
                continue;
            const float t = (y + 0.5f) / c.height;
            Rgb col = Mix(top, bottom, t);
            if (t > 0.72f)
                col = Mix(Rgb{0.08f, 0.22f, 0.36f}, Rgb{0.03f, 0.1f, 0.2f}, (t - 0.72f) / 0.28f);
            c.Over(x, y, col, a);
        }
}

// Keeps a paint inside the backdrop's rounded square.
float InsideBackdrop(float x, float y) { return RoundedBoxDistance(x, y, kMid, kMid, kMid - 10.0f, kMid - 10.0f, 26.0f); }

void PaintMouth(Canvas& c, const Expression& e, float cy)
{
    const float cx = kMid + e.mouthShift;
    const float w = e.mouthWidth;
    if (e.roundMouth) {
        c.PaintDistance([&](float x, float y) { return EllipseDistance(x, y, cx, cy + 4.0f, 8.0f, 11.0f); },
                        {0.32f, 0.06f, 0.08f});
        c.PaintDistance([&](float x, float y) { return std::fabs(EllipseDistance(x, y, cx, cy + 4.0f, 8.0f, 11.0f)) - 1.2f; },
                        {0.5f, 0.16f, 0.14f});
        return;
    }
    // The upper lip line bends by the curve; the opening hangs below it.
    auto upper = [&](float x) {
        const float t = std::clamp((x - cx) / w, -1.0f, 1.0f);
        return cy + e.mouthCurve * 7.0f * (1.0f - t * t) - e.mouthCurve * 3.0f;
    };
    auto lower = [&](float x) {
        const float t = std::clamp((x - cx) / w, -1.0f, 1.0f);
        return upper(x) + e.mouthOpen * 20.0f * (1.0f - t * t);
    };
    if (e.mouthOpen > 0.0f) {
        c.PaintInside([&](float x, float y) { return std::fabs(x - cx) < w && y > upper(x) && y < lower(x); },
                      {0.3f, 0.05f, 0.08f});
        // Teeth under the upper lip, a tongue at the bottom.
        c.PaintInside(
            [&](float x, float y) {
                return std::fabs(x - cx) < w * 0.8f && y > upper(x) && y < upper(x) + 3.0f + e.mouthOpen * 2.5f &&
                       y < lower(x);
            },
            {0.96f, 0.94f, 0.9f});
        c.PaintInside(
            [&](float x, float y) {
                return EllipseDistance(x, y, cx, lower(cx) - 1.0f, w * 0.55f, 2.0f + e.mouthOpen * 5.0f) < 0.0f &&
                       y < lower(x) && y > upper(x);
            },
            {0.78f, 0.32f, 0.34f});
    }
    std::vector<float> line;
    for (int i = 0; i <= 16; ++i) {
        const float x = cx - w + 2.0f * w * static_cast<float>(i) / 16.0f;
        line.push_back(x);
        line.push_back(upper(x));
    }
    c.PaintDistance([&](float x, float y) { return PolylineDistance(line, x, y) - 1.5f; }, {0.42f, 0.12f, 0.1f});
}

void PaintEyes(Canvas& c, const Person& p, const Expression& e)
{
    const float eyeY = 116.0f;
    for (const float side : {-1.0f, 1.0f}) {
        const float ex = kMid + side * 23.0f;
        if (e.smilingEyes) {
            std::vector<float> arc;
            for (int i = 0; i <= 12; ++i) {
                const float t = -1.0f + 2.0f * static_cast<float>(i) / 12.0f;
                arc.push_back(ex + t * 11.0f);
                arc.push_back(eyeY + 2.0f - 6.0f * (1.0f - t * t));
            }
            c.PaintDistance([&](float x, float y) { return PolylineDistance(arc, x, y) - 2.0f; }, kInk);
            continue;
        }
        const float rh = 8.5f * e.eyeOpen;
        const float ix = ex + e.lookX * 4.0f, iy = eyeY + e.lookY * 3.0f;
        auto white = [&](float x, float y) { return EllipseDistance(x, y, ex, eyeY, 11.5f, rh); };
        c.PaintDistance(white, {0.97f, 0.97f, 0.95f});
        c.PaintDistance([&](float x, float y) { return std::max(CircleDistance(x, y, ix, iy, 6.0f), white(x, y)); },
                        p.iris);
        c.PaintDistance([&](float x, float y) { return std::max(CircleDistance(x, y, ix, iy, 3.0f), white(x, y)); }, kInk);
        c.PaintDistance([&](float x, float y) { return std::max(CircleDistance(x, y, ix - 2.0f, iy - 2.0f, 1.3f), white(x, y)); },
                        {1.0f, 1.0f, 1.0f});
        if (e.flatLids) {
            // A heavy upper lid: skin down to the eye's middle, with its edge.
            c.PaintDistance([&](float x, float y) { return std::max(white(x, y) - 1.0f, y - (eyeY - 0.5f)); }, p.skinShade);
            c.PaintDistance([&](float x, float y) { return std::max(std::fabs(y - (eyeY - 0.5f)) - 1.3f, white(x, y) - 1.0f); },
                            kInk);
        } else {
            c.PaintDistance([&](float x, float y) { return std::max(std::fabs(white(x, y)) - 1.3f, y - eyeY); }, kInk);
        }
    }
}

void PaintBrows(Canvas& c, const Person& p, const Expression& e)
{
    const float y0 = 97.0f - e.browLift;
    for (const float side : {-1.0f, 1.0f}) {
        const float inner = y0 + e.browTilt * 7.0f, outer = y0 - e.browTilt * 4.0f + 2.0f;
        const float ix = kMid + side * 11.0f, ox = kMid + side * 36.0f;
        c.PaintDistance([&](float x, float y) { return SegmentDistance(x, y, ix, inner, ox, outer) - 3.2f; },
                        Mix(p.hair, kInk, 0.3f));
    }
}

void PaintHead(Canvas& c, const Person& p)
{
    // Shoulders and coat, the collar's trim and two buttons.
    c.PaintDistance([&](float x, float y) { return std::max(EllipseDistance(x, y, kMid, 292.0f, 112.0f, 90.0f), InsideBackdrop(x, y)); },
                    p.coat);
    c.PaintDistance(
        [&](float x, float y) {
            return std::max(std::min(SegmentDistance(x, y, 96.0f, 206.0f, kMid, 250.0f),
                                     SegmentDistance(x, y, 160.0f, 206.0f, kMid, 250.0f)) -
                                2.5f,
                            InsideBackdrop(x, y));
        },
        p.trim);
    for (const float by : {236.0f})
        for (const float bx : {104.0f, 152.0f})
            c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, bx, by, 4.0f); }, kGold);
    // Neck, ears, head.
    c.PaintDistance([&](float x, float y) { return RoundedBoxDistance(x, y, kMid, 192.0f, 21.0f, 30.0f, 10.0f); }, p.skinShade);
    for (const float side : {-1.0f, 1.0f})
        c.PaintDistance([&](float x, float y) { return EllipseDistance(x, y, kMid + side * 57.0f, 124.0f, 10.0f, 14.0f); },
                        p.skinShade);
    c.PaintDistance([&](float x, float y) { return EllipseDistance(x, y, kMid, 120.0f, 56.0f, 68.0f); }, p.skin);
    // A soft shade along the jaw.
    c.PaintDistance(
        [&](float x, float y) { return std::max(EllipseDistance(x, y, kMid, 120.0f, 56.0f, 68.0f), -(EllipseDistance(x, y, kMid, 112.0f, 54.0f, 66.0f))); },
        p.skinShade, 0.6f);
    // Nose.
    const std::vector<float> nose{kMid - 1.0f, 122.0f, kMid - 6.0f, 140.0f, kMid + 3.0f, 142.0f};
    c.PaintDistance([&](float x, float y) { return PolylineDistance(nose, x, y) - 1.4f; }, Mix(p.skinShade, kInk, 0.3f));
}

void PaintHair(Canvas& c, const Person& p)
{
    // A fringe over the forehead, waving along its edge.
    c.PaintDistance(
        [&](float x, float y) {
            const float edge = 84.0f + 6.0f * std::sin(x * 0.11f) + (std::fabs(x - kMid) > 40.0f ? (std::fabs(x - kMid) - 40.0f) * 1.4f : 0.0f);
            return std::max(EllipseDistance(x, y, kMid, 112.0f, 60.0f, 70.0f), y - edge);
        },
        p.hair);
}

void PaintTricorne(Canvas& c)
{
    const Rgb felt{0.12f, 0.09f, 0.09f};
    const std::vector<float> hat{36.0f, 74.0f, 64.0f, 44.0f, kMid, 20.0f, 192.0f, 44.0f, 220.0f, 74.0f,
                                 172.0f, 62.0f, kMid, 68.0f, 84.0f, 62.0f};
    c.PaintInside([&](float x, float y) { return InsidePolygon(hat, x, y); }, felt);
    const std::vector<float> brim{36.0f, 74.0f, 84.0f, 62.0f, kMid, 68.0f, 172.0f, 62.0f, 220.0f, 74.0f};
    c.PaintDistance([&](float x, float y) { return PolylineDistance(brim, x, y) - 2.6f; }, kGold);
    c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, kMid, 50.0f, 7.0f); }, kGold);
    c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, kMid, 50.0f, 3.5f); }, {0.75f, 0.12f, 0.1f});
}

void PaintCap(Canvas& c)
{
    const Rgb cloth{0.1f, 0.14f, 0.26f};
    c.PaintDistance([&](float x, float y) { return std::max(EllipseDistance(x, y, kMid, 66.0f, 64.0f, 30.0f), y - 74.0f); }, cloth);
    c.PaintDistance([&](float x, float y) { return RoundedBoxDistance(x, y, kMid, 70.0f, 62.0f, 7.0f, 4.0f); }, Mix(cloth, kInk, 0.4f));
    // The peak.
    c.PaintDistance([&](float x, float y) { return std::max(EllipseDistance(x, y, kMid, 76.0f, 52.0f, 10.0f), 74.0f - y); },
                    {0.05f, 0.05f, 0.06f});
    c.PaintDistance([&](float x, float y) { return RoundedBoxDistance(x, y, kMid, 62.0f, 10.0f, 6.0f, 2.0f); }, kGold);
}

void PaintBeard(Canvas& c, const Person& p, const Expression& e)
{
    // A full beard from ear to ear round the chin, leaving the mouth open in it.
    const float mouthY = 160.0f;
    c.PaintDistance(
        [&](float x, float y) {
            const float chin = EllipseDistance(x, y, kMid, 150.0f, 58.0f, 52.0f);
            return std::max(chin, 132.0f - y);
        },
        p.hair);
    // The moustache.
    c.PaintDistance([&](float x, float y) { return EllipseDistance(x, y, kMid, 150.0f, 26.0f, 8.0f); }, Mix(p.hair, kFoam, 0.4f));
    // The mouth's hole in the beard.
    c.PaintDistance([&](float x, float y) { return EllipseDistance(x, y, kMid, mouthY + 3.0f + e.mouthOpen * 6.0f, 14.0f, 3.0f + e.mouthOpen * 9.0f); },
                    {0.3f, 0.08f, 0.08f});
}

void PaintExtras(Canvas& c, const Expression& e)
{
    if (e.blush)
        for (const float side : {-1.0f, 1.0f})
            c.PaintDistance([&](float x, float y) { return EllipseDistance(x, y, kMid + side * 34.0f, 140.0f, 11.0f, 6.0f); },
                            {0.95f, 0.45f, 0.45f}, 0.45f);
    if (e.tear) {
        c.PaintDistance(
            [&](float x, float y) {
                return std::min(CircleDistance(x, y, kMid + 30.0f, 142.0f, 4.5f),
                                SegmentDistance(x, y, kMid + 30.0f, 127.0f, kMid + 30.0f, 140.0f) - 1.8f);
            },
            {0.55f, 0.8f, 1.0f}, 0.9f);
    }
    if (e.thinking)
        for (int i = 0; i < 3; ++i)
            c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, 200.0f + i * 9.0f, 70.0f - i * 16.0f, 4.0f + i * 2.5f); },
                            kFoam, 0.9f);
}

bool PaintPerson(const Person& p, const Expression& e, const std::string& path)
{
    Canvas c(kPortrait, kPortrait);
    PaintBackdrop(c, p.backTop, p.backBottom);
    PaintHead(c, p);
    PaintEyes(c, p, e);
    PaintBrows(c, p, e);
    if (p.beard)
        PaintBeard(c, p, e);
    else
        PaintMouth(c, e, 162.0f);
    PaintHair(c, p);
    if (p.tricorne)
        PaintTricorne(c);
    else
        PaintCap(c);
    PaintExtras(c, e);
    return c.Write(path);
}

// The messenger pigeon in profile, facing right, its beak open as it speaks.
bool PaintPigeon(const std::string& path)
{
    Canvas c(kPortrait, kPortrait);
    PaintBackdrop(c, {0.42f, 0.62f, 0.85f}, {0.78f, 0.86f, 0.95f});
    const Rgb grey{0.56f, 0.58f, 0.64f}, darkGrey{0.36f, 0.38f, 0.45f};
    // Body and wing.
    c.PaintDistance([&](float x, float y) { return std::max(EllipseDistance(x, y, 112.0f, 238.0f, 96.0f, 74.0f), InsideBackdrop(x, y)); },
                    grey);
    c.PaintDistance([&](float x, float y) { return std::max(EllipseDistance(x, y, 84.0f, 236.0f, 64.0f, 40.0f), InsideBackdrop(x, y)); },
                    darkGrey);
    for (const float bar : {214.0f, 232.0f})
        c.PaintDistance([&](float x, float y) { return std::max(std::fabs(y - bar - (x - 84.0f) * 0.25f) - 3.0f, EllipseDistance(x, y, 84.0f, 236.0f, 60.0f, 36.0f)); },
                        {0.18f, 0.18f, 0.24f});
    // The neck's sheen, green into purple.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float d = EllipseDistance(x + 0.5f, y + 0.5f, 132.0f, 160.0f, 48.0f, 46.0f);
            const float a = Coverage(d);
            if (a > 0.0f)
                c.Over(x, y, Mix({0.25f, 0.6f, 0.45f}, {0.5f, 0.3f, 0.6f}, Clamp01((x - 96.0f) / 80.0f)), a);
        }
    // Head, eye, beak.
    c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, 146.0f, 104.0f, 46.0f); }, Mix(grey, darkGrey, 0.35f));
    c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, 160.0f, 94.0f, 11.0f); }, {0.95f, 0.55f, 0.15f});
    c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, 161.0f, 94.0f, 5.5f); }, kInk);
    c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, 159.0f, 92.0f, 1.8f); }, {1.0f, 1.0f, 1.0f});
    const std::vector<float> upper{184.0f, 102.0f, 222.0f, 110.0f, 186.0f, 116.0f};
    const std::vector<float> lower{184.0f, 120.0f, 214.0f, 132.0f, 182.0f, 128.0f};
    c.PaintInside([&](float x, float y) { return InsidePolygon(upper, x, y); }, {0.2f, 0.17f, 0.17f});
    c.PaintInside([&](float x, float y) { return InsidePolygon(lower, x, y); }, {0.2f, 0.17f, 0.17f});
    c.PaintDistance([&](float x, float y) { return EllipseDistance(x, y, 186.0f, 104.0f, 7.0f, 5.0f); }, {0.92f, 0.9f, 0.86f});
    // A message tube on a string round its neck.
    c.PaintDistance([&](float x, float y) { return SegmentDistance(x, y, 104.0f, 150.0f, 168.0f, 196.0f) - 1.2f; }, {0.5f, 0.35f, 0.2f});
    c.PaintDistance([&](float x, float y) { return RoundedBoxDistance(x, y, 150.0f, 200.0f, 8.0f, 15.0f, 4.0f); }, kBrass);
    return c.Write(path);
}

bool Portraits(const std::string& dir)
{
    const Person captain{{0.93f, 0.76f, 0.62f}, {0.8f, 0.6f, 0.48f}, {0.45f, 0.2f, 0.1f}, {0.1f, 0.16f, 0.32f},
                         kGold,                  {0.2f, 0.55f, 0.6f},  {0.55f, 0.72f, 0.9f}, {0.92f, 0.8f, 0.68f},
                         false,                  true};
    struct Emote {
        const char* name;
        Expression e;
    };
    Expression angry;
    angry.browTilt = 1.0f, angry.eyeOpen = 0.75f, angry.mouthCurve = -0.8f, angry.mouthOpen = 0.25f;
    Expression happy;
    happy.smilingEyes = true, happy.mouthCurve = 1.0f, happy.mouthOpen = 0.45f, happy.blush = true, happy.browLift = 3.0f;
    Expression sad1;
    sad1.browTilt = -0.9f, sad1.lookY = 1.0f, sad1.mouthCurve = -0.7f;
    Expression sad2 = sad1;
    sad2.tear = true, sad2.eyeOpen = 0.8f, sad2.mouthOpen = 0.15f, sad2.mouthCurve = -0.9f;
    Expression speak1;
    speak1.mouthOpen = 0.35f, speak1.mouthCurve = 0.2f;
    Expression speak2;
    speak2.mouthOpen = 0.7f, speak2.mouthCurve = 0.3f, speak2.browLift = 2.0f;
    Expression speak3;
    speak3.mouthOpen = 0.5f, speak3.mouthWidth = 14.0f, speak3.browLift = 5.0f, speak3.browTilt = -0.3f, speak3.lookX = 0.6f;
    Expression surprised;
    surprised.eyeOpen = 1.35f, surprised.browLift = 9.0f, surprised.roundMouth = true;
    Expression think;
    think.lookX = -0.8f, think.lookY = -1.0f, think.browTilt = 0.3f, think.mouthCurve = -0.2f, think.mouthShift = 6.0f,
    think.mouthWidth = 11.0f, think.thinking = true;
    Expression unamused;
    unamused.flatLids = true, unamused.browTilt = 0.15f, unamused.mouthCurve = -0.15f, unamused.mouthWidth = 13.0f,
    unamused.mouthShift = -5.0f, unamused.lookX = 0.7f;
    const Emote emotes[] = {{"Angry_1", angry},   {"Happy_1", happy},   {"Sad_1", sad1},
                            {"Sad_2", sad2},      {"Speak_1", speak1},  {"Speak_2", speak2},
                            {"Speak_3", speak3},  {"Surprised_1", surprised}, {"Think_1", think},
                            {"Unamused_1", unamused}};
    bool ok = true;
    for (const Emote& m : emotes)
        ok = ok && PaintPerson(captain, m.e, dir + "/UI_Portrait_" + m.name + ".png");

    const Person toven{{0.88f, 0.7f, 0.58f}, {0.74f, 0.55f, 0.45f}, {0.9f, 0.9f, 0.92f}, {0.22f, 0.18f, 0.14f},
                       kBrass,                {0.35f, 0.42f, 0.55f}, {0.95f, 0.7f, 0.45f}, {0.98f, 0.86f, 0.7f},
                       true,                  false};
    Expression tovenSpeaks;
    tovenSpeaks.mouthOpen = 0.45f, tovenSpeaks.browTilt = -0.2f, tovenSpeaks.eyeOpen = 0.85f;
    ok = ok && PaintPerson(toven, tovenSpeaks, dir + "/UI_Portrait_Toven_Speak_1.png");
    return ok && PaintPigeon(dir + "/UI_Portrait_Pigeon_Speak_1.png");
}

// ---- the narrative box, quest log and tool tips --------------------------------------------------

bool NarrativeFrame(const std::string& dir)
{
    Canvas c(kPortrait, kPortrait);
    c.PaintDistance(
        [](float x, float y) { return std::fabs(RoundedBoxDistance(x, y, kMid, kMid, kMid - 8.0f, kMid - 8.0f, 28.0f)) - 7.0f; },
        kBrass);
    c.PaintDistance(
        [](float x, float y) { return std::fabs(RoundedBoxDistance(x, y, kMid, kMid, kMid - 8.0f, kMid - 8.0f, 28.0f)) - 2.0f; },
        kGold);
    for (const float cx : {24.0f, 232.0f})
        for (const float cy : {24.0f, 232.0f})
            c.PaintDistance([=](float x, float y) { return CircleDistance(x, y, cx, cy, 6.0f); }, kGold);
    return c.Write(dir + "/UI_NarrativeFrame.png");
}

bool NarrativePanel(const std::string& dir)
{
    Canvas c(512, 160);
    PaintPanel(c, 4.0f, 4.0f, 504.0f, 152.0f, 18.0f, {0.08f, 0.15f, 0.26f}, kDeepNavy, kBrass, 3.0f, 0.85f);
    return c.Write(dir + "/UI_NarrativePanel.png");
}

bool QuestLogPictures(Font& font, const std::string& dir)
{
    Canvas panel(384, 112);
    PaintPanel(panel, 4.0f, 14.0f, 376.0f, 94.0f, 14.0f, {0.08f, 0.15f, 0.26f}, kDeepNavy, kBrass, 3.0f, 0.85f);
    PaintPanel(panel, 140.0f, 2.0f, 104.0f, 26.0f, 9.0f, {0.86f, 0.7f, 0.38f}, {0.62f, 0.46f, 0.22f}, kGold, 2.0f);
    PaintHaloWords(panel, font, "QUEST", 18, 192.0f, 22.0f, kDeepNavy, kGold, 3.0f);
    bool ok = panel.Write(dir + "/UI_QuestPanel.png");

    const struct {
        const char* file;
        const char* words;
    } quests[] = {{"UI_Quest_FindBuoy.png", "Find the drifting buoy"},
                  {"UI_Quest_TowHome.png", "Tow the buoy home"},
                  {"UI_Quest_RowBuoy.png", "Row to the red buoy"},
                  {"UI_Quest_SinkTargets.png", "Sink the two targets"},
                  {"UI_Quest_BlockGun.png", "Shield the ship"},
                  {"UI_Quest_ScanMines.png", "Scan for hidden mines"},
                  {"UI_Quest_FireOut.png", "Put out the fire"},
                  {"UI_Quest_BackToHelm.png", "Back to the helm"},
                  {"UI_Quest_RaceStart.png", "Sail to the start line"},
                  {"UI_Quest_WinRace.png", "Pass the five gates"},
                  {"UI_Quest_Canyon.png", "Run the canyon"},
                  {"UI_Quest_Harvest.png", "Hold the three buoys"},
                  {"UI_Quest_SinkFortress.png", "Sink the iron fortress"},
                  {"UI_Quest_Raiders.png", "Sink the raiders"}};
    for (const auto& q : quests) {
        Canvas c(320, 64);
        const int size = FittingSize(font, q.words, 300.0f, 30);
        PaintHaloWords(c, font, q.words, size, 160.0f, 32.0f + size * 0.36f, kFoam, kDeepNavy);
        ok = ok && c.Write(dir + "/" + q.file);
    }

    Canvas tick(64, 64);
    const std::vector<float> tickLine{12.0f, 34.0f, 26.0f, 48.0f, 54.0f, 14.0f};
    tick.PaintDistance([&](float x, float y) { return PolylineDistance(tickLine, x, y) - 8.0f; }, kDeepNavy, 0.9f);
    tick.PaintDistance([&](float x, float y) { return PolylineDistance(tickLine, x, y) - 5.0f; }, {0.3f, 0.9f, 0.35f});
    ok = ok && tick.Write(dir + "/UI_QuestTick.png");

    Canvas cross(64, 64);
    auto x2 = [](float x, float y) {
        return std::min(SegmentDistance(x, y, 14.0f, 14.0f, 50.0f, 50.0f), SegmentDistance(x, y, 50.0f, 14.0f, 14.0f, 50.0f));
    };
    cross.PaintDistance([&](float x, float y) { return x2(x, y) - 8.0f; }, kDeepNavy, 0.9f);
    cross.PaintDistance([&](float x, float y) { return x2(x, y) - 5.0f; }, {0.95f, 0.25f, 0.2f});
    return ok && cross.Write(dir + "/UI_QuestCross.png");
}

// The quest marker: a gold pin with a dark rim.
void PaintPin(Canvas& c, float cx, float cy, float r)
{
    auto pin = [=](float x, float y) {
        const std::vector<float> tip{cx - r * 0.8f, cy + r * 0.35f, cx + r * 0.8f, cy + r * 0.35f, cx, cy + r * 2.0f};
        return InsidePolygon(tip, x, y) ? -1.0f : CircleDistance(x, y, cx, cy, r);
    };
    c.PaintDistance([&](float x, float y) { return pin(x, y) - 2.5f; }, kDeepNavy, 0.9f);
    c.PaintInside([&](float x, float y) { return pin(x, y) < 0.0f; }, kGold);
    c.PaintDistance([&](float x, float y) { return CircleDistance(x, y, cx, cy, r * 0.42f); }, {0.85f, 0.25f, 0.12f});
}

// The edge arrow, pointing down.
void PaintArrow(Canvas& c, float cx, float cy, float s)
{
    const std::vector<float> arrow{cx - s * 0.35f, cy - s, cx + s * 0.35f, cy - s,          cx + s * 0.35f, cy,
                                   cx + s * 0.8f,  cy,     cx,             cy + s * 0.95f,  cx - s * 0.8f,  cy,
                                   cx - s * 0.35f, cy};
    c.PaintDistance([&](float x, float y) { return InsidePolygon(arrow, x, y) ? -1.0f : PolylineDistance(arrow, x, y) - 2.5f; },
                    kDeepNavy, 0.9f);
    c.PaintInside([&](float x, float y) { return InsidePolygon(arrow, x, y); }, kGold);
}

bool MarkerPictures(const std::string& dir)
{
    // The pin stands on the picture's middle, so that the picture placed over a target points at it.
    Canvas marker(64, 128);
    PaintPin(marker, 32.0f, 28.0f, 18.0f);
    Canvas arrow(64, 64);
    PaintArrow(arrow, 32.0f, 32.0f, 26.0f);
    return marker.Write(dir + "/UI_QuestMarker.png") && arrow.Write(dir + "/UI_QuestArrow.png");
}

// A tool-tip board of 640 x 360: a framed panel, its title on a gold plank.
Canvas ToolTipBoard(Font& font, const std::string& title)
{
    Canvas c(640, 360);
    PaintPanel(c, 6.0f, 6.0f, 628.0f, 348.0f, 26.0f, {0.1f, 0.19f, 0.32f}, kDeepNavy, kBrass, 5.0f, 0.94f);
    if (!title.empty()) {
        PaintPanel(c, 170.0f, 20.0f, 300.0f, 50.0f, 14.0f, {0.88f, 0.72f, 0.4f}, {0.62f, 0.46f, 0.22f}, kGold, 2.5f);
        const int size = FittingSize(font, title, 270.0f, 32, 2.0f);
        PaintHaloWords(c, font, title, size, 320.0f, 45.0f + size * 0.36f, kDeepNavy, kGold, 2.0f);
    }
    return c;
}

bool ToolTipPictures(Font& font, const std::string& dir)
{
    bool ok = ToolTipBoard(font, "").Write(dir + "/UI_ToolTipFrame.png");

    Canvas tip = ToolTipBoard(font, "Quest marker");
    // On the left a pin over a small buoy, on the right the arrow at a screen's edge.
    tip.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 150.0f, 170.0f, 100.0f, 62.0f, 10.0f); },
                      {0.2f, 0.4f, 0.58f}, 0.9f);
    tip.PaintDistance([](float x, float y) { return EllipseDistance(x, y, 150.0f, 200.0f, 16.0f, 10.0f); }, {0.85f, 0.15f, 0.1f});
    PaintPin(tip, 150.0f, 140.0f, 18.0f);
    tip.PaintDistance([](float x, float y) { return RoundedBoxDistance(x, y, 490.0f, 170.0f, 100.0f, 62.0f, 10.0f); },
                      {0.2f, 0.4f, 0.58f}, 0.9f);
    tip.PaintDistance([](float x, float y) { return std::fabs(RoundedBoxDistance(x, y, 490.0f, 170.0f, 100.0f, 62.0f, 10.0f)) - 1.5f; },
                      kFoam, 0.8f);
    {
        // The arrow near the right edge of the little screen, turned to point right.
        Canvas arrow(64, 64);
        PaintArrow(arrow, 32.0f, 32.0f, 22.0f);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float* p = &arrow.px[(static_cast<size_t>(x) * 64 + y) * 4];
                tip.Over(536 + x, 138 + y, {p[0], p[1], p[2]}, p[3]);
            }
    }
    const std::vector<std::string> lines{"The gold pin marks your quest, with its distance.",
                                         "Off screen, an arrow at the edge points the way."};
    int size = 22;
    for (const std::string& line : lines)
        size = std::min(size, FittingSize(font, line, 580.0f, size));
    for (size_t i = 0; i < lines.size(); ++i)
        PaintHaloWords(tip, font, lines[i], size, 320.0f, 282.0f + 34.0f * i, kFoam, kDeepNavy);
    ok = ok && tip.Write(dir + "/ToolTip_QuestMarker.png");

    // The stations' tips: a title and the keyboard's and pads' keys, one line each.
    const struct {
        const char* file;
        const char* title;
        std::vector<std::string> lines;
    } stations[] = {
        {"ToolTip_Helm.png", "The helm",
         {"Up arrow or Enter rows; Left and Right steer.", "A pad: hold A to row, the left stick steers.",
          "Everyone starts at the helm."}},
        {"ToolTip_Stations.png", "Moving between stations",
         {"E walks to the next station, Q to the one before:", "helm, cannons, shield, lookout, and round again.",
          "A pad: the shoulder buttons, or the right stick."}},
        {"ToolTip_Cannons.png", "The cannons",
         {"Space fires a volley; hold it to charge a chain.", "The arrows aim; F bow guns, G missile, H orb.",
          "A pad: A fires, the left stick aims."}},
        {"ToolTip_Shield.png", "The shield",
         {"Hold Space to raise your shield plate.", "The arrows turn it toward the shots.",
          "A pad: hold A, the left stick turns it."}},
        {"ToolTip_Scanner.png", "The lookout",
         {"Space sends out a scan: hidden mines show.", "The arrows turn the view; the lookout also",
          "works the power. A pad: A scans."}},
        {"ToolTip_Fire.png", "Fire on deck",
         {"Hits set the deck alight, and fires spread.", "Stand in the burning station and press O.",
          "A pad: press B."}},
    };
    for (const auto& st : stations) {
        Canvas board = ToolTipBoard(font, st.title);
        int lineSize = 24;
        for (const std::string& line : st.lines)
            lineSize = std::min(lineSize, FittingSize(font, line, 580.0f, lineSize));
        for (size_t i = 0; i < st.lines.size(); ++i)
            PaintHaloWords(board, font, st.lines[i], lineSize, 320.0f, 150.0f + 52.0f * i, kFoam, kDeepNavy);
        ok = ok && board.Write(dir + "/" + st.file);
    }

    Canvas prompt(512, 64);
    PaintPanel(prompt, 4.0f, 6.0f, 504.0f, 52.0f, 16.0f, {0.1f, 0.2f, 0.32f}, kNavy, kGold, 3.0f, 0.92f);
    PaintHaloWords(prompt, font, "Press Enter or A to go on", 26, 256.0f, 32.0f + 26 * 0.36f, kGold, kDeepNavy, 1.0f);
    return ok && prompt.Write(dir + "/UI_ToolTipPrompt.png");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: storygen FONT.ttf OUTDIR\n");
        return 2;
    }
    Font font(argv[1]);
    if (!font.Ok() || font.Width("A", 32) <= 0.0f) {
        std::fprintf(stderr, "storygen: cannot use the font %s\n", argv[1]);
        return 1;
    }
    const std::string dir = argv[2];
    const bool ok = Portraits(dir) && NarrativeFrame(dir) && NarrativePanel(dir) && QuestLogPictures(font, dir) &&
                    MarkerPictures(dir) && ToolTipPictures(font, dir);
    return ok ? 0 : 1;
}
