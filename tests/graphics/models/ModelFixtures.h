#pragma once
// Shared by the model tests: a temporary folder removed afterwards, text and byte files written
// into it, and the fixture folder of the model tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempDir.h"

namespace modelfix {

inline std::string FixtureDir() { return std::string(TW_TEST_DATA_DIR) + "/models/"; }

class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("tw-models-") {}

    // The folder with a trailing separator.
    std::string Path() const { return Dir().string() + "/"; }
    std::string File(const std::string& name) const { return Dir().string() + "/" + name; }

    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }
};

}  // namespace modelfix
