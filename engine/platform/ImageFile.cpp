// The one translation unit that compiles the stb_image decoder.
#include "engine/platform/ImageFile.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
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
#include <stb_image.h>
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
    stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &width,
                                            &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return Fail(name, reason ? reason : "not a readable image", out);
    }
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
        stbi_image_free(pixels);
        return Fail(name, "the image size is out of range", out);
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
    out.width = width;
    out.height = height;
    out.pixels.assign(pixels, pixels + bytes);
    stbi_image_free(pixels);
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
