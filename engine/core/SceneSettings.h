#pragma once
// The settings sections of version-4 scene files ("@RenderSettings", "@WaterSettings", ...): each
// is declared beside the code that uses it, as a SceneSettingsSection (its name, its keys, how it
// is reset and read, and for the one older scenes carried in a fixed block, how that is read), and
// added to the reader's list at start-up (InstallLoaders). The scene reader reads every section of
// the list that a scene gives, so a new section needs no edit of the reader; tools check a scene's
// source against the same keys.
//
// A section's keys are read through scratch values shared by the whole section (SettingsSectionReader):
// a key that is absent, or whose value does not parse, repeats what the scratch holds from the key
// read before it. Stored scenes rely on it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/SettingsFile.h"

class PositionalBlockReader;

enum class SettingsKeyKind : uint8_t { Float, Unsigned, Bool, Pair, Quad, Texture };

struct SettingsKey {
    const char* name;
    SettingsKeyKind kind;
};

struct SceneSettingsSection {
    const char* name = "";                  // the section's name in the settings text
    std::span<const SettingsKey> keys;      // the keys it reads, in reading order
    void (*reset)() = nullptr;              // before every scene file is read
    void (*read)(const SettingsSection& section) = nullptr;
    // The fixed block that scenes of versions 1 to 3 carry in place of the settings text; null for
    // a section older scenes did not have. At most one section reads it.
    void (*readPositional)(PositionalBlockReader& block, int32_t version) = nullptr;
};

// Adds a section to the reader's list, or replaces the one of the same name.
void AddSceneSettingsSection(const SceneSettingsSection& section);
const std::vector<SceneSettingsSection>& SceneSettingsSections();
// The section of that name in the list, or null.
const SceneSettingsSection* FindSceneSettingsSection(std::string_view name);

// The record a section reads into, one for each record type: a section's reset gives it its
// defaults, and the code that uses it reads what the last scene gave.
template <class R>
R& SceneSettingsRecord()
{
    static R record;
    return record;
}
template <class R>
void ResetSceneSettingsRecord()
{
    SceneSettingsRecord<R>() = R{};
}

// Every section's reset.
void ResetSceneSettings();
// Every listed section that the document holds, read in list order.
void ReadSceneSettings(const SettingsFile& document);

// The scratch values through which one settings block is read.
struct SettingsScratch {
    std::string text;
    float number = 0.0f;
    float pair[2] = {0.0f, 0.0f};
    float quad[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t unsignedValue = 0;
    bool byteValue = false;
};

// Reads up to n numbers in order by the stream rules; the first that is missing or does not parse,
// and all after it, keep their values.
void ReadSettingsNumbers(const std::string& value, float* dst, int n);

// Reads one section's keys into the scratch; each call is true when the key is present.
class SettingsSectionReader {
public:
    SettingsSectionReader(const SettingsSection& section, SettingsScratch& s) : m_section(section), m_s(s) {}

    // Texture name: sets the text when present.
    bool Text(std::string_view key)
    {
        const SettingsEntry* e = m_section.FindEntry(key);
        if (!e)
            return false;
        m_s.text = e->value;
        return true;
    }
    // Pair or quad: numbers in order, then the text is emptied.
    bool Pair(std::string_view key) { return Numbers(key, m_s.pair, 2); }
    bool Quad(std::string_view key) { return Numbers(key, m_s.quad, 4); }
    // Scalars: the value when it parses; else the scratch keeps what it held.
    bool Float(std::string_view key) { return Scalar(key, &ParseSettingsFloat, m_s.number); }
    bool Unsigned(std::string_view key) { return Scalar(key, &ParseSettingsUnsigned, m_s.unsignedValue); }
    bool Byte(std::string_view key) { return Scalar(key, &ParseSettingsBool, m_s.byteValue); }

    Vector2 P() const { return {m_s.pair[0], m_s.pair[1]}; }
    Color Q() const { return {m_s.quad[0], m_s.quad[1], m_s.quad[2], m_s.quad[3]}; }

private:
    template <class V>
    bool Scalar(std::string_view key, bool (*parse)(std::string_view, V&), V& dst)
    {
        const SettingsEntry* e = m_section.FindEntry(key);
        if (!e)
            return false;
        parse(e->value, dst);
        return true;
    }
    bool Numbers(std::string_view key, float* dst, int n)
    {
        const SettingsEntry* e = m_section.FindEntry(key);
        if (!e)
            return false;
        ReadSettingsNumbers(e->value, dst, n);
        m_s.text.clear();
        return true;
    }

    const SettingsSection& m_section;
    SettingsScratch& m_s;
};
