// The one translation unit that compiles the stb_image decoder.
#include "engine/platform/ImageFile.h"

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>
#include <system_error>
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

}  // namespace

bool DecodeImageMemory(const void* data, size_t size, const std::string& name, ImageRGBA8& out)
{
    if (!data || size == 0)
        return Fail(name, "the file is empty", out);
    if (size > kMaxImageFileBytes || size > static_cast<size_t>(INT_MAX))
        return Fail(name, "the file is too large", out);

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
