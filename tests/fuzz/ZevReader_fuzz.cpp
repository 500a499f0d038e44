// Binary meshes (.zev): the input read as a .zev file held in memory.
#include <cstddef>
#include <cstdint>

#include "engine/graphics/models/Model.h"
#include "engine/graphics/models/ZevReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Model model;
    ReadZevBytes(data, size, "Fuzz.zev", model);
    return 0;
}
