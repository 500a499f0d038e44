// cursorgen: draws the GUI's default cursor, a white arrow with a black rim on a clear
// 34 x 34 image whose tip is the top-left pixel, the cursor's hot spot: the GUI puts the image's
// top-left corner on the mouse point. Writes an RGBA
// PNG (uncompressed deflate blocks; the file is small).
//
//   cursorgen OUT.png
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 34;
constexpr int kTip = 0;

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Chunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data)
{
    Put32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, Crc32(body.data(), body.size()));
}

// An RGBA8 PNG: each row with filter 0, wrapped in a zlib stream of stored blocks.
std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + static_cast<ptrdiff_t>(y) * w * 4,
                   rgba.begin() + static_cast<ptrdiff_t>(y + 1) * w * 4);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(pos), raw.begin() + static_cast<ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(w));
    Put32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

// The arrow's outline relative to its tip, in pixels (x right, y down).
const std::array<std::array<float, 2>, 7> kArrow = {{
    {0.0f, 0.0f}, {0.0f, 14.0f}, {3.5f, 10.5f}, {6.5f, 16.5f}, {9.0f, 15.5f}, {6.0f, 9.5f}, {10.0f, 9.5f}}};

bool Inside(float x, float y)
{
    bool in = false;
    for (size_t i = 0, j = kArrow.size() - 1; i < kArrow.size(); j = i++) {
        const float xi = kArrow[i][0], yi = kArrow[i][1], xj = kArrow[j][0], yj = kArrow[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cursorgen OUT.png\n");
        return 2;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4u, 0);
    auto fill = [&](int x, int y) { return Inside(static_cast<float>(x - kTip) + 0.5f, static_cast<float>(y - kTip) + 0.5f); };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4u];
            // White inside, with a black rim on the inner edge; nothing outside the arrow, so no
            // pixel lies above or left of the tip.
            if (!fill(x, y))
                continue;
            const bool rim = !fill(x - 1, y) || !fill(x + 1, y) || !fill(x, y - 1) || !fill(x, y + 1);
            p[0] = p[1] = p[2] = rim ? 0 : 255;
            p[3] = 255;
        }
    // The tip pixel itself marks the hot spot.
    uint8_t* tip = &rgba[(static_cast<size_t>(kTip) * kSize + kTip) * 4u];
    tip[0] = tip[1] = tip[2] = 0;
    tip[3] = 255;

    const std::vector<uint8_t> png = EncodePng(kSize, kSize, rgba);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        std::fprintf(stderr, "cursorgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
