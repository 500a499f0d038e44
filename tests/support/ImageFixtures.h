#pragma once
// Small image files for tests: a 24-bit BMP writer and a temporary folder removed afterwards.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempDir.h"

namespace imagefix {

using Rgb = std::array<uint8_t, 3>;

// Writes a bottom-up 24-bit BMP; colour(x, y) gives the pixel with y = 0 the top row.
inline bool WriteBmp24(const std::string& path, int width, int height, const std::function<Rgb(int, int)>& colour)
{
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3u + 3u) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> file;
    auto put16 = [&](uint32_t v) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xffffu);
        put16(v >> 16);
    };
    file.push_back('B');
    file.push_back('M');
    put32(54u + dataBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(dataBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = file.size();
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            file.push_back(c[2]);
            file.push_back(c[1]);
            file.push_back(c[0]);
        }
        while (file.size() - start < rowBytes)
            file.push_back(0);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempFolder : public testsupport::TempDir {
public:
    TempFolder() : testsupport::TempDir("tw-images-"), m_path(Dir().string()) {}

    bool Valid() const { return Ok(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace imagefix
