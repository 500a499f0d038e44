#pragma once
// Reads a sound file whole into 16-bit samples (libsndfile underneath; nothing of it shows here).
#include <cstdint>
#include <string>
#include <vector>

struct DecodedSound {
    std::vector<int16_t> samples;  // interleaved when channels is 2
    int channels = 0;              // 1 or 2
    int sampleRate = 0;
    uint32_t frames = 0;
};

// Longest sound kept, in samples over all channels (about eight minutes of 48 kHz stereo).
inline constexpr std::size_t kMaxDecodedSamples = std::size_t(48) * 1000 * 1000;

// Decodes path. forceMono mixes every channel down to one; otherwise a stereo file stays stereo and
// any other layout is mixed down to mono. False with a one-line reason in error when the file is
// missing, unreadable, of a layout or rate out of range, or holds no samples. A file longer than
// kMaxDecodedSamples is cut there, with a note in warning.
bool DecodeSoundFile(const char* path, bool forceMono, DecodedSound& out, std::string& error, std::string& warning);
