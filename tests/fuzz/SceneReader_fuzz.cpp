// Scene files: the input is Assets/Scenes/Fuzz.scn, loaded as a level by a headless engine (version
// marker, settings or positional blocks, objects and their components' properties) among the
// game's own assets, run for a frame and unloaded by the next input's load.
#include <cstddef>
#include <cstdint>

#include "support/EngineHarness.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
EngineHarness* g_engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Start(argc, argv);
    fuzz::CopyGameAssets();
    g_engine = new EngineHarness();  // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_engine->Ok())
        return 0;
    fuzz::WriteInput("Assets/Scenes/Fuzz.scn", data, size);
    g_engine->LoadScene("Assets\\Scenes\\Fuzz.scn");
    g_engine->Step();
    return 0;
}
