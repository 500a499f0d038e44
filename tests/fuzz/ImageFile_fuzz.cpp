// The other images (PNG, JPEG, BMP, TGA): the input decoded as an image file held in memory, its
// first and last pixel read.
#include <cstddef>
#include <cstdint>

#include "engine/platform/ImageFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageRGBA8 image;
    if (!DecodeImageMemory(data, size, "Fuzz.png", image))
        return 0;
    volatile uint32_t sum = image.pixels[0];
    sum = sum + image.pixels[static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4u - 1];
    return 0;
}
