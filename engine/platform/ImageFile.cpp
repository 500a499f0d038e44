// The one translation unit that compiles the stb_image decoder.
#include "engine/platform/ImageFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>
#include <system_error>
#include <utility>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS kMaxImageDimension
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
// The decoder copies zero bytes from a null buffer in places (a PNG whose first data chunk is
// empty); memcpy must not be given a null pointer even for zero bytes, so such copies are skipped.
namespace {
inline void* CopyBytes(void* dst, const void* src, size_t n)
{
    return n == 0 ? dst : std::memcpy(dst, src, n);
}
}  // namespace
#define memcpy CopyBytes
#include <stb_image.h>
#undef memcpy
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Image files larger than this are refused before reading (the decoder takes an int length).
constexpr uintmax_t kMaxImageFileBytes = 256u * 1024u * 1024u;

bool Fail(const std::string& name, const char* reason, ImageRGBA8& out)
{
    out.Clear();
    std::fprintf(stderr, "Image file \"%s\" could not be loaded: %s\n", name.c_str(), reason);
    return false;
}

uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

uint32_t Be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// BMP and TGA store their pixels as they are (or, for TGA, in runs of at most 128 pixels), and the
// decoder reads past the end of a short file as zeros: a file of a few bytes whose header claims a
// large image would be decoded into hundreds of megabytes of black. A PNG chunk's length is
// likewise taken on trust: the decoder makes room for the whole chunk before it finds the file
// ends sooner. True when the data cannot hold the pixels or chunks its headers claim.
bool ShorterThanItsHeadersClaim(const uint8_t* d, size_t size)
{
    if (size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) {
        // Chunks: length (big-endian), type, data, check value; the image ends with IEND.
        for (size_t at = 8; at < size;) {
            if (size - at < 12)
                return true;
            const uint64_t length = Be32(d + at);
            if (length > size - at - 12)
                return true;
            if (std::memcmp(d + at + 4, "IEND", 4) == 0)
                return false;
            at += 12 + static_cast<size_t>(length);
        }
        return false;
    }
    if (size >= 2 && d[0] == 'B' && d[1] == 'M') {
        if (size < 18)
            return false;  // the decoder refuses it
        const uint64_t headers = 14u + static_cast<uint64_t>(Le32(d + 14));
        uint64_t width = 0, height = 0, bits = 0;
        if (Le32(d + 14) == 12 && size >= 26) {
            width = Le16(d + 18);
            height = Le16(d + 20);
            bits = Le16(d + 24);
        } else if (size >= 34) {
            width = static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(d + 18)))));
            height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(d + 22)))));
            bits = Le16(d + 28);
            const uint32_t compression = Le32(d + 30);
            if (compression != 0 && compression != 3)
                return false;  // run-length files are the decoder's to refuse
        } else {
            return false;
        }
        const uint64_t row = (width * bits + 31u) / 32u * 4u;
        return headers > size || row * height > size - headers;
    }
    // TGA has no signature; the decoder takes whatever no other format claims and whose header
    // reads as one. Only such headers are checked.
    if (size < 18 || (size >= 8 && std::memcmp(d, "\x89PNG", 4) == 0) || (d[0] == 0xFF && d[1] == 0xD8))
        return false;
    const uint32_t type = d[2];
    const uint32_t bits = d[16];
    const bool mapped = d[1] == 1;
    if (d[1] > 1 || (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) ||
        (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32))
        return false;
    const uint64_t map = mapped ? static_cast<uint64_t>(Le16(d + 5)) * ((d[7] + 7u) / 8u) : 0u;
    const uint64_t start = 18u + d[0] + map;
    const uint64_t pixels = static_cast<uint64_t>(Le16(d + 12)) * Le16(d + 14);
    const uint64_t bytesPerPixel = (bits + 7u) / 8u;
    // A run packet is one byte and one pixel for up to 128 pixels.
    const uint64_t needed = type >= 9 ? (pixels + 127u) / 128u * (1u + bytesPerPixel) : pixels * bytesPerPixel;
    return start > size || needed > size - start;
}

// Two faults of the JPEG decoder that a damaged file reaches: it builds each Huffman table into
// room for 256 codes without checking the counts the table gives, so a table of more codes writes
// past it; and it decodes a scan with whatever memory holds for a table no segment defined. The
// file's markers are walked as the decoder walks them (a byte past the end reads as 0, as there)
// to find either before the decoder runs.
class JpegWalk {
public:
    JpegWalk(const uint8_t* d, size_t size) : m_d(d), m_size(size) {}

    // The fault found, or null (also for a file that is no JPEG).
    const char* Fault()
    {
        if (Marker() != 0xD8)
            return nullptr;  // not a JPEG file
        int m = Marker();
        while (m != 0xC0 && m != 0xC1 && m != 0xC2) {  // the segments before the frame
            if (!Segment(m))
                return m_fault;
            m = Marker();
            while (m < 0) {  // bytes between segments are passed over
                if (End())
                    return m_fault;
                m = Marker();
            }
        }
        m_progressive = m == 0xC2;
        if (!Skip(Get16(), 11))
            return m_fault;
        for (m = Marker(); m != 0xD9; m = m_pending >= 0 ? std::exchange(m_pending, -1) : Marker()) {
            if (m == 0xDA) {
                if (!ScanHeader())
                    return m_fault;
                PassScanData();
            } else if (m == 0xDC) {
                Get16();
                Get16();
            } else if (!Segment(m) || End()) {
                return m_fault;
            }
        }
        return m_fault;
    }

private:
    bool End() const { return m_pos >= m_size; }
    uint8_t Get8() { return m_pos < m_size ? m_d[m_pos++] : 0; }
    int Get16()
    {
        const int high = Get8();
        return high << 8 | Get8();
    }
    // Skips a segment of the given length (which counts its own two bytes); false below least.
    bool Skip(int length, int least)
    {
        if (length < least)
            return false;
        m_pos += std::min<size_t>(static_cast<size_t>(length - 2), m_size - std::min(m_pos, m_size));
        return true;
    }
    // A marker (after any 0xFF fill bytes), or -1 where the byte is no 0xFF.
    int Marker()
    {
        uint8_t x = Get8();
        if (x != 0xFF)
            return -1;
        while (x == 0xFF && !End())
            x = Get8();
        return x == 0xFF ? 0 : x;
    }
    // One marker segment as the decoder reads it; false where the decoder stops.
    bool Segment(int m)
    {
        if (m == 0xC4) {
            for (int left = Get16() - 2; left > 0;) {
                const uint8_t q = Get8();
                if ((q >> 4) > 1 || (q & 15) > 3)
                    return false;
                int codes = 0;
                for (int i = 0; i < 16; ++i)
                    codes += Get8();
                if (codes > 256) {
                    m_fault = "a Huffman table holds more than 256 codes (damaged JPEG)";
                    return false;
                }
                m_defined[q >> 4] |= 1u << (q & 15);
                m_pos += static_cast<size_t>(codes);
                left -= 17 + codes;
                if (left < 0)
                    return false;
            }
            return true;
        }
        if (m == 0xDB) {
            for (int left = Get16() - 2; left > 0;) {
                const uint8_t q = Get8();
                if ((q >> 4) > 1 || (q & 15) > 3)
                    return false;
                m_pos += (q >> 4) ? 128u : 64u;
                left -= (q >> 4) ? 129 : 65;
                if (left < 0)
                    return false;
            }
            return true;
        }
        if (m == 0xDD) {
            if (Get16() != 4)
                return false;
            m_restarts = Get16() != 0;
            return true;
        }
        if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE)
            return Skip(Get16(), 2);
        return false;  // a marker the decoder does not know ends its reading
    }
    // A scan's header: the Huffman tables its components use must have been defined (a DC scan
    // of a progressive file uses DC tables only, a refining one none, an AC scan AC tables only).
    bool ScanHeader()
    {
        const size_t start = m_pos;
        const int length = Get16();
        const int count = Get8();
        if (count < 1 || count > 4 || length != 6 + 2 * count)
            return false;
        unsigned dc = 0, ac = 0;
        for (int i = 0; i < count; ++i) {
            Get8();
            const uint8_t tables = Get8();
            if ((tables >> 4) > 3 || (tables & 15) > 3)
                return false;
            dc |= 1u << (tables >> 4);
            ac |= 1u << (tables & 15);
        }
        const int spectralStart = Get8();
        Get8();
        const int successiveHigh = Get8() >> 4;
        if (m_progressive) {
            if (spectralStart != 0 || successiveHigh != 0)
                dc = 0;
            if (spectralStart == 0)
                ac = 0;
        }
        if ((dc & ~m_defined[0]) != 0 || (ac & ~m_defined[1]) != 0) {
            m_fault = "a scan uses a Huffman table the file does not define (damaged JPEG)";
            return false;
        }
        return m_pos - start == static_cast<size_t>(length);
    }
    // Passes over a scan's coded data: it ends at a marker other than a restart (while restarts are
    // on), which is kept for the walk.
    void PassScanData()
    {
        while (!End()) {
            if (Get8() != 0xFF)
                continue;
            uint8_t c = Get8();
            while (c == 0xFF && !End())
                c = Get8();
            if (c == 0 || (m_restarts && c >= 0xD0 && c <= 0xD7))
                continue;
            m_pending = c;
            return;
        }
    }

    const uint8_t* m_d;
    size_t m_size;
    size_t m_pos = 0;
    int m_pending = -1;  // the marker that ended a scan
    bool m_restarts = false;
    bool m_progressive = false;
    unsigned m_defined[2] = {0, 0};  // the DC and the AC tables defined so far, one bit each
    const char* m_fault = nullptr;
};

}  // namespace

bool DecodeImageMemory(const void* data, size_t size, const std::string& name, ImageRGBA8& out)
{
    if (!data || size == 0)
        return Fail(name, "the file is empty", out);
    if (size > kMaxImageFileBytes || size > static_cast<size_t>(INT_MAX))
        return Fail(name, "the file is too large", out);
    if (ShorterThanItsHeadersClaim(static_cast<const uint8_t*>(data), size))
        return Fail(name, "the file is shorter than its headers claim (truncated)", out);
    if (const char* fault = JpegWalk(static_cast<const uint8_t*>(data), size).Fault())
        return Fail(name, fault, out);

    int width = 0;
    int height = 0;
    int channels = 0;
    const stbi_uc* bytes = static_cast<const stbi_uc*>(data);
    // The size from the header first: a huge image is refused before anything is decoded.
    if (stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) &&
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxImagePixels) {
        const std::string reason = "the image is " + std::to_string(width) + " x " + std::to_string(height) +
                                   ", more than the " + std::to_string(kMaxImagePixels) + " pixels an image may have";
        return Fail(name, reason.c_str(), out);
    }
    out.Clear();  // the old pixels go before the new ones are made
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return Fail(name, reason ? reason : "not a readable image", out);
    }
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxImagePixels) {
        stbi_image_free(pixels);
        return Fail(name, "the image size is out of range", out);
    }
    out.width = width;
    out.height = height;
    out.pixels.Adopt(pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    return true;
}

bool DecodeImageFile(const std::string& path, ImageRGBA8& out)
{
    std::error_code ec;
    if (path.empty())
        return Fail(path, "no file name given", out);
    if (!std::filesystem::is_regular_file(path, ec))
        return Fail(path, "no such file", out);
    const uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec)
        return Fail(path, "the file cannot be read", out);
    if (fileSize > kMaxImageFileBytes)
        return Fail(path, "the file is too large", out);

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(path, "the file cannot be opened", out);
    std::vector<char> bytes(static_cast<size_t>(fileSize));
    if (!bytes.empty() && !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return Fail(path, "the file cannot be read", out);
    return DecodeImageMemory(bytes.data(), bytes.size(), path, out);
}

// ---- ImagePixels ----
// The memory comes from malloc, as the decoder's does (its default allocator), and goes back
// with free.

ImagePixels::ImagePixels(const ImagePixels& other)
{
    *this = other;
}

ImagePixels& ImagePixels::operator=(const ImagePixels& other)
{
    if (this == &other)
        return *this;
    clear();
    if (other.m_size > 0) {
        m_data = static_cast<uint8_t*>(std::malloc(other.m_size));
        if (!m_data)
            throw std::bad_alloc();
        std::memcpy(m_data, other.m_data, other.m_size);
        m_size = other.m_size;
    }
    return *this;
}

ImagePixels::ImagePixels(ImagePixels&& other) noexcept : m_data(other.m_data), m_size(other.m_size)
{
    other.m_data = nullptr;
    other.m_size = 0;
}

ImagePixels& ImagePixels::operator=(ImagePixels&& other) noexcept
{
    if (this != &other) {
        clear();
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

ImagePixels::~ImagePixels()
{
    clear();
}

void ImagePixels::clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}

void ImagePixels::assign(size_t n, uint8_t value)
{
    clear();
    if (n == 0)
        return;
    m_data = static_cast<uint8_t*>(std::malloc(n));
    if (!m_data)
        throw std::bad_alloc();
    std::memset(m_data, value, n);
    m_size = n;
}

void ImagePixels::Adopt(uint8_t* bytes, size_t n)
{
    clear();
    m_data = bytes;
    m_size = bytes ? n : 0;
}
