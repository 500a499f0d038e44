// OBJ models: the input read as an OBJ file, as the model cache reads one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/models/Model.h"
#include "engine/graphics/models/ObjReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Model model;
    std::string mtlPath;
    ReadObj(fuzz::WriteInput("Fuzz.obj", data, size), model, mtlPath);
    return 0;
}
