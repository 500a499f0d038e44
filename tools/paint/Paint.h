#pragma once
// The painting kit of the texture generators (tools/screengen, tools/storygen): straight-alpha
// RGBA canvases written as PNG, coverage masks with blur and dilation, shapes given by signed
// distances or inside tests, and text in a TrueType font rasterised into masks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/FontFace.h"
#include "engine/platform/ImageWrite.h"

namespace paint {

constexpr float kPi = 3.14159265f;

struct Rgb {
    float r, g, b;
};

inline Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Anti-aliased coverage of a shape from the signed distance (pixels) of a pixel centre.
inline float Coverage(float distance) { return Clamp01(0.5f - distance); }

// A single-channel mask of coverages 0..1.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> v;
    Mask(int w, int h) : width(w), height(h), v(static_cast<size_t>(w) * h, 0.0f) {}
    float& at(int x, int y) { return v[static_cast<size_t>(y) * width + x]; }
    float get(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0.0f;
        return v[static_cast<size_t>(y) * width + x];
    }
};

// Straight-alpha RGBA pixels 0..1, rows from the top.
struct Canvas {
    int width = 0, height = 0;
    std::vector<float> px;
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h * 4, 0.0f) {}

    // Every pixel from a function of its centre.
    void Fill(const std::function<Rgb(float, float)>& colour)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb c = colour(x + 0.5f, y + 0.5f);
                float* p = &px[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1.0f;
            }
    }
    // Paints colour over the pixel with coverage a ("over", straight alpha).
    void Over(int x, int y, Rgb c, float a)
    {
        if (a <= 0.0f || x < 0 || y < 0 || x >= width || y >= height)
            return;
        float* p = &px[(static_cast<size_t>(y) * width + x) * 4];
        const float outA = a + p[3] * (1.0f - a);
        if (outA <= 0.0f)
            return;
        const float keep = p[3] * (1.0f - a);
        p[0] = (c.r * a + p[0] * keep) / outA;
        p[1] = (c.g * a + p[1] * keep) / outA;
        p[2] = (c.b * a + p[2] * keep) / outA;
        p[3] = outA;
    }
    void Paint(const Mask& m, Rgb c, float alpha = 1.0f, int dx = 0, int dy = 0)
    {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                Over(x + dx, y + dy, c, m.get(x, y) * alpha);
    }
    // A shape given by its signed distance at a pixel centre.
    void PaintDistance(const std::function<float(float, float)>& distance, Rgb c, float alpha = 1.0f)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Over(x, y, c, Coverage(distance(x + 0.5f, y + 0.5f)) * alpha);
    }
    // A shape given by an inside test, 4 x 4 samples a pixel.
    void PaintInside(const std::function<bool(float, float)>& inside, Rgb c, float alpha = 1.0f)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
                Over(x, y, c, alpha * static_cast<float>(hits) / 16.0f);
            }
    }

    bool Write(const std::string& path) const
    {
        std::vector<uint8_t> bytes(px.size());
        for (size_t i = 0; i < px.size(); ++i)
            bytes[i] = static_cast<uint8_t>(std::lround(Clamp01(px[i]) * 255.0f));
        return WritePngFile(path, width, height, bytes.data());
    }
};

// The largest coverage within radius pixels (a rounder, thicker copy of the shapes).
inline Mask Dilate(const Mask& m, int radius)
{
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float best = 0.0f;
            for (int oy = -radius; oy <= radius; ++oy)
                for (int ox = -radius; ox <= radius; ++ox)
                    if (ox * ox + oy * oy <= radius * radius)
                        best = std::max(best, m.get(x + ox, y + oy));
            out.at(x, y) = best;
        }
    return out;
}

// Three box blurs of the given radius, across then down: close to a Gaussian.
inline Mask Blur(Mask m, int radius)
{
    for (int pass = 0; pass < 3; ++pass) {
        Mask across(m.width, m.height);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                float sum = 0.0f;
                for (int o = -radius; o <= radius; ++o)
                    sum += m.get(x + o, y);
                across.at(x, y) = sum / static_cast<float>(2 * radius + 1);
            }
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                float sum = 0.0f;
                for (int o = -radius; o <= radius; ++o)
                    sum += across.get(x, y + o);
                m.at(x, y) = sum / static_cast<float>(2 * radius + 1);
            }
    }
    return m;
}

// Text in the game's font, rendered at a pixel size into masks.
class Font {
public:
    explicit Font(const std::string& path) : m_path(path), m_library(StartFontLibrary()) {}
    ~Font() { StopFontLibrary(m_library); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool Ok() const { return m_library != nullptr; }

    // The text's pen advance in pixels at that size, letter spacing added between characters.
    float Width(const std::string& text, int size, float spacing = 0.0f) { return Draw(nullptr, text, size, 0, 0, spacing); }

    // Draws the text with its baseline at y, starting at x; the pen's advance in pixels (-1 when
    // the font cannot be used at that size).
    float Draw(Mask* mask, const std::string& text, int size, float x, float y, float spacing = 0.0f)
    {
        FontFaceHandle* face = nullptr;
        if (OpenFontFace(m_library, m_path, 0, static_cast<long>(size) * 64, 72, 72, face) != FontOpenResult::Opened)
            return -1.0f;
        const bool kerning = FontFaceHasKerning(face);
        float pen = 0.0f;
        std::vector<uint8_t> coverage;
        for (size_t i = 0; i < text.size(); ++i) {
            const uint32_t code = static_cast<unsigned char>(text[i]);
            long kern = 0;
            if (i > 0 && kerning && FontFaceKerning(face, static_cast<unsigned char>(text[i - 1]), code, kern))
                pen += static_cast<float>(kern) / 64.0f;
            FontGlyphMetrics g;
            if (RenderFontGlyph(face, code, g) != FontGlyphResult::Rendered)
                continue;
            if (mask && RenderedGlyphCoverage(face, coverage)) {
                const int left = static_cast<int>(std::lround(x + pen)) + g.bearingX;
                const int top = static_cast<int>(std::lround(y)) - g.bearingY;
                for (uint32_t row = 0; row < g.rows; ++row)
                    for (uint32_t col = 0; col < g.width; ++col) {
                        const int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
                        if (px >= 0 && py >= 0 && px < mask->width && py < mask->height)
                            mask->at(px, py) = std::max(mask->at(px, py), coverage[row * g.width + col] / 255.0f);
                    }
            }
            pen += static_cast<float>(g.advanceX) / 64.0f + (i + 1 < text.size() ? spacing : 0.0f);
        }
        CloseFontFace(face);
        return pen;
    }

    // Draws the text centred on x.
    void DrawCentred(Mask& mask, const std::string& text, int size, float x, float y, float spacing = 0.0f)
    {
        Draw(&mask, text, size, x - Width(text, size, spacing) * 0.5f, y, spacing);
    }

private:
    std::string m_path;
    FontLibraryHandle* m_library = nullptr;
};

inline float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Even-odd test against a closed polygon of (x, y) pairs.
inline bool InsidePolygon(const std::vector<float>& xy, float px, float py)
{
    bool inside = false;
    const size_t n = xy.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}


inline Mask Union(const Mask& a, const Mask& b)
{
    Mask out(a.width, a.height);
    for (size_t i = 0; i < out.v.size(); ++i)
        out.v[i] = std::max(a.v[i], b.v[i]);
    return out;
}

// Signed distance to a rectangle of half sizes (hw, hh) centred at (cx, cy), corners rounded by r.
inline float RoundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r)
{
    const float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The largest size up to maxSize at which the text fits in width pixels.
inline int FittingSize(Font& font, const std::string& text, float width, int maxSize, float spacing = 0.0f)
{
    int size = maxSize;
    while (size > 8 && font.Width(text, size, spacing) > width)
        --size;
    return size;
}

// Signed distance to a circle of radius r centred at (cx, cy).
inline float CircleDistance(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

// A rounded plank over the box (x, y, w, h): a fill shading from top to bottom inside a rim.
inline void PaintPanel(Canvas& c, float x, float y, float w, float h, float radius, Rgb top, Rgb bottom, Rgb rim, float rimWidth,
                       float alpha = 1.0f)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    for (int py = 0; py < c.height; ++py)
        for (int px = 0; px < c.width; ++px) {
            const float d = RoundedBoxDistance(px + 0.5f, py + 0.5f, cx, cy, w * 0.5f, h * 0.5f, radius);
            const float outer = Coverage(d);
            if (outer <= 0.0f)
                continue;
            const float inner = Coverage(d + rimWidth);
            const Rgb fill = Mix(top, bottom, Clamp01((py + 0.5f - y) / h));
            c.Over(px, py, Mix(rim, fill, inner), outer * alpha);
        }
}

}  // namespace paint
