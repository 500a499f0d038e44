// The one translation unit that compiles the stb_image_write encoder.
#include "engine/platform/ImageWrite.h"

#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Encodes RGBA pixels as PNG and streams the result to disk. WritePngFile opens the file and hands
// it to stb_image_write as the context pointer, and the encoder passes its output back through
// AppendToFile.
void AppendToFile(void* context, void* data, int size)
{
    auto* file = static_cast<std::FILE*>(context);
    std::fwrite(data, 1, static_cast<size_t>(size), file);
}

}  // namespace

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || !rgba) {
        std::fprintf(stderr, "%s: no image to write\n", path.c_str());
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    const int encoded = stbi_write_png_to_func(AppendToFile, file, width, height, 4, rgba, width * 4);
    // AppendToFile drops fwrite's result, so a short write, such as on a full disk, shows only
    // here through fflush or ferror.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    // Kept apart from the test below so that the file is closed even when encoding failed, and
    // before it is removed.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !flushed || !closed) {
        std::fprintf(stderr, "%s: could not be written completely\n", path.c_str());
        std::remove(path.c_str());
        return false;
    }
    return true;
}
