// DDS textures: the input decoded as a DDS file held in memory, every level of every face read.
#include <cstddef>
#include <cstdint>

#include "engine/graphics/device/DDSReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DDSImage image;
    if (!DecodeDDS(data, size, "Fuzz.dds", image))
        return 0;
    volatile uint32_t sum = 0;
    for (int face = 0; face < image.faces; ++face)
        for (int level = 0; level < image.levels; ++level) {
            const uint8_t* p = image.Level(face, level);
            const size_t bytes = static_cast<size_t>(image.LevelWidth(level)) * image.LevelHeight(level) * 4u;
            sum = sum + p[0] + p[bytes - 1];
        }
    return 0;
}
