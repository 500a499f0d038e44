/*
 * Gives a test a temporary folder whose path is held as text, and moves whole files in and out of
 * it byte for byte.
 */
#pragma once
// Temporary folders and whole-file helpers for the settings, launch settings and folder tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace settingsfix {

class TempFolder : public testsupport::TempDir {
public:
    // The base is constructed before m_path, so Dir() can already be read here.
    TempFolder() : testsupport::TempDir("tw-settings-"), m_path(Dir().string()) {}

    bool Valid() const { return Ok(); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line endings exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testsupport::ScopedEnv;

}  // namespace settingsfix
