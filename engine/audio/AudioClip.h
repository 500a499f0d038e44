#pragma once
// A sound that gameplay wants an Audio component to play: the sound file's name under
// "Assets\Sounds\", the 3-D and loop flags it was loaded with, and the loaded sound once an Audio
// has loaded it. The sound belongs to the audio system's cache (released at level unload); a copy
// of a clip shares it.
//
// As a property value (code 15) a clip is its name: the text is written and read whole, and
// reading builds a fresh clip (flags clear, nothing loaded).
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/Property.h"

class Sound;

class AudioClip {
public:
    AudioClip() = default;
    explicit AudioClip(std::string name) : m_name(std::move(name)) {}
    AudioClip(const AudioClip&) = default;
    AudioClip& operator=(const AudioClip&) = default;
    // A move takes the name's storage along (records that hold clips are moved without copying).
    AudioClip(AudioClip&&) = default;
    AudioClip& operator=(AudioClip&&) = default;
    virtual ~AudioClip() = default;

    // A clip named by the text, flags clear, no sound.
    static AudioClip ConstructFromString(const std::string& text) { return AudioClip(text); }
    // Copies all four fields; the copy shares the loaded sound.
    void CopyConstruct(const AudioClip& other) { *this = other; }

    const std::string& GetName() const { return m_name; }
    bool HasSound() const { return m_sound != nullptr; }
    // A sound is loaded and its open state is ready (or playing).
    bool IsReady() const;

    std::string m_name;
    uint8_t m_is3D = 0;
    uint8_t m_loop = 0;
    Sound* m_sound = nullptr;  // not owned
};

template <>
struct DefaultPropertyCode<AudioClip> {
    static constexpr int32_t value = kPropAudioClip;
};

template <>
struct PropertyCodec<AudioClip, kPropAudioClip> {
    static void Write(const AudioClip& v, std::string& out, std::stringstream&) { out = v.GetName(); }
    static bool Read(std::string_view text, std::stringstream&, AudioClip& v)
    {
        v = AudioClip::ConstructFromString(std::string(text));
        return true;
    }
};
