/*
 * Reads the front of a scene file from a stream: ReadSceneVersionMarker takes the marker word,
 * then ReadPositionalSettings hands the fixed block to the first listed section that has a
 * readPositional. Numbers are taken as whole words and then parsed; a word that does not fit is
 * put back by Rewind, so what follows starts with it. The stream must stand at the file's start
 * for the marker and just after the marker for the block.
 */
#include "engine/core/SceneVersions.h"

#include <istream>
#include <limits>

#include "engine/core/NumberText.h"
#include "engine/core/SceneSettings.h"

namespace {

// One word of the stream (leading white space skipped); false at the end.
bool StreamWord(std::istream& in, std::string& word)
{
    word.clear();
    if (!(in >> word)) {
        // The end of input then shows as eofbit alone, and callers go by the return value.
        in.clear(in.rdstate() & ~std::ios::failbit);
        return false;
    }
    return true;
}

// Puts the stream back to a position taken with tellg (after a word that belongs to what follows).
void Rewind(std::istream& in, std::streampos pos, const std::string& word)
{
    in.clear();
    if (pos != std::streampos(-1)) {
        in.seekg(pos);
        return;
    }
    // Without a position the characters go back last first; white space skipped before the word is
    // not restored.
    for (auto it = word.rbegin(); it != word.rend(); ++it)
        in.putback(*it);
}

void StreamRestOfLine(std::istream& in, std::string& line)
{
    line.clear();
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    in.clear(in.rdstate() & ~std::ios::failbit);
}

}  // namespace

int32_t ReadSceneVersionMarker(std::istream& in, std::string_view sourceName)
{
    const std::streampos start = in.tellg();
    std::string word;
    if (!StreamWord(in, word))
        return 0;
    if (word == "RS")
        return 1;
    if (word == "VRS")
        return 2;
    if (word == "SVER") {
        // Taken after "SVER", so for "SVER abc" only abc is put back and the marker stays
        // consumed.
        const std::streampos numberPos = in.tellg();
        std::string number;
        int32_t version = 0;
        if (StreamWord(in, number) && ParseInt32Word(number, version))
            return version;
        ReadReporter report(sourceName);
        report("\"SVER\" without a version number (found " + QuoteWord(number) + "); read as version 0");
        Rewind(in, numberPos, number);
        return 0;
    }
    Rewind(in, start, word);
    return 0;
}

void ReadPositionalSettings(std::istream& in, int32_t version, std::string_view source)
{
    if (version < 1 || version > 3)
        return;
    if (version == 3) {
        // The rest of the marker line and three more.
        for (int i = 0; i < 4; ++i) {
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
    for (const SceneSettingsSection& section : SceneSettingsSections()) {
        if (section.readPositional) {
            PositionalBlockReader block(in, source);
            section.readPositional(block, version);
            return;
        }
    }
}

PositionalBlockReader::PositionalBlockReader(std::istream& in, std::string_view source) : m_in(in), m_report(source) {}

template <class T>
bool PositionalBlockReader::Number(T& out, const char* what, bool (*parse)(std::string_view, T&))
{
    if (m_failed)
        return false;
    const std::streampos pos = m_in.tellg();
    std::string w;
    T v{};
    if (!StreamWord(m_in, w) || !parse(w, v)) {
        Fail(pos, w, what);
        return false;
    }
    // Set only now, so a bad word leaves out alone: Floats with n = 3 on "1 2 Tree" sets two
    // values and leaves Tree in the stream.
    out = v;
    return true;
}

bool PositionalBlockReader::Float(float& out, const char* what) { return Number(out, what, &ParseFloatWord); }

void PositionalBlockReader::Floats(float* out, int n, const char* what)
{
    for (int i = 0; i < n && Float(out[i], what); ++i) {
    }
}

bool PositionalBlockReader::Int(int32_t& out, const char* what) { return Number(out, what, &ParseInt32Word); }

bool PositionalBlockReader::Name(std::string& out)
{
    if (m_failed)
        return false;
    // Reading a number stops before the white space after it; this takes that one character. At
    // the end of input the name becomes empty and the result is still true.
    m_in.get();
    StreamRestOfLine(m_in, out);
    return true;
}

void PositionalBlockReader::Fail(std::streampos pos, const std::string& w, const char* what)
{
    m_report(std::string("the scene's settings block ends early: expected the ") + what + ", found " +
                    QuoteWord(w));
    Rewind(m_in, pos, w);
    m_failed = true;
}
