// Scene files: the input is Assets/Scenes/Fuzz.scn, loaded as a level by a headless engine (version
// marker, settings or positional blocks, objects and their components' properties) among the
// game's own assets, run for a frame and unloaded by the next input's load.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzEngine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Engine(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EngineHarness& engine = fuzz::Engine();
    if (!engine.Ok())
        return 0;
    fuzz::WriteInput("Assets/Scenes/Fuzz.scn", data, size);
    engine.LoadScene("Assets\\Scenes\\Fuzz.scn");
    engine.Step();
    return 0;
}
