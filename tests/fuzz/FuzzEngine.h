#pragma once
// The headless engine of the fuzz targets that load scenes and prefabs: started once, among a copy
// of the game's own assets, and kept for the whole run.
#include "support/EngineHarness.h"

namespace fuzz {

// The engine, started by the first call (after Start and CopyGameAssets, see FuzzSupport.h); the
// targets call it from LLVMFuzzerInitialize.
EngineHarness& Engine(int* argc = nullptr, char*** argv = nullptr);

}  // namespace fuzz
