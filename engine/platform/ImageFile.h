#pragma once
// Image decoding for the splash screen and textures: PNG, JPEG, BMP and TGA files become 8-bit RGBA
// pixels, rows from the top. A file that cannot be read or decoded, or whose image is larger than
// kMaxImagePixels, gives false and one line on stderr naming it.
#include <cstddef>
#include <cstdint>
#include <string>

// Largest width or height accepted; anything larger is treated as a damaged file.
inline constexpr int kMaxImageDimension = 16384;
// Largest decoded image accepted, in pixels (64 MiB of RGBA: a 4096 x 4096 image, or 8192 x 2048).
// A larger one is refused before it is decoded, so a small file cannot take gigabytes.
inline constexpr std::size_t kMaxImagePixels = std::size_t{4096} * 4096;

// The pixel bytes of a decoded image. It takes over the decoder's own buffer, so decoding never
// copies the pixels; otherwise it is a plain byte array.
class ImagePixels {
public:
    ImagePixels() = default;
    ImagePixels(const ImagePixels& other);
    ImagePixels& operator=(const ImagePixels& other);
    ImagePixels(ImagePixels&& other) noexcept;
    ImagePixels& operator=(ImagePixels&& other) noexcept;
    ~ImagePixels();

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    uint8_t& operator[](std::size_t i) { return m_data[i]; }
    const uint8_t& operator[](std::size_t i) const { return m_data[i]; }
    uint8_t* begin() { return m_data; }
    uint8_t* end() { return m_data + m_size; }
    const uint8_t* begin() const { return m_data; }
    const uint8_t* end() const { return m_data + m_size; }

    void clear();
    // n bytes, each 0 (resize) or value (assign); what was held is dropped.
    void resize(std::size_t n) { assign(n, 0); }
    void assign(std::size_t n, uint8_t value);
    // Takes over n bytes allocated with malloc.
    void Adopt(uint8_t* bytes, std::size_t n);

private:
    uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

struct ImageRGBA8 {
    int width = 0;
    int height = 0;
    ImagePixels pixels;  // width * height * 4 bytes: R, G, B, A per pixel, top row first

    bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    void Clear()
    {
        width = 0;
        height = 0;
        pixels.clear();
    }
};

// Decodes the file at path (a path in this system's own form, '/' separated). On failure out is
// left empty, false is returned and one line naming the file goes to stderr.
bool DecodeImageFile(const std::string& path, ImageRGBA8& out);

// Decodes an image held in memory; name is only used in the stderr line on failure.
bool DecodeImageMemory(const void* data, size_t size, const std::string& name, ImageRGBA8& out);
