// Prefab files: the input is Assets/Prefabs/Fuzz.pf, read as the prefab registry reads a file and
// instantiated into a running level of a headless engine among the game's own assets, which then
// runs a frame; the level is loaded afresh after every input, so nothing of one input is left for
// the next.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/PrefabMgr.h"
#include "engine/core/SceneReader.h"
#include "tests/fuzz/FuzzEngine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Engine(argc, argv);
    static const uint8_t empty[] = "";
    fuzz::WriteInput("Assets/Scenes/Empty.scn", empty, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EngineHarness& engine = fuzz::Engine();
    if (!engine.Ok())
        return 0;
    fuzz::WriteInput("Assets/Prefabs/Fuzz.pf", data, size);
    PrefabEntry entry;
    std::string path;
    if (PrefabMgr::Instance().ReadPrefabFile(entry, path, "Fuzz.pf")) {
        SceneReader::ReadObjectsText(entry.text, path);
        engine.Step();
    }
    engine.LoadScene("Assets\\Scenes\\Empty.scn");
    return 0;
}
