// OBJ material libraries: the input read as the material library of a model whose parts use the
// materials the game's own library and the reader tests name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/models/Model.h"
#include "engine/graphics/models/ObjReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Model model;
    for (const char* material : {"Primitive", "brick", "plain", "trailing"})
        model.GetOrAddPart(material);
    ReadMtl(fuzz::WriteInput("Fuzz.mtl", data, size), model);
    return 0;
}
