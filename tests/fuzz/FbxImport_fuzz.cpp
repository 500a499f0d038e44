// FBX models: the input read as an FBX file (the structure check, then the import library) and
// imported into a model with the engine's conversions and animation database.
#include <cstddef>
#include <cstdint>

#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/graphics/models/FbxModel.h"
#include "engine/graphics/models/Model.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
Animation3DDatabase* g_database = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Start(argc, argv);
    g_database = new Animation3DDatabase();  // the engine's database for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Model model;
    model.name = "Fuzz.fbx";
    LoadFbxModel(fuzz::WriteInput("Fuzz.fbx", data, size), model);
    return 0;
}
