#pragma once
// What the fuzz targets share: the headless environment, a private working folder that is the
// current folder for the whole run, and the fuzzer's input written into a file there for the
// readers that take a path.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Sets the headless environment (as the test programs do) and makes a fresh working folder,
// removed at exit, the current folder. Call once, from LLVMFuzzerInitialize with its arguments:
// the file and folder arguments given relative to the old current folder are made absolute first.
// A target that needs nothing more at start defines no LLVMFuzzerInitialize of its own: the
// support's one calls Start.
void Start(int* argc, char*** argv);

// Copies the game's assembled assets (the build's working folder: prefabs, models, textures, fonts,
// input settings) into the working folder, so that what a fuzzed file names is there to load.
void CopyGameAssets();

// Writes the bytes into the file at relativePath under the working folder (folders are made as
// needed) and returns that path.
std::string WriteInput(const std::string& relativePath, const uint8_t* data, size_t size);

}  // namespace fuzz
