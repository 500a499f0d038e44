// seagen: draws the sea's textures and the sky's faces, all tileable where they repeat.
//
//   seagen OUTDIR
//
// Writes into OUTDIR (uncompressed TGA, rows from the top):
//   WaterNormal1.tga, WaterNormal2.tga  64 x 64 normal maps of two ripple fields (x right, y down
//                                       the image, z out; 128 is flat), for the two normal layers
//   WaterFoam.tga                       256 x 256 foam: a white tone, patches of streaks and bubbles
//                                       in alpha, with structure at every size (see Foam)
//   WaterDiffuse.tga                    32 x 32 near-white tint that breaks up the sea's colour
//   Sky_px.tga ... Sky_nz.tga           32 x 32 faces of the sky cube (+X, -X, +Y, -Y, +Z, -Z, as
//                                       a cube map reads them): a blue vault paling to a hazy
//                                       horizon, a soft sun, and a sea-blue lower half
// tools/make_sea_assets.sh turns the faces into SkyCube.dds with ddswrite and copies the rest.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kTau = 6.283185307179586;

struct Image {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;  // RGB or RGBA, top row first

    Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<size_t>(w * h * c), 0) {}
    uint8_t* At(int x, int y) { return &pixels[static_cast<size_t>((y * width + x) * channels)]; }
};

uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

// Uncompressed true-colour TGA, top-left origin; false when the file cannot be written.
bool WriteTga(const std::string& path, const Image& image)
{
    std::vector<uint8_t> file(18, 0);
    file[2] = 2;  // uncompressed true colour
    file[12] = static_cast<uint8_t>(image.width & 0xFF);
    file[13] = static_cast<uint8_t>(image.width >> 8);
    file[14] = static_cast<uint8_t>(image.height & 0xFF);
    file[15] = static_cast<uint8_t>(image.height >> 8);
    file[16] = static_cast<uint8_t>(image.channels * 8);
    file[17] = static_cast<uint8_t>((image.channels == 4 ? 8 : 0) | 0x20);  // alpha bits, top-left
    for (size_t i = 0; i < image.pixels.size(); i += static_cast<size_t>(image.channels)) {
        file.push_back(image.pixels[i + 2]);  // B G R (A)
        file.push_back(image.pixels[i + 1]);
        file.push_back(image.pixels[i]);
        if (image.channels == 4)
            file.push_back(image.pixels[i + 3]);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "seagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A height field of sine waves with whole numbers of periods across the tile, so it repeats.
struct Wave {
    int kx;
    int ky;
    double amplitude;
    double phase;
};

// Normal map of the field h(u, v) = sum a sin(2 pi (kx u + ky v) + phase) over a tile, u and v in
// 0..1 across it, with the slope scaled so that the steepest ripples lean about 45 degrees.
Image NormalMap(int size, const std::vector<Wave>& waves, double strength)
{
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size;
            const double v = (y + 0.5) / size;
            double du = 0.0;
            double dv = 0.0;
            for (const Wave& w : waves) {
                const double c = std::cos(kTau * (w.kx * u + w.ky * v) + w.phase) * w.amplitude * kTau;
                du += c * w.kx;
                dv += c * w.ky;
            }
            double nx = -du * strength;
            double ny = -dv * strength;
            double nz = 1.0;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= len;
            ny /= len;
            nz /= len;
            uint8_t* p = image.At(x, y);
            p[0] = Byte(nx * 0.5 + 0.5);
            p[1] = Byte(ny * 0.5 + 0.5);
            p[2] = Byte(nz * 0.5 + 0.5);
        }
    return image;
}

// Tileable value noise from a small lattice, smoothly interpolated.
double LatticeValue(int x, int y, int period, uint32_t seed)
{
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFu) / 65535.0;
}

double Noise(double u, double v, int period, uint32_t seed)
{
    const double x = u * period;
    const double y = v * period;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    const double sx = fx * fx * (3.0 - 2.0 * fx);
    const double sy = fy * fy * (3.0 - 2.0 * fy);
    const double a = LatticeValue(x0, y0, period, seed);
    const double b = LatticeValue(x0 + 1, y0, period, seed);
    const double c = LatticeValue(x0, y0 + 1, period, seed);
    const double d = LatticeValue(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Fractal(double u, double v, uint32_t seed)
{
    return 0.5 * Noise(u, v, 4, seed) + 0.3 * Noise(u, v, 8, seed + 1) + 0.2 * Noise(u, v, 16, seed + 2);
}

// Distance from (u, v) to the nearest of the jittered points of a period x period grid, wrapped so
// that it tiles; in cells.
double Cells(double u, double v, int period, uint32_t seed)
{
    const double x = u * period;
    const double y = v * period;
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    double best = 4.0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx;
            const int gy = cy + dy;
            const double px = gx + LatticeValue(gx, gy, period, seed);
            const double py = gy + LatticeValue(gx, gy, period, seed + 101);
            best = std::min(best, std::hypot(x - px, y - py));
        }
    return best;
}

// Foam that shows no tile: the sea samples it twice (the bubbles at FoamScale, and again at the
// much larger FoamMaskScale to break them into patches), so its alpha holds structure at every
// size. Broad patches (noise of periods 3, 5 and 7, of many sizes, none repeating inside the tile)
// hold the streaks of the middle sizes (periods 12 to 48) and the ring-shaped bubbles of the small
// ones. Sampled small, the patches are the foam's grain; sampled large, as the mask, they leave the
// foam on some crests of the waves and not on others, which breaks up the crests' regular rows.
Image Foam(int size)
{
    Image image(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size;
            const double v = (y + 0.5) / size;
            const double broad = 0.36 * Noise(u, v, 3, 31) + 0.34 * Noise(u, v, 5, 32) + 0.3 * Noise(u, v, 7, 33);
            const double patches = std::clamp((broad - 0.4) * 3.5, 0.0, 1.0);
            const double n = 0.5 * Noise(u, v, 12, 7) + 0.3 * Noise(u, v, 24, 8) + 0.2 * Noise(u, v, 48, 9);
            const double streaks = std::clamp(1.0 - std::fabs(n - 0.5) * 3.5, 0.0, 1.0);
            const double cell = Cells(u, v, 40, 17);
            const double bubbles = std::clamp(1.0 - std::fabs(cell - 0.38) * 5.0, 0.0, 1.0);
            const double lace = std::max(streaks * 0.9, bubbles * (0.4 + 0.6 * streaks));
            const double alpha = std::clamp(patches * (0.35 + 0.85 * lace) - 0.05, 0.0, 1.0);
            uint8_t* p = image.At(x, y);
            p[0] = Byte(0.92 + 0.06 * n);
            p[1] = Byte(0.95 + 0.04 * n);
            p[2] = Byte(1.0);
            p[3] = Byte(alpha);
        }
    return image;
}

Image Diffuse(int size)
{
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double n = Fractal((x + 0.5) / size, (y + 0.5) / size, 21);
            uint8_t* p = image.At(x, y);
            p[0] = Byte(0.86 + 0.14 * n);
            p[1] = Byte(0.90 + 0.10 * n);
            p[2] = Byte(0.94 + 0.06 * n);
        }
    return image;
}

struct Rgb {
    double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The sky's colour in a unit direction of the left-handed world (+Y up).
Rgb SkyColour(double x, double y, double z)
{
    const Rgb zenith{0.16, 0.36, 0.72};
    const Rgb horizon{0.72, 0.82, 0.92};
    const Rgb sea{0.14, 0.29, 0.42};
    Rgb c;
    if (y >= 0.0)
        c = Mix(horizon, zenith, std::pow(y, 0.6));
    else
        c = Mix(horizon, sea, std::min(1.0, std::pow(-y, 0.35) * 1.1));
    // A soft sun up and ahead to the right.
    const double sx = 0.45, sy = 0.42, sz = 0.79;
    const double len = std::sqrt(sx * sx + sy * sy + sz * sz);
    const double d = std::max(0.0, (x * sx + y * sy + z * sz) / len);
    const double glow = std::pow(d, 64.0) * 0.9 + std::pow(d, 8.0) * 0.15;
    return {std::min(1.0, c.r + glow), std::min(1.0, c.g + glow * 0.95), std::min(1.0, c.b + glow * 0.8)};
}

// Face f (+X, -X, +Y, -Y, +Z, -Z) of the sky cube; texel (s, t) reads the direction a cube map
// gives it, t = 0 being the top row.
Image SkyFace(int face, int size)
{
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double sc = 2.0 * (x + 0.5) / size - 1.0;
            const double tc = 2.0 * (y + 0.5) / size - 1.0;
            std::array<double, 3> d{};
            switch (face) {
            case 0: d = {1.0, -tc, -sc}; break;
            case 1: d = {-1.0, -tc, sc}; break;
            case 2: d = {sc, 1.0, tc}; break;
            case 3: d = {sc, -1.0, -tc}; break;
            case 4: d = {sc, -tc, 1.0}; break;
            default: d = {-sc, -tc, -1.0}; break;
            }
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const Rgb c = SkyColour(d[0] / len, d[1] / len, d[2] / len);
            uint8_t* p = image.At(x, y);
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
        }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seagen OUTDIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;
    ok &= WriteTga(dir + "WaterNormal1.tga",
                   NormalMap(64, {{1, 0, 0.040, 0.3}, {0, 1, 0.035, 1.9}, {2, 1, 0.022, 4.1}, {1, -2, 0.018, 2.2},
                                  {3, 2, 0.010, 0.7}, {-2, 3, 0.008, 5.3}, {4, -1, 0.006, 3.6}},
                             1.6));
    ok &= WriteTga(dir + "WaterNormal2.tga",
                   NormalMap(64, {{2, 1, 0.020, 1.1}, {-1, 2, 0.020, 2.8}, {3, -2, 0.012, 0.4}, {4, 3, 0.008, 5.9},
                                  {-3, 5, 0.006, 1.5}, {6, 1, 0.005, 4.4}, {1, 6, 0.004, 3.0}},
                             2.4));
    ok &= WriteTga(dir + "WaterFoam.tga", Foam(256));
    ok &= WriteTga(dir + "WaterDiffuse.tga", Diffuse(32));
    const char* faces[6] = {"Sky_px", "Sky_nx", "Sky_py", "Sky_ny", "Sky_pz", "Sky_nz"};
    for (int f = 0; f < 6; ++f)
        ok &= WriteTga(dir + faces[f] + ".tga", SkyFace(f, 32));
    return ok ? 0 : 1;
}
