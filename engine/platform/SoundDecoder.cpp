/*
 * Decodes a sound file through libsndfile into 16-bit mono or stereo. The header values are
 * checked first, since the channel count sizes the buffers; then frames are read as floats in
 * chunks, mixed or copied, converted by ToSample and appended until the file ends or the length
 * limit is reached.
 */
#include "engine/platform/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxFileChannels = 64;
constexpr int kMaxSampleRate = 384000;
constexpr sf_count_t kChunkFrames = 4096;

// Scales by 32767 on both sides, so 1.0 gives 32767, -1.0 gives -32767 and -32768 never appears.
// NaN has to go first: clamp would pass it on to lrint.
int16_t ToSample(float v)
{
    if (!(v == v))  // NaN
        return 0;
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lrint(v * 32767.0f));
}

struct FileCloser {
    SNDFILE* file;
    ~FileCloser()
    {
        if (file)
            sf_close(file);
    }
};

}  // namespace

bool DecodeSoundFile(const char* path, bool forceMono, DecodedSound& out, std::string& error, std::string& warning)
{
    out = DecodedSound{};
    error.clear();
    warning.clear();
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    // From here on each return closes the file.
    FileCloser closer{file};
    if (info.channels < 1 || info.channels > kMaxFileChannels) {
        error = "unsupported channel count " + std::to_string(info.channels);
        return false;
    }
    if (info.samplerate < 1 || info.samplerate > kMaxSampleRate) {
        error = "unsupported sample rate " + std::to_string(info.samplerate);
        return false;
    }
    const int inChannels = info.channels;
    const int outChannels = (!forceMono && inChannels == 2) ? 2 : 1;
    // The limit counts samples, not frames: 48,000,000 frames for mono output, 24,000,000 for
    // stereo.
    const std::size_t maxFrames = kMaxDecodedSamples / static_cast<std::size_t>(outChannels);

    // The header's frame count only sizes the reserve, capped at the limit; the loop below counts
    // what was really read.
    if (info.frames > 0)
        out.samples.reserve(std::min<std::size_t>(static_cast<std::size_t>(info.frames), maxFrames) * outChannels);
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames) * inChannels);
    std::size_t frames = 0;
    // Each pass reads at least one frame or ends the loop, and frames never passes maxFrames.
    while (frames < maxFrames) {
        const sf_count_t want = static_cast<sf_count_t>(std::min<std::size_t>(kChunkFrames, maxFrames - frames));
        const sf_count_t got = sf_readf_float(file, chunk.data(), want);
        if (got <= 0)
            break;
        for (sf_count_t f = 0; f < got; ++f) {
            const float* in = &chunk[static_cast<std::size_t>(f) * inChannels];
            if (outChannels == 2) {
                out.samples.push_back(ToSample(in[0]));
                out.samples.push_back(ToSample(in[1]));
            } else {
                float sum = 0.0f;
                for (int c = 0; c < inChannels; ++c)
                    sum += in[c];
                out.samples.push_back(ToSample(sum / static_cast<float>(inChannels)));
            }
        }
        frames += static_cast<std::size_t>(got);
    }
    if (frames == 0) {
        error = "no samples";
        return false;
    }
    if (frames >= maxFrames) {
        // Room for one frame of the widest layout accepted, to tell a file that ends exactly at
        // the limit from a longer one.
        float probe[kMaxFileChannels];
        if (sf_readf_float(file, probe, 1) > 0)
            warning = "longer than the longest sound kept; only its start is played";
    }
    out.channels = outChannels;
    out.sampleRate = info.samplerate;
    out.frames = static_cast<uint32_t>(frames);
    return true;
}
