#pragma once
// The older scene formats: the version marker that opens a scene file ("RS" 1, "VRS" 2, "SVER n"
// n; anything else is version 0 and the object stream starts at once) and the fixed block of
// numbers and names that versions 1 to 3 carry before their objects in place of the settings text
// of version 4. The settings section that older scenes had reads the block
// (SceneSettingsSection::readPositional) through a PositionalBlockReader.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/ReadReport.h"

// The version marker of a scene file; a first word that is no marker is put back (version 0).
int32_t ReadSceneVersionMarker(std::istream& in, std::string_view source);

// The fixed block of a version 1, 2 or 3 scene, read by the section that carries it; nothing for
// other versions. Version 3 first skips the rest of the marker line and three more.
void ReadPositionalSettings(std::istream& in, int32_t version, std::string_view source);

// Reads the block's values in order. The first value that is missing or no number is reported
// (one line naming the source), left for the object stream, and ends the block: every later read
// fails and leaves its value as it was.
class PositionalBlockReader {
public:
    PositionalBlockReader(std::istream& in, std::string_view source);

    // A number; what names the value in the message.
    bool Float(float& out, const char* what);
    // n numbers in order; after a bad one the rest keep their values.
    void Floats(float* out, int n, const char* what);
    bool Int(int32_t& out, const char* what);
    // One skipped character, then the rest of the line.
    bool Name(std::string& out);
    bool Failed() const { return m_failed; }

private:
    template <class T>
    bool Number(T& out, const char* what, bool (*parse)(std::string_view, T&));
    void Fail(std::streampos pos, const std::string& w, const char* what);

    std::istream& m_in;
    ReadReporter m_report;
    bool m_failed = false;
};
