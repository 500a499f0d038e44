/*
 * Turns RGBA face images into a DDS file in two steps: EncodeDds validates the source and builds
 * the complete byte image in memory, then WriteDdsFile puts it on disk. The header is appended
 * field by field in file order, so the sequence of Put32 calls is the format itself. The pixels
 * follow face by face, each face with its own chain of levels made by repeated downsampling. The
 * level count in the header and the data after it agree because DdsLevelCount and Downsample halve
 * sizes by the same rule.
 */
#include "tools/ddswrite/DdsWriter.h"

#include <fstream>

namespace {

constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                   DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_RGB = 0x40;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00;

// Shifting out the low byte first gives little-endian output whatever the byte order of the host.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The next level down: each texel the mean of the (up to) 2 x 2 texels above it.
std::vector<uint8_t> Downsample(const std::vector<uint8_t>& src, int w, int h, int& nw, int& nh)
{
    // Halving rounds down but stops at 1, so a 5 x 1 level becomes 2 x 1. Its fifth column then
    // feeds no texel below.
    nw = w > 1 ? w / 2 : 1;
    nh = h > 1 ? h / 2 : 1;
    std::vector<uint8_t> dst(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4u);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                int n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int sx = x * 2 + dx;
                        const int sy = y * 2 + dy;
                        // Only a side of length 1 gets here, since otherwise x * 2 + 1 stays
                        // inside the level. Such a level averages two texels instead of four.
                        if (sx >= w || sy >= h)
                            continue;
                        sum += src[(static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4u +
                                   static_cast<size_t>(c)];
                        ++n;
                    }
                // Adding n / 2 rounds to nearest: values 1 and 2 give (3 + 1) / 2 = 2, where plain
                // division would give 1.
                dst[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4u +
                    static_cast<size_t>(c)] = static_cast<uint8_t>((sum + n / 2) / n);
            }
    return dst;
}

}  // namespace

// Counts the full-size level too: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1, which makes 4.
int DdsLevelCount(int width, int height)
{
    int levels = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

bool EncodeDds(const DdsSource& source, std::vector<uint8_t>& file, std::string& error)
{
    // Cleared before the checks, so a rejected source leaves the buffer empty.
    file.clear();
    const size_t faceCount = source.faces.size();
    if (source.width <= 0 || source.height <= 0 || source.width > 16384 || source.height > 16384) {
        error = "the image has no pixels or is too large";
        return false;
    }
    if (faceCount != 1 && faceCount != 6) {
        error = "a texture has 1 face and a cube map 6";
        return false;
    }
    if (faceCount == 6 && source.width != source.height) {
        error = "the faces of a cube map are square";
        return false;
    }
    // The size limit keeps this at 2^30 bytes or less. Downsample indexes without bounds checks
    // and relies on the exact match tested here.
    const size_t faceBytes = static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4u;
    for (const std::vector<uint8_t>& f : source.faces)
        if (f.size() != faceBytes) {
            error = "a face does not hold width x height RGBA pixels";
            return false;
        }
    const bool cube = faceCount == 6;
    const int levels = source.mips ? DdsLevelCount(source.width, source.height) : 1;

    file.insert(file.end(), {'D', 'D', 'S', ' '});
    uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    if (levels > 1)
        flags |= DDSD_MIPMAPCOUNT;
    // From here to the last reserved field 31 values are written, 31 * 4 = 124 bytes, as
    // kHeaderSize states; the magic is not counted.
    Put32(file, kHeaderSize);
    Put32(file, flags);
    Put32(file, static_cast<uint32_t>(source.height));
    Put32(file, static_cast<uint32_t>(source.width));
    Put32(file, static_cast<uint32_t>(source.width) * 4u);  // pitch
    Put32(file, 0);                                          // depth
    Put32(file, static_cast<uint32_t>(levels));
    for (int i = 0; i < 11; ++i)
        Put32(file, 0);
    Put32(file, kPixelFormatSize);
    Put32(file, DDPF_RGB | DDPF_ALPHAPIXELS);
    Put32(file, 0);  // no FourCC
    Put32(file, 32);
    // Red sits in the lowest byte of the little-endian pixel, which matches source bytes in R, G,
    // B, A order and lets them be copied unconverted.
    Put32(file, 0x000000FFu);
    Put32(file, 0x0000FF00u);
    Put32(file, 0x00FF0000u);
    Put32(file, 0xFF000000u);
    uint32_t caps = DDSCAPS_TEXTURE;
    if (levels > 1)
        caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    if (cube)
        caps |= DDSCAPS_COMPLEX;
    Put32(file, caps);
    Put32(file, cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES : 0u);
    Put32(file, 0);
    Put32(file, 0);
    Put32(file, 0);  // reserved

    // A face's whole chain precedes the next face, and the size restarts at full for each.
    for (const std::vector<uint8_t>& face : source.faces) {
        std::vector<uint8_t> level = face;
        int w = source.width;
        int h = source.height;
        for (int l = 0; l < levels; ++l) {
            file.insert(file.end(), level.begin(), level.end());
            if (l + 1 < levels) {
                int nw = 0;
                int nh = 0;
                level = Downsample(level, w, h, nw, nh);
                w = nw;
                h = nh;
            }
        }
    }
    return true;
}

bool WriteDdsFile(const std::string& path, const DdsSource& source, std::string& error)
{
    std::vector<uint8_t> file;
    // Encoding comes before opening, so a bad source does not truncate an existing file.
    if (!EncodeDds(source, file, error))
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
