/*
 * Checks a settings text format from both ends: parsing streams into sections of key and value
 * entries, typed reads of those entries, and writing sections back to disk. Parser tests feed
 * in-memory text and compare a one-line dump of the result, together with what reached stderr.
 * Writer tests work in a temporary folder, then read the bytes back raw or through the parser. The
 * last group makes saving fail in several ways and checks that the old contents survive with
 * nothing left beside them. Stderr is process-wide, so each capture is closed before the next one
 * begins.
 */
#include "engine/core/SettingsFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "core/SettingsFixtures.h"

using settingsfix::ReadFile;
using settingsfix::TempFolder;
using settingsfix::WriteFile;

namespace {

// The document as "@Section|key=value|...", sections separated by " ".
std::string Dump(const SettingsFile& doc)
{
    std::string out;
    for (const SettingsSection& s : doc.Sections()) {
        // Testing the text so far works in place of an index because each section adds at least
        // its '@', so even a nameless first section is followed by a separator.
        if (!out.empty())
            out += ' ';
        out += '@' + s.name;
        for (const SettingsEntry& e : s.entries)
            out += '|' + e.key + '=' + e.value;
    }
    return out;
}

// One row of the parse table. The text is a std::string so that it can hold zero bytes, and the
// dump is in the form that Dump builds, empty when no section was read.
struct ParseCase {
    const char* what;
    std::string text;
    bool result;
    uint32_t version;
    std::string dump;
};

}  // namespace

TEST(SettingsFileParse, TableOfInputs)
{
    const std::string endByte = "\x89";
    // Rows with zero bytes pass an explicit length, since a plain literal would end at the first
    // zero: the junk row counts 21 bytes, the junk after a header 23. The "\x7f" literal is split
    // before "ELF" because E is a hex digit and would be taken into the escape.
    const ParseCase cases[] = {
        {"blanks after the colon beyond the first belong to the value", "Version: 3\n@R\nWidth:    1280\n", true, 3,
         "@R|Width=   1280"},
        {"a key glued to its value is one word and is skipped", "Version: 1\n@R\nWidth:1280\nHeight: 720\n", true, 1,
         "@R|Height=720"},
        {"a key line before the first section is skipped", "Version: 1\nWidth: 5\n@R\nHeight: 6\n", true, 1,
         "@R|Height=6"},
        {"duplicates are kept in file order", "Version: 1\n@A\nK: 1\nK: 2\n@A\nK: 3\n", true, 1, "@A|K=1|K=2 @A|K=3"},
        {"text after the end byte is not read", "Version: 1\n@A\nK: 1\n" + endByte + "\n@B\nL: 2\n", true, 1, "@A|K=1"},
        {"a key at the end of its line has the empty value", "Version: 1\n@A\nK:\nL: x\n", true, 1, "@A|K=|L=x"},
        {"values keep inner and trailing blanks", "Version: 1\n@Game\nStartScene: two words  \n", true, 1,
         "@Game|StartScene=two words  "},
        {"CRLF line ends read as LF", "Version: 1\r\n\r\n@A\r\nK: one two\r\nL:\r\nM: 3\r\n", true, 1,
         "@A|K=one two|L=|M=3"},
        {"comment words skip their whole line", "Version: 1\n@A\n# K: 1 @B\nL: 2\n", true, 1, "@A|L=2"},
        {"an at sign alone starts a section with no name", "Version: 1\n@\nK: v\n", true, 1, "@|K=v"},
        {"the last line needs no line end", "Version: 1\n@A\nK: last", true, 1, "@A|K=last"},
        {"the version may sit on the next line", "Version:\n 7\n@A\n", true, 7, "@A"},
        {"a version that is not a number reads no sections", "Version: x\n@A\nK: 1\n", true, 0, ""},
        {"a header alone", "Version: 1", true, 1, ""},
        {"no header", "@A\nK: 1\n", false, 0, ""},
        {"a header glued to its number", "Version:1\n@A\nK: 1\n", false, 0, ""},
        {"an empty file", "", false, 0, ""},
        {"binary junk", std::string("\x7f" "ELF\x02\x01\x01\0\0\0@\x89 junk:\n\xff\xfe", 21), false, 0, ""},
        {"binary junk after a header", std::string("Version: 1\n@A\n\0\x01\x02: \xff\n\x03\x89", 23), true, 1,
         std::string("@A|\0\x01\x02=\xff", 8)},
        {"an over-long word is junk and its line is skipped",
         "Version: 1\n@A\n" + std::string(kSettingsMaxWordLength + 10, 'k') + ": v\nK: 2\n", true, 1, "@A|K=2"},
    };
    // A new stream and document for each row, so no sections or version carry over from the row
    // before.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        SettingsFile doc;
        testing::internal::CaptureStderr();
        EXPECT_EQ(doc.Parse(in, "case.stn"), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(doc.Loaded(), c.result);
        // A failed parse must still leave version 0 and no sections, so these two checks hold for
        // failing rows as well.
        EXPECT_EQ(doc.Version(), c.version);
        EXPECT_EQ(Dump(doc), c.dump);
        // A malformed header is reported once, naming the text; a well-formed file is quiet.
        const bool badHeader = !c.result || (c.version == 0 && c.dump.empty());
        // Comparing the two flags catches both a missing report and an unwanted one. "Version: x"
        // returns true yet must be reported, since it gives version 0 and no sections; "Version:
        // 1" alone also has an empty dump, but its version 1 keeps it out of badHeader.
        EXPECT_EQ(err.find("case.stn") != std::string::npos, badHeader) << err;
    }
}

TEST(SettingsFileParse, OverlongValueIsCutAndReadingGoesOn)
{
    // The value is 100 characters over the limit and its line ends in CRLF, so the surplus and the
    // carriage return must both be dropped.
    const std::string text =
        "Version: 1\n@A\nLong: " + std::string(kSettingsMaxValueLength + 100, 'v') + "\r\nNext: 2\n";
    std::istringstream in(text);
    SettingsFile doc;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(doc.Parse(in, "long.stn"));
    const std::string err = testing::internal::GetCapturedStderr();
    const SettingsSection* a = doc.FindSection("A");
    ASSERT_NE(a, nullptr);
    // Exactly two entries show that the cut-off tail was skipped up to the line end and not taken
    // for another key.
    ASSERT_EQ(a->entries.size(), 2u);
    EXPECT_EQ(a->entries[0].value, std::string(kSettingsMaxValueLength, 'v'));
    EXPECT_EQ(a->entries[1].value, "2");
    // The message has to name both the source and the key, so a user can find the entry that was
    // cut.
    EXPECT_NE(err.find("long.stn"), std::string::npos);
    EXPECT_NE(err.find("Long"), std::string::npos);
}

TEST(SettingsFileParse, StreamContinuesAfterTheEndByte)
{
    // The end byte closes the settings part of a longer stream; the object text behind it belongs
    // to the next reader.
    std::istringstream in("Version: 1\n@RenderSettings\nAmbientLight: 0.25 0.25 0.3 1\n\x89\nGO 0 Game Manager\n");
    SettingsFile doc;
    ASSERT_TRUE(doc.Parse(in));
    std::string word;
    in >> word;
    // Reading "GO" shows that the parser stopped at the end byte; had it taken one more word, this
    // would be "0". The extraction skips white space, so the test leaves open who consumes the
    // line end after that byte.
    EXPECT_EQ(word, "GO");
}

TEST(SettingsFileParse, LookupsAreExactAndFindTheFirst)
{
    std::istringstream in("Version: 1\n@Res\nWidth: 1\nWidth: 2\nwidth: 3\n@Res\nWidth: 4\n");
    SettingsFile doc;
    ASSERT_TRUE(doc.Parse(in));
    // Names match by exact bytes: neither another case nor a trailing blank finds "Res".
    EXPECT_EQ(doc.FindSection("res"), nullptr);
    EXPECT_EQ(doc.FindSection("Res "), nullptr);
    const SettingsSection* res = doc.FindSection("Res");
    ASSERT_NE(res, nullptr);
    // Both sections are called "Res" and both hold Width, so the address is compared to prove that
    // the first one was found.
    EXPECT_EQ(res, &doc.Sections().front());
    ASSERT_NE(res->FindEntry("Width"), nullptr);
    // The first of equal keys wins: 1, not the 2 after it nor the 4 in the second section. "width"
    // is a key of its own and gives 3.
    EXPECT_EQ(res->FindEntry("Width")->value, "1");
    EXPECT_EQ(res->FindEntry("width")->value, "3");
    EXPECT_EQ(res->FindEntry("Height"), nullptr);
}

// A typed getter returns true when the key exists, even if its text cannot be converted; in that
// case the caller's variable keeps its value. Callers can therefore preload a default and ignore
// the result.
TEST(SettingsSectionGet, TypedReadsKeepTheOldValueWhenTheTextDoesNotParse)
{
    struct Case {
        const char* value;
        bool unsignedParses;
        uint32_t unsignedValue;
        bool boolParses;
        bool boolValue;
        bool floatParses;
        float floatValue;
    };
    // The edges of each type: 4294967295 is the largest 32-bit unsigned value and one more is
    // refused, as is -5, which must not wrap round. "1e99" reads as 1 for unsigned and bool,
    // stopping at the 'e', but overflows a float. A bool accepts only a leading number of 0 or 1,
    // so "2" and "true" leave it alone.
    const Case cases[] = {
        {"1280", true, 1280, false, false, true, 1280.0f},
        {"   1280", true, 1280, false, false, true, 1280.0f},
        {"0", true, 0, true, false, true, 0.0f},
        {"1", true, 1, true, true, true, 1.0f},
        {"0.5", true, 0, true, false, true, 0.5f},  // the stream reads the leading digits
        {"-5", false, 0, false, false, true, -5.0f},
        {"4294967295", true, 4294967295u, false, false, true, 4294967295.0f},
        {"4294967296", false, 0, false, false, true, 4294967296.0f},
        {"true", false, 0, false, false, false, 0.0f},
        {"yes", false, 0, false, false, false, 0.0f},
        {"2", true, 2, false, false, true, 2.0f},
        {"1e99", true, 1, true, true, false, 0.0f},
        {"", false, 0, false, false, false, 0.0f},
        {"abc", false, 0, false, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.value + "\"");
        // The section is filled by hand, without the parser, so each value reaches the getters
        // exactly as the table spells it.
        SettingsSection s("S");
        s.entries.push_back({"K", c.value});

        // 77 appears nowhere in the table, so finding it afterwards means nothing was written.
        uint32_t u = 77;
        EXPECT_TRUE(s.GetUnsigned("K", u));
        EXPECT_EQ(u, c.unsignedParses ? c.unsignedValue : 77u);

        // A bool has no spare value to mark "unchanged", so two with opposite starts are read. "2"
        // must leave them false and true, while "0" must make both false.
        bool bFalse = false;
        bool bTrue = true;
        EXPECT_TRUE(s.GetBool("K", bFalse));
        EXPECT_TRUE(s.GetBool("K", bTrue));
        EXPECT_EQ(bFalse, c.boolParses ? c.boolValue : false);
        EXPECT_EQ(bTrue, c.boolParses ? c.boolValue : true);

        // -3 is not a value in the table, so it marks an untouched float in the same way.
        float f = -3.0f;
        EXPECT_TRUE(s.GetFloat("K", f));
        EXPECT_FLOAT_EQ(f, c.floatParses ? c.floatValue : -3.0f);
    }
}

TEST(SettingsSectionGet, AbsentKeysChangeNothing)
{
    SettingsSection s("S");
    s.entries.push_back({"Name", "Plim"});
    // A single byte above 127, which is not valid UTF-8 on its own, to pin down how wide text
    // treats such bytes.
    s.entries.push_back({"High", "caf\xe9"});

    uint32_t u = 9;
    bool b = true;
    float f = 2.5f;
    std::string text = "old";
    std::u16string wide = u"old";
    // Each variable starts with a value unlike a cleared one, so a getter that reset its output
    // for a missing key would be caught below.
    EXPECT_FALSE(s.GetUnsigned("Missing", u));
    EXPECT_FALSE(s.GetBool("Missing", b));
    EXPECT_FALSE(s.GetFloat("Missing", f));
    EXPECT_FALSE(s.GetValue("Missing", text));
    s.GetWideText("Missing", wide);
    EXPECT_EQ(u, 9u);
    EXPECT_TRUE(b);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(text, "old");
    EXPECT_EQ(wide, u"old");

    EXPECT_TRUE(s.GetValue("Name", text));
    EXPECT_EQ(text, "Plim");
    s.GetWideText("Name", wide);
    EXPECT_EQ(wide, u"Plim");
    s.GetWideText("High", wide);  // each byte one character
    // Byte 0xE9 becomes the one character U+00E9, so four bytes give four characters.
    EXPECT_EQ(wide, u"caf\u00e9");
}

TEST(SettingsFileWrite, RoundTripThroughAFile)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    const std::string longValue(300, 'x');

    SettingsSectionList sections;
    // These references are used again after many more sections are added, so the list must not
    // move its elements when it grows.
    SettingsSection& game = SettingsFile::FindOrAddSection(sections, "Game");
    SettingsSection& numbers = SettingsFile::FindOrAddSection(sections, "Numbers");
    for (int i = 0; i < 100; ++i)  // many more sections: the first references stay valid
        SettingsFile::FindOrAddSection(sections, "Filler" + std::to_string(i));
    // Asking for a known name returns the existing section instead of adding a second one.
    EXPECT_EQ(&SettingsFile::FindOrAddSection(sections, "Game"), &game);

    // StartScene is set twice. The later call replaces the value in place, so the key stays first
    // in its section, as the byte check below expects.
    game.SetValue("StartScene", "two words");
    // Leading blanks survive because the reader strips just one blank after the colon: the line
    // holds three, and two remain in the value.
    game.SetValue("Title", "  blanks  around  ");
    game.SetValue("Long", longValue);
    game.SetValue("Empty", "");
    game.SetValue("StartScene", "level 2.scn");  // replaces the first entry
    numbers.SetFloat("Pi", 3.14159265f);
    numbers.SetFloat("Tenth", 0.1f);
    numbers.SetFloat("Big", 123456789.0f);
    numbers.SetFloat("Tiny", 1.0e-7f);
    numbers.SetFloat("Negative", -2.5f);
    numbers.SetBool("On", true);
    numbers.SetBool("Off", false);
    numbers.SetUnsigned("Max", 4294967295u);

    const std::string path = tmp.File("round.stn");
    ASSERT_TRUE(SettingsFile::WriteSections(sections, path));

    const std::string bytes = ReadFile(path);
    // A search from position 0 for a match at 0 is a prefix test, which fixes the header, the
    // blank line before a section and the "key: value" layout.
    EXPECT_EQ(bytes.rfind("Version: 1\n\n@Game\nStartScene: level 2.scn\n", 0), 0u) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x89\n");

    SettingsFile doc(path);
    ASSERT_TRUE(doc.Loaded());
    EXPECT_EQ(doc.Version(), 1u);
    ASSERT_EQ(doc.Sections().size(), sections.size());
    // Compared by index, so the order of sections and entries must survive as well as their
    // contents, including the empty and the 300-character values.
    for (size_t i = 0; i < sections.size(); ++i) {
        const SettingsSection& read = doc.Sections()[i];
        EXPECT_EQ(read.name, sections[i].name);
        ASSERT_EQ(read.entries.size(), sections[i].entries.size()) << read.name;
        for (size_t j = 0; j < read.entries.size(); ++j) {
            EXPECT_EQ(read.entries[j].key, sections[i].entries[j].key);
            EXPECT_EQ(read.entries[j].value, sections[i].entries[j].value);
        }
    }

    const SettingsSection* n = doc.FindSection("Numbers");
    ASSERT_NE(n, nullptr);
    // Floats are written with six significant digits: 3.14159265 becomes 3.14159, and 123456789
    // becomes 1.23457e+08.
    EXPECT_EQ(n->FindEntry("Pi")->value, "3.14159");
    EXPECT_EQ(n->FindEntry("Tenth")->value, "0.1");
    EXPECT_EQ(n->FindEntry("Big")->value, "1.23457e+08");
    EXPECT_EQ(n->FindEntry("Tiny")->value, "1e-07");
    EXPECT_EQ(n->FindEntry("On")->value, "1");
    EXPECT_EQ(n->FindEntry("Off")->value, "0");
    // Each variable starts away from its expected result, with off starting as true, so a read
    // that did nothing would fail the checks below.
    float pi = 0, tenth = 0, big = 0, tiny = 0, negative = 0;
    bool on = false, off = true;
    uint32_t max = 0;
    n->GetFloat("Pi", pi);
    n->GetFloat("Tenth", tenth);
    n->GetFloat("Big", big);
    n->GetFloat("Tiny", tiny);
    n->GetFloat("Negative", negative);
    n->GetBool("On", on);
    n->GetBool("Off", off);
    n->GetUnsigned("Max", max);
    // The tolerances allow for the digits lost in writing: Pi is off by about 0.0000027 and Big by
    // about 200. 0.1 and -2.5 fit in six digits and must come back exactly.
    EXPECT_NEAR(pi, 3.14159265f, 1e-5f);
    EXPECT_EQ(tenth, 0.1f);
    EXPECT_NEAR(big, 123456789.0f, 1000.0f);
    EXPECT_NEAR(tiny, 1.0e-7f, 1e-12f);
    EXPECT_EQ(negative, -2.5f);
    EXPECT_TRUE(on);
    EXPECT_FALSE(off);
    EXPECT_EQ(max, 4294967295u);
}

TEST(SettingsFileWrite, FailedStreamAndBackslashPaths)
{
    std::ostringstream failed;
    // The stream has failed before the call, so Write must report false and add nothing.
    failed.setstate(std::ios::failbit);
    EXPECT_FALSE(SettingsFile::Write({}, failed));
    EXPECT_TRUE(failed.str().empty());

    std::ostringstream empty;
    EXPECT_TRUE(SettingsFile::Write({}, empty));
    // With no sections, just the header and the end byte remain; the blank line seen in other
    // output belongs to the section after it.
    EXPECT_EQ(empty.str(), "Version: 1\n\x89\n");

    // Game paths use '\'; they reach the file system with '/'.
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    // The folder has to exist beforehand, because saving into a missing one fails.
    std::filesystem::create_directory(tmp.File("Sub"));
    SettingsSectionList sections;
    SettingsFile::FindOrAddSection(sections, "S").SetValue("K", "v");
    ASSERT_TRUE(SettingsFile::WriteSections(sections, tmp.Path() + "\\Sub\\file.stn"));
    SettingsFile doc(tmp.Path() + "\\Sub\\file.stn");
    EXPECT_TRUE(doc.Loaded());
    EXPECT_EQ(Dump(doc), "@S|K=v");
    // Reading through '/' proves that the file landed inside Sub. On this platform a backslash is
    // an ordinary name character, so an unconverted path would have made one oddly named file.
    EXPECT_FALSE(ReadFile(tmp.File("Sub/file.stn")).empty());
}

TEST(SettingsFileLoad, MissingFileIsQuietAndFindsNothing)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    testing::internal::CaptureStderr();
    // The constructor tries to load at once. A missing file is a normal state, such as a first
    // run, so it gives an empty document and no message.
    SettingsFile doc(tmp.File("absent.stn"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(doc.Loaded());
    EXPECT_TRUE(doc.Sections().empty());
    EXPECT_EQ(doc.FindSection("Resolution"), nullptr);

    // Reloading replaces the contents rather than adding to them.
    WriteFile(tmp.File("absent.stn"), "Version: 2\n@A\nK: 1\n");
    // The document remembers its path, so it can load a file that appeared later. The second call
    // would give "@A|K=1 @A|K=1" if old sections were kept.
    EXPECT_TRUE(doc.Load());
    EXPECT_TRUE(doc.Load());
    EXPECT_EQ(Dump(doc), "@A|K=1");
    EXPECT_EQ(doc.Version(), 2u);
}

namespace {

// Names left in the folder other than the expected one (leftover temporary files).
std::vector<std::string> OtherFiles(const std::string& folder, const std::string& keep)
{
    std::vector<std::string> names;
    // With an error code the iterator does not throw when the folder cannot be opened; the list is
    // then empty. An empty keep matches no file name, so everything in the folder is listed.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename() != keep)
            names.push_back(e.path().filename().string());
    return names;
}

// 200 values of 100 characters, over 20,000 bytes in all, far beyond the 4096-byte limit set in
// the interrupted write test.
SettingsSectionList BigDocument()
{
    SettingsSectionList sections;
    SettingsSection& s = SettingsFile::FindOrAddSection(sections, "YelkSaveLevel");
    for (int i = 0; i < 200; ++i)
        s.SetValue("Key" + std::to_string(i), std::string(100, 'a' + i % 26));
    return sections;
}

// Laid out just as the writer lays out its output, with a blank line before the section and the
// end byte last.
const char* const kOldSave = "Version: 1\n\n@YelkSaveLevel\nProgress: level2.scn\n\x89\n";

}  // namespace

TEST(SettingsFileSave, ReplacesTheOldFileAndLeavesNoTemporaryFile)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    const std::string path = tmp.File("YelkGameData.mabble");
    WriteFile(path, kOldSave);
    SettingsSectionList sections;
    SettingsFile::FindOrAddSection(sections, "YelkSaveLevel").SetValue("Progress", "level3.scn");
    ASSERT_TRUE(SettingsFile::WriteSections(sections, path));
    // The whole file is compared, so any remains of the old contents would show.
    EXPECT_EQ(ReadFile(path), "Version: 1\n\n@YelkSaveLevel\nProgress: level3.scn\n\x89\n");
    EXPECT_TRUE(OtherFiles(tmp.Path(), "YelkGameData.mabble").empty());
}

TEST(SettingsFileSave, InterruptedWriteKeepsTheOldFile)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    const std::string path = tmp.File("YelkGameData.mabble");
    WriteFile(path, kOldSave);
    const SettingsSectionList sections = BigDocument();

    // The file-size limit stops the write part way (as a full disk would).
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    rlimit small = old;
    small.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignoring it first
    // turns the event into an ordinary write error that the writer can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    // The result is stored and checked later, so the limit and the signal handler, which affect
    // the whole process, are restored before any check on it runs.
    const bool saved = SettingsFile::WriteSections(sections, path);
    const std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The old save must be intact byte for byte, so the new contents cannot have been written over
    // it directly.
    EXPECT_EQ(ReadFile(path), kOldSave);
    EXPECT_TRUE(OtherFiles(tmp.Path(), "YelkGameData.mabble").empty());
    EXPECT_NE(err.find(path), std::string::npos) << err;
}

TEST(SettingsFileSave, UnwritablePlacesFailCleanly)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    std::filesystem::create_directory(tmp.File("folder-in-the-way"));
    std::filesystem::create_directory(tmp.File("readonly"));
    WriteFile(tmp.File("readonly/save.stn"), kOldSave);
    // Write permission goes last, once save.stn is in place; without it no file can be created or
    // renamed in the folder.
    chmod(tmp.File("readonly").c_str(), 0555);

    struct Case {
        const char* what;
        std::string path;
        bool onlyWithoutRoot;  // permissions do not stop the superuser
    };
    const Case cases[] = {
        {"the folder is missing", tmp.File("missing/save.stn"), false},
        {"a folder of that name is in the way", tmp.File("folder-in-the-way"), false},
        {"a file stands where a folder should", tmp.File("readonly/save.stn/inner.stn"), false},
        {"the folder is read-only", tmp.File("readonly/save.stn"), true},
    };
    for (const Case& c : cases) {
        // The superuser bypasses folder permissions, so this save would succeed and the row would
        // prove nothing.
        if (c.onlyWithoutRoot && geteuid() == 0)
            continue;
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SettingsFile::WriteSections(BigDocument(), c.path));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        // Exactly one line for each failed save, so an error is neither silent nor reported again
        // by another layer.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_EQ(ReadFile(tmp.File("readonly/save.stn")), kOldSave);
    EXPECT_TRUE(OtherFiles(tmp.File("readonly"), "save.stn").empty());
    EXPECT_TRUE(std::filesystem::is_directory(tmp.File("folder-in-the-way")));
    // The empty name keeps nothing out of the list, so both folders are counted. A third entry
    // would mean that a temporary file was left or that the missing folder had been created.
    EXPECT_TRUE(OtherFiles(tmp.Path(), "").size() == 2u);  // the two folders and nothing else
}
