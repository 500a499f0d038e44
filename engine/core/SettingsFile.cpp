/*
 * Parses settings text into sections of key and value strings and writes such sections back. Load
 * reads the whole file and passes it to Parse, which takes a word at a time and decides by its
 * first or last character what the rest of the line is. Values stay text until a getter converts
 * them, with the classic locale in both directions. WriteSections builds the full text in memory,
 * clears leftovers of earlier saves, then replaces the target by a rename, so a reader finds
 * either the old contents or the new.
 */
#include "engine/core/SettingsFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>

#include "engine/core/FileBytes.h"
#include "engine/core/Path.h"

namespace {

using Traits = std::istream::traits_type;

// Settings files larger than this are not settings (the save file of a full game is a few KB).
constexpr std::size_t kMaxSettingsFileBytes = 16u << 20;

// The characters that the classic locale counts as white space; the end-of-input value matches
// none of them.
bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One white-space separated word, as stream word extraction reads it: leading white space and line
// ends skipped. At most kSettingsMaxWordLength characters are kept; the rest of a longer word is
// consumed and overlong is set. False at the end of input (the stream then reads as failed, as
// after a failed extraction).
bool ReadWord(std::istream& in, std::string& word, bool& overlong)
{
    word.clear();
    overlong = false;
    std::streambuf* sb = in.rdbuf();
    // The buffer is read directly, without the stream's own checks, so the state is tested and set
    // by hand here.
    if (!in || !sb) {
        in.setstate(std::ios::failbit);
        return false;
    }
    int c = sb->sgetc();
    while (c != Traits::eof() && IsSpace(c))
        c = sb->snextc();
    if (c == Traits::eof()) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    while (c != Traits::eof() && !IsSpace(c)) {
        if (word.size() < kSettingsMaxWordLength)
            word.push_back(static_cast<char>(c));
        else
            overlong = true;
        c = sb->snextc();
    }
    // Only eofbit: a last word without a line end still counts, and the next call is the one that
    // fails.
    if (c == Traits::eof())
        in.setstate(std::ios::eofbit);
    return true;
}

// The rest of the current line, its line end consumed. At most maxLength characters are kept;
// returns true when the line was longer and has been cut.
bool ReadRestOfLine(std::istream& in, std::string& line, size_t maxLength)
{
    line.clear();
    bool cut = false;
    std::streambuf* sb = in.rdbuf();
    if (!in || !sb)
        return false;
    int c = sb->sgetc();
    while (c != Traits::eof() && c != '\n') {
        if (line.size() < maxLength)
            line.push_back(static_cast<char>(c));
        else
            cut = true;
        c = sb->snextc();
    }
    // A last line without a line end is still a full value, so only eofbit is set.
    if (c == Traits::eof())
        in.setstate(std::ios::eofbit);
    else
        sb->sbumpc();
    return cut;
}

// ReadWord leaves the character after a word unread. When that is the line end, this takes just
// the line end and the next line survives.
void SkipLine(std::istream& in)
{
    std::streambuf* sb = in.rdbuf();
    if (!in || !sb)
        return;
    int c = sb->sgetc();
    while (c != Traits::eof() && c != '\n')
        c = sb->snextc();
    if (c == Traits::eof())
        in.setstate(std::ios::eofbit);
    else
        sb->sbumpc();
}

std::istringstream ValueStream(std::string_view text)
{
    std::istringstream in{std::string(text)};
    // Keeps '.' as the decimal point whatever the program's global locale is.
    in.imbue(std::locale::classic());
    return in;
}

// A temporary file beside the target, written, synced and renamed over it. Any failure removes the
// temporary file and leaves the target as it was.
bool ReplaceFileAtomically(const std::string& path, const std::string& data, std::string& error)
{
    // The process id separates programs and the counter separates threads and saves, giving names
    // such as "save.cfg.tmp4711-0". TemporaryOwner takes these names apart again, so both must
    // change together.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
        // O_EXCL refuses a name that exists, so a leftover is not written into; the next attempt
        // uses the next number. Another error would come back for any name and ends the loop.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Takes the error by value, because close and unlink may change errno. Returns false so that
    // callers can return its result.
    auto fail = [&](int err) {
        error = std::strerror(err);
        if (fd >= 0)
            close(fd);
        unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete contents.
    if (fsync(fd) != 0)
        return fail(errno);
    const int closed = close(fd);
    // The descriptor is given up even when close reports an error, so fail must not close it
    // again.
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (rename(temp.c_str(), path.c_str()) != 0)
        return fail(errno);

    // Make the rename itself durable; a failure here no longer risks the old or the new contents.
    const size_t slash = path.find_last_of('/');
    // "save.cfg" gives ".", "/save.cfg" gives "/" and "a/save.cfg" gives "a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

}  // namespace

// Sets out only on success. Extraction stops at the first character that does not fit, so "12px"
// gives 12, while 4294967296 is out of range and fails.
bool ParseSettingsUnsigned(std::string_view text, uint32_t& out)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '-')
        return false;  // the stream would wrap a negative number round to a huge one
    auto in = ValueStream(text);
    uint32_t value = 0;
    if (!(in >> value))
        return false;
    out = value;
    return true;
}

// Accepts the numbers 0 and 1 only: without boolalpha the words "true" and "false" fail, and so
// does 2. On failure out keeps its value.
bool ParseSettingsBool(std::string_view text, bool& out)
{
    auto in = ValueStream(text);
    bool value = false;
    if (!(in >> value))
        return false;
    out = value;
    return true;
}

// "0.5" gives 0.5, and "1,5" gives 1 because the comma ends the number. On failure out keeps its
// value.
bool ParseSettingsFloat(std::string_view text, float& out)
{
    auto in = ValueStream(text);
    float value = 0.0f;
    if (!(in >> value))
        return false;
    out = value;
    return true;
}

// Uses the stream's default of six significant digits, so 0.1234567 becomes "0.123457" and a value
// read back can differ slightly from the one saved.
std::string FormatSettingsFloat(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// ---- SettingsSection ----

const SettingsEntry* SettingsSection::FindEntry(std::string_view key) const
{
    // With a repeated key the first entry wins, for the getters and for SetValue alike.
    for (const SettingsEntry& e : entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

SettingsEntry* SettingsSection::FindEntry(std::string_view key)
{
    return const_cast<SettingsEntry*>(static_cast<const SettingsSection*>(this)->FindEntry(key));
}

// True means that the key is present, not that its value parsed: on a bad value out keeps what the
// caller put there, so a default set beforehand survives. GetBool and GetFloat follow the same
// rule.
bool SettingsSection::GetUnsigned(std::string_view key, uint32_t& out) const
{
    const SettingsEntry* e = FindEntry(key);
    if (!e)
        return false;
    ParseSettingsUnsigned(e->value, out);
    return true;
}

bool SettingsSection::GetBool(std::string_view key, bool& out) const
{
    const SettingsEntry* e = FindEntry(key);
    if (!e)
        return false;
    ParseSettingsBool(e->value, out);
    return true;
}

bool SettingsSection::GetFloat(std::string_view key, float& out) const
{
    const SettingsEntry* e = FindEntry(key);
    if (!e)
        return false;
    ParseSettingsFloat(e->value, out);
    return true;
}

bool SettingsSection::GetValue(std::string_view key, std::string& out) const
{
    const SettingsEntry* e = FindEntry(key);
    if (!e)
        return false;
    out = e->value;
    return true;
}

// Widens each byte to one character without decoding. Going through unsigned char matters: byte
// 0xE9 becomes 0x00E9, where a signed char would give 0xFFE9. An absent key leaves out as it was.
void SettingsSection::GetWideText(std::string_view key, std::u16string& out) const
{
    const SettingsEntry* e = FindEntry(key);
    if (!e)
        return;
    out.clear();
    out.reserve(e->value.size());
    for (unsigned char c : e->value)
        out.push_back(static_cast<char16_t>(c));
}

void SettingsSection::SetValue(std::string_view key, std::string_view value)
{
    if (SettingsEntry* e = FindEntry(key)) {
        e->value = value;
        return;
    }
    // A new key goes to the end, so entries are written in the order they were first set. Adding
    // may move the others, so entry pointers taken earlier must not be used afterwards.
    entries.push_back(SettingsEntry{std::string(key), std::string(value)});
}

void SettingsSection::SetUnsigned(std::string_view key, uint32_t value)
{
    SetValue(key, std::to_string(value));
}

void SettingsSection::SetBool(std::string_view key, bool value)
{
    SetValue(key, value ? "1" : "0");
}

void SettingsSection::SetFloat(std::string_view key, float value)
{
    SetValue(key, FormatSettingsFloat(value));
}

// ---- SettingsFile ----

SettingsFile::SettingsFile(std::string path) : m_path(std::move(path))
{
    m_loaded = Load();
}

bool SettingsFile::Load()
{
    m_sections.clear();
    m_version = 0;
    m_loaded = false;
    const std::string native = ToNativePath(m_path);
    std::string text;
    const FileReadStatus status = ReadWholeFile(native, text, kMaxSettingsFileBytes);
    // A file that does not exist is an ordinary case and gets no message; the sections stay empty.
    if (status == FileReadStatus::Missing)
        return false;
    if (status != FileReadStatus::Ok) {
        std::fprintf(stderr, "%s: the settings file %s; nothing read\n", native.c_str(), Describe(status));
        return false;
    }
    std::istringstream in(std::move(text));
    try {
        return Parse(in);
    } catch (const std::exception& e) {  // no memory for what the file holds
        std::fprintf(stderr, "%s: reading stopped (%s); nothing read\n", native.c_str(), e.what());
        // Parse may have stopped halfway, so the sections it had already added are dropped.
        m_sections.clear();
        m_version = 0;
        m_loaded = false;
        return false;
    }
}

// Returns false only when the text does not open with "Version:". Reaching the end of input
// without the end marker still counts as loaded, with the sections read so far.
bool SettingsFile::Parse(std::istream& in, std::string_view sourceName)
{
    m_sections.clear();
    m_version = 0;
    m_loaded = false;
    const std::string name = !sourceName.empty() ? std::string(sourceName)
                             : !m_path.empty()   ? m_path
                                                 : std::string("settings text");

    std::string word;
    bool overlong = false;
    if (!ReadWord(in, word, overlong) || overlong || word != "Version:") {
        std::fprintf(stderr, "%s: not a settings file (it does not begin with \"Version:\"); nothing read\n",
                     name.c_str());
        return false;
    }
    if (!ReadWord(in, word, overlong) || overlong || !ParseSettingsUnsigned(word, m_version)) {
        std::fprintf(stderr, "%s: the version after \"Version:\" is not a number; no settings read\n", name.c_str());
        // Leaves the stream failed, as a numeric extraction would, so a caller that reads on must
        // clear it first. The text still counts as loaded, with version 0 and no sections.
        in.setstate(std::ios::failbit);
        m_version = 0;
        m_loaded = true;
        return true;
    }

    SettingsSection* current = nullptr;
    bool reportedCut = false;
    while (ReadWord(in, word, overlong)) {
        // Tested before the length, so the marker ends the text however long its word is. The
        // stream is left just behind that word, where a scene file's objects follow.
        if (static_cast<unsigned char>(word[0]) == 0x89)
            break;  // end marker
        if (overlong) {
            SkipLine(in);
            continue;
        }
        if (word[0] == '@') {
            // Reassigned with every section added, so it does not point at an element that moved
            // when the list grew. A repeated name makes a second section, and FindSection returns
            // the first.
            current = &m_sections.emplace_back(word.substr(1));
            continue;
        }
        if (word.back() == ':' && current) {
            SettingsEntry entry;
            // "Speed: 12" gives the key "Speed"; the rest of the line is " 12" and becomes "12"
            // below.
            entry.key = word.substr(0, word.size() - 1);
            // Room for the separating blank and a CR besides the longest value.
            bool cut = ReadRestOfLine(in, entry.value, kSettingsMaxValueLength + 2);
            // In a cut line the last character kept is not the line's last, so a CR there belongs
            // to the value.
            if (!cut && !entry.value.empty() && entry.value.back() == '\r')
                entry.value.pop_back();
            // Removes just the one blank that Write puts after the colon, so a value that itself
            // begins with a blank keeps it.
            if (!entry.value.empty() && entry.value.front() == ' ')
                entry.value.erase(0, 1);
            // The two spare characters may have gone to the value itself: a line two over the
            // limit, without blank or CR, is read uncut and shortened here.
            if (entry.value.size() > kSettingsMaxValueLength) {
                entry.value.resize(kSettingsMaxValueLength);
                cut = true;
            }
            if (cut && !reportedCut) {
                std::fprintf(stderr, "%s: the value of \"%s\" is longer than %zu characters and was cut\n",
                             name.c_str(), entry.key.c_str(), kSettingsMaxValueLength);
                // One message for each parse, however many values are cut.
                reportedCut = true;
            }
            current->entries.push_back(std::move(entry));
            continue;
        }
        SkipLine(in);  // a comment, or an entry before the first section
    }
    m_loaded = true;
    return true;
}

const SettingsSection* SettingsFile::FindSection(std::string_view name) const
{
    for (const SettingsSection& s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

SettingsSection* SettingsFile::FindSection(std::string_view name)
{
    return const_cast<SettingsSection*>(static_cast<const SettingsFile*>(this)->FindSection(name));
}

// Gives the section of that name, adding an empty one at the end when there is none, so a caller
// can set values without checking first.
SettingsSection& SettingsFile::FindOrAddSection(SettingsSectionList& sections, std::string_view name)
{
    for (SettingsSection& s : sections)
        if (s.name == name)
            return s;
    return sections.emplace_back(std::string(name));
}

// Writes what Parse reads: the version line, then for each section a blank line, "@name" and its
// "key: value" lines, and last the end marker. The version written is 1 whatever version was read.
bool SettingsFile::Write(const SettingsSectionList& sections, std::ostream& out)
{
    if (!out)
        return false;
    out << "Version: 1\n";
    for (const SettingsSection& s : sections) {
        out << "\n@" << s.name << '\n';
        for (const SettingsEntry& e : s.entries)
            out << e.key << ": " << e.value << '\n';
    }
    out << '\x89' << '\n';
    return static_cast<bool>(out);
}

bool SettingsFile::WriteSections(const SettingsSectionList& sections, const std::string& path)
{
    std::ostringstream text;
    Write(sections, text);
    const std::string native = ToNativePath(path);
    // Done before the new temporary file exists, so leftovers of interrupted saves do not pile up
    // beside the target.
    RemoveStaleTemporaries(native);
    std::string error;
    if (!ReplaceFileAtomically(native, text.str(), error)) {
        std::fprintf(stderr, "%s: could not be saved (%s); the previous file is kept\n", native.c_str(),
                     error.c_str());
        return false;
    }
    return true;
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr auto kStaleAge = std::chrono::hours(1);

// The writer's process id of a temporary file's name "<file>.tmp<pid>-<n>", or 0 when the name
// is not one of file's.
pid_t TemporaryOwner(std::string_view name, std::string_view file)
{
    // For the file "save.cfg" the name "save.cfg.tmp4711-3" gives 4711. The file name itself, and
    // names with nothing behind the mark, are too short and give 0.
    if (name.size() <= file.size() + kTemporaryMark.size() || !name.starts_with(file))
        return 0;
    name.remove_prefix(file.size());
    if (!name.starts_with(kTemporaryMark))
        return 0;
    name.remove_prefix(kTemporaryMark.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size())
        return 0;
    const auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Both parts must be digits only, so "4711-3-1" is refused. At most nine digits keep the
    // number below 2^31, so the conversion cannot overflow.
    if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)) || dash > 9)
        return 0;
    return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

}  // namespace

// Looks through the target's folder for temporary files that match its name and removes those
// whose writer has ended or that are over an hour old. Errors are not reported: a folder that
// cannot be opened ends the call, and a file that cannot be removed stays.
void SettingsFile::RemoveStaleTemporaries(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path target(ToNativePath(path));
    const std::string file = target.filename().string();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    const auto now = fs::file_time_type::clock::now();
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        const pid_t owner = TemporaryOwner(it->path().filename().string(), file);
        // Process id 0 must not reach kill, which would take it as the caller's whole process
        // group.
        if (owner <= 0 || !it->is_regular_file(ec))
            continue;
        // A writer that is gone left it; so did one whose file has waited longer than a save takes.
        const bool gone = owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH;
        const auto written = fs::last_write_time(it->path(), ec);
        // Also catches a leftover whose process id now belongs to another running program, which
        // kill reports as alive. This process's own files go by age alone.
        const bool old = !ec && now - written > kStaleAge;
        if (gone || old)
            fs::remove(it->path(), ec);
    }
}
