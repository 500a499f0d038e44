#pragma once
// The settings text format: the launch settings, the settings block of version-4 scene files and
// the save file all use it.
//
//   Version: 3            header: the word "Version:", a blank, an unsigned number
//
//   @Resolution           a section: '@' and the section name (one word)
//   Width: 1280           an entry: the key and its colon (one word), one blank, then the value,
//   Title: Two words      which is every character up to the line end, blanks included
//   <byte 0x89>           end marker: reading stops here (a scene file's objects follow it)
//
// Anything else is ignored (the rest of its line is skipped), as are entries before the first
// section. Line ends are LF or CRLF. Names and keys compare exactly; sections and entries keep file
// order and duplicates are kept, lookups returning the first. The writer emits "Version: 1", one
// blank line before each section, and the end marker.
//
// Building a file: make a SettingsSectionList, get each section with
// SettingsFile::FindOrAddSection, set its entries, and call SettingsFile::WriteSections. The write
// replaces the old file atomically: a failed or interrupted save leaves the previous file whole.
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SettingsEntry {
    std::string key;
    std::string value;
};

// Values parse by the standard stream rules (leading white space skipped). Each returns false and
// leaves out unchanged when the text does not parse: an unsigned decimal (no sign, fits 32 bits),
// the integer 0 or 1, a float (6 significant digits are written).
bool ParseSettingsUnsigned(std::string_view text, uint32_t& out);
bool ParseSettingsBool(std::string_view text, bool& out);
bool ParseSettingsFloat(std::string_view text, float& out);
std::string FormatSettingsFloat(float value);

class SettingsSection {
public:
    SettingsSection() = default;
    explicit SettingsSection(std::string sectionName) : name(std::move(sectionName)) {}

    // The first entry with that key, or null. A pointer stays valid until an entry is added.
    const SettingsEntry* FindEntry(std::string_view key) const;
    SettingsEntry* FindEntry(std::string_view key);

    // Typed reads: false with out unchanged when the key is absent. When it is present the result
    // is true whether or not the value parsed; a value that does not parse leaves out unchanged.
    bool GetUnsigned(std::string_view key, uint32_t& out) const;
    bool GetBool(std::string_view key, bool& out) const;
    bool GetFloat(std::string_view key, float& out) const;

    // Text reads. GetValue copies the value (false, out unchanged, when absent). GetWideText
    // widens each byte to one 16-bit character (bytes above 127 as Latin-1); absent leaves out.
    bool GetValue(std::string_view key, std::string& out) const;
    void GetWideText(std::string_view key, std::u16string& out) const;

    // Writes: the first entry with that key takes the value, or a new entry is appended.
    void SetValue(std::string_view key, std::string_view value);
    void SetUnsigned(std::string_view key, uint32_t value);
    void SetBool(std::string_view key, bool value);    // 0 or 1
    void SetFloat(std::string_view key, float value);  // 6 significant digits, general notation

    std::string name;
    std::vector<SettingsEntry> entries;
};

// A deque, so a section reference from FindOrAddSection stays valid while others are added.
using SettingsSectionList = std::deque<SettingsSection>;

// Longest value read from a line; a longer line keeps this many characters, is reported, and
// reading goes on with the next line.
inline constexpr size_t kSettingsMaxValueLength = 65536;
// Longest word (header, section name, key) read; a longer word is junk and its line is skipped.
inline constexpr size_t kSettingsMaxWordLength = 4096;

class SettingsFile {
public:
    SettingsFile() = default;
    // Stores the path ('\' separators accepted) and loads it at once; see Loaded.
    explicit SettingsFile(std::string path);
    ~SettingsFile() = default;

    // Opens the file at the path and parses it. False when it does not exist (silently: a missing
    // file means built-in defaults), is no readable file (a folder, say) or does not begin with
    // "Version:" (one stderr line each). Nothing the file holds makes it throw.
    bool Load();
    // Reads a settings text from the stream, replacing what the document held. On an open scene
    // file the stream continues after the end marker. sourceName names the text in messages (the
    // path when empty). False when the first word is not "Version:"; a version that is not a
    // number ends the read with no sections and the result true.
    bool Parse(std::istream& in, std::string_view sourceName = {});

    const SettingsSection* FindSection(std::string_view name) const;
    SettingsSection* FindSection(std::string_view name);

    bool Loaded() const { return m_loaded; }
    const std::string& Path() const { return m_path; }
    uint32_t Version() const { return m_version; }
    const SettingsSectionList& Sections() const { return m_sections; }
    SettingsSectionList& Sections() { return m_sections; }

    // The first section with that name, or a new empty one appended to the list.
    static SettingsSection& FindOrAddSection(SettingsSectionList& sections, std::string_view name);
    // Writes the whole text (version 1). False when the stream had failed before or fails while
    // writing.
    static bool Write(const SettingsSectionList& sections, std::ostream& out);
    // Writes the text to a temporary file beside the path, syncs it and renames it over the path.
    // False (one stderr line, the old file untouched) when any step fails. Stale temporary files of
    // the path are removed first (RemoveStaleTemporaries).
    static bool WriteSections(const SettingsSectionList& sections, const std::string& path);
    // The temporary files a write of the path makes are named "<path>.tmp<pid>-<n>". One is left
    // behind only when the writing program was killed mid-write; this removes those of the path
    // whose program is gone (or that are older than an hour). Others' files and the path itself are
    // left alone; nothing is said.
    static void RemoveStaleTemporaries(const std::string& path);

private:
    bool m_loaded = false;
    std::string m_path;
    SettingsSectionList m_sections;
    uint32_t m_version = 0;
};
