#pragma once
// Sound files for tests: a 16-bit PCM WAV tone writer, a temporary folder removed afterwards, and
// level measurement of rendered stereo samples.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempDir.h"

namespace soundfix {

inline constexpr int kRate = 48000;

// A fresh folder under the system's temporary folder, removed with the object.
struct TempDir : testsupport::TempDir {
    const std::filesystem::path& path = Dir();
    TempDir() : testsupport::TempDir("tw_sound_") {}
};

// Writes a sine of amplitude 0.5 at kRate, ms long, as a 16-bit PCM WAV; with right = false the
// right channel of a stereo file is silent. Returns the path.
inline std::string WriteTone(const std::filesystem::path& file, int ms, int channels = 1, float hz = 440.0f,
                             bool right = true)
{
    std::ofstream f(file, std::ios::binary);
    auto put = [&f](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const uint32_t frames = static_cast<uint32_t>(uint64_t(ms) * kRate / 1000);
    const uint32_t bytes = frames * static_cast<uint32_t>(channels) * 2u;
    f.write("RIFF", 4);
    put(36 + bytes, 4);
    f.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(kRate, 4);
    put(static_cast<uint32_t>(kRate * channels * 2), 4);
    put(static_cast<uint32_t>(channels * 2), 2);
    put(16, 2);
    f.write("data", 4);
    put(bytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * M_PI * hz * i / kRate);
        const auto s = static_cast<int16_t>(std::lrint(v * 32767.0));
        for (int c = 0; c < channels; ++c)
            put(static_cast<uint16_t>((c == 1 && !right) ? 0 : s), 2);
    }
    return file.string();
}

struct Levels {
    double left = 0.0;
    double right = 0.0;
    double both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

// RMS level of each side of interleaved stereo samples.
inline Levels Measure(const std::vector<float>& stereo)
{
    const std::size_t frames = stereo.size() / 2;
    if (frames == 0)
        return {};
    double l = 0.0, r = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        l += double(stereo[2 * i]) * stereo[2 * i];
        r += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    }
    return Levels{std::sqrt(l / frames), std::sqrt(r / frames)};
}

}  // namespace soundfix
