#include "tests/fuzz/FuzzEngine.h"

#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

EngineHarness& Engine(int* argc, char*** argv)
{
    static EngineHarness* engine = [&] {
        Start(argc, argv);
        CopyGameAssets();
        return new EngineHarness();  // never destroyed: the run ends with the process
    }();
    return *engine;
}

}  // namespace fuzz
