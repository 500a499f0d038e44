// The scene and prefab object stream: the object tree and its components from text, the version
// markers and settings blocks of scene files, and damaged input, which is reported and passed over.
#include "engine/core/SceneReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/SceneStreamFixtures.h"
#include "core/SceneTestFixture.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneSettings.h"
#include "engine/graphics/render/RenderSettings.h"
#include "engine/graphics/water/WaterSettings.h"

namespace {

// Every read goes through the static functions of SceneReader, and the objects land in the scene
// that the base fixture gives. A test that reads several texts therefore clears that scene between
// them, or AllNames would still list the objects of the earlier text.
class SceneReaderTest : public SceneFixture {
protected:
    void SetUp() override
    {
        ComponentTypeRegistry::RegisterAllProperties();
        // The settings last read are fetched through free functions and not through the fixture's
        // scene, so they are reset here to keep one test's values from showing in the next.
        SceneReader::ResetSettings();
    }

    // The result is the first object the text created, or null when it created none. The source is
    // the name that reports on stderr carry, which is what LinesNaming counts by.
    GameObject* Read(const std::string& text, const char* source = "test.pf")
    {
        return SceneReader::ReadObjectsText(text, source);
    }

    // Reads while capturing stderr.
    GameObject* ReadCapturing(const std::string& text, std::string& err, const char* source = "test.pf")
    {
        // GoogleTest allows one stderr capture at a time, so nothing between the start and the
        // fetch may return early, and a test must not call this helper or ReadFile while a capture
        // of its own is open.
        testing::internal::CaptureStderr();
        GameObject* root = Read(text, source);
        err = testing::internal::GetCapturedStderr();
        return root;
    }

    // Each call writes the text to the same scene.scn and reads it back from disk. The result
    // tells only whether the file could be opened: random bytes or an empty file still give true,
    // and what was wrong with them is found in err. Without err the captured reports are dropped.
    bool ReadFile(const std::string& text, std::string* err = nullptr)
    {
        const auto path = dir.Write("scene.scn", text);
        testing::internal::CaptureStderr();
        const bool ok = SceneReader::ReadSceneFile(path.string());
        const std::string captured = testing::internal::GetCapturedStderr();
        if (err)
            *err = captured;
        return ok;
    }

    StreamTempDir dir;
};

// The depth after GO places an object under the latest one that stands a level higher. Gun and the
// mount, both at depth 1, become children of Ship, and Buoy at depth 0 is a second root. Names
// keep their leading, inner and trailing blanks.
TEST_F(SceneReaderTest, DepthsBuildTheTreeAndTransformsAreLocal)
{
    // The ten numbers are position, scale and rotation, the rotation with w first. Ship stands at
    // 1 2 3 with scale 2 and is turned a quarter turn about Y, since w and y are both 0.7071068.
    const std::string text = Go(0, "Ship", "1 2 3  2 2 2  0.7071068 0 0.7071068 0") +
                             Go(1, "Gun", "0 1\n0 1 1\n1 1 0 0 0") +  // ten numbers over three lines
                             Go(1, "  Gun  Mount 2 ") + Go(0, "Buoy");
    GameObject* root = Read(text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Ship");
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Ship", "Gun", "  Gun  Mount 2 ", "Buoy"}));
    EXPECT_EQ(Names(ChildrenOf(root)), (std::vector<std::string>{"Gun", "  Gun  Mount 2 "}));
    GameObject* buoy = scene.FindObject("Buoy");
    ASSERT_NE(buoy, nullptr);
    EXPECT_EQ(ParentOf(buoy), nullptr);

    const Transform* ship = root->GetTransform();
    EXPECT_EQ(ship->m_position, (Vector3{1, 2, 3}));
    EXPECT_EQ(ship->m_scale, (Vector3{2, 2, 2}));
    EXPECT_FLOAT_EQ(ship->m_rotation.w, 0.7071068f);
    EXPECT_FLOAT_EQ(ship->m_rotation.y, 0.7071068f);
    const Transform* gun = scene.FindObject("Gun")->GetTransform();
    EXPECT_EQ(gun->m_position, (Vector3{0, 1, 0}));
    EXPECT_EQ(gun->m_scale, (Vector3{1, 1, 1}));
    // Reading stores the local values only. The transform stays dirty until Update works out the
    // world matrix, so the matrix must not be looked at before that call.
    EXPECT_TRUE(gun->IsDirty());

    // The world matrix follows the parent: Gun sits one unit above Ship's origin, scaled by 2.
    transforms.Update();
    // Traced for y: Ship's 2 plus Gun's local 1 times the scale 2 gives 4. The turn about Y leaves
    // a vertical offset alone, so x and z are simply Ship's 1 and 3.
    const Vector3 world = gun->GetWorldMatrix().GetTranslation();
    EXPECT_NEAR(world.x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.y, 4.0f, 1e-5f);
    EXPECT_NEAR(world.z, 3.0f, 1e-5f);
}

// Properties are matched by the hash of their name, so a repeated name, an unknown one and a
// missing one each need a rule: the first counts, the unknown is ignored, and the missing leaves
// the member at its default.
TEST_F(SceneReaderTest, ComponentsTakeTheirPropertiesAndKeepDefaultsForTheRest)
{
    const std::string text = Go(0, "Ship") +
                             Com("StreamProbe", {{"Speed", "2.5"},
                                                 {"Label", "  two  words "},
                                                 {"Offset", "1 2"},
                                                 {"Speed", "9"},  // the first line with a hash wins
                                                 {"NoSuchProperty", "1"},
                                                 {"Tint", "0.1 0.2 0.3 0.4"}}) +
                             Com("StreamBare", {{"Active", "0"}, {"Pausable", "0"}}) + Go(1, "Gun") +
                             Com("StreamProbe");
    ASSERT_NE(Read(text), nullptr);
    GameObject* ship = scene.FindObject("Ship");
    auto* probe = ship->GetLogicComponent<StreamProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(probe->m_speed, 2.5f);
    // No line gives Count, so 7 is the default of the type, and the unknown property has not
    // spilled into it.
    EXPECT_EQ(probe->m_count, 7);
    EXPECT_EQ(probe->m_label, "  two  words ");
    // Two numbers are enough for a vector of three: they fill x and y, and z is 0.
    EXPECT_EQ(probe->m_offset, (Vector3{1, 2, 0}));
    EXPECT_EQ(probe->m_tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(probe->IsActive());  // no "Active" line
    auto* bare = ship->GetLogicComponent<StreamBare>();
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->IsActive());
    EXPECT_FALSE(bare->IsPausable());
    auto* gunProbe = scene.FindObject("Gun")->GetLogicComponent<StreamProbe>();
    ASSERT_NE(gunProbe, nullptr);
    // Gun's component has no property lines at all. It must show the defaults of the type, and not
    // the 2.5 and the label that were read for Ship's component just before.
    EXPECT_FLOAT_EQ(gunProbe->m_speed, 1.5f);
    EXPECT_EQ(gunProbe->m_label, "default");
}

TEST_F(SceneReaderTest, PropertyLinesInAnyOrderAreAllTaken)
{
    // Lines in the properties' order, reversed, rotated and mixed with lines of no property: each
    // property finds its own line wherever it stands.
    const std::string orders[] = {
        Com("StreamProbe", {{"Speed", "2.5"}, {"Label", "x"}, {"Offset", "1 2"}, {"Tint", "0.1 0.2 0.3 0.4"}}),
        Com("StreamProbe", {{"Tint", "0.1 0.2 0.3 0.4"}, {"Offset", "1 2"}, {"Label", "x"}, {"Speed", "2.5"}}),
        Com("StreamProbe", {{"Offset", "1 2"}, {"Tint", "0.1 0.2 0.3 0.4"}, {"Speed", "2.5"}, {"Label", "x"}}),
        Com("StreamProbe", {{"Nope", "1"}, {"Label", "x"}, {"Other", "2"}, {"Tint", "0.1 0.2 0.3 0.4"},
                            {"Speed", "2.5"}, {"Offset", "1 2"}, {"Last", "3"}}),
    };
    for (std::size_t i = 0; i < std::size(orders); ++i) {
        SCOPED_TRACE(i);
        // Each round creates another Ship, so the earlier one has to go before FindObject looks up
        // the name, or the checks could run on the object of a former round.
        scene.Clear();
        ASSERT_NE(Read(Go(0, "Ship") + orders[i]), nullptr);
        auto* probe = scene.FindObject("Ship")->GetLogicComponent<StreamProbe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_FLOAT_EQ(probe->m_speed, 2.5f);
        EXPECT_EQ(probe->m_label, "x");
        EXPECT_EQ(probe->m_offset, (Vector3{1, 2, 0}));
        EXPECT_EQ(probe->m_tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
        // No order holds a line for Count, so a value taken by position instead of by hash would
        // show up here as something other than 7.
        EXPECT_EQ(probe->m_count, 7);
    }
}

// A component record states how many property lines follow it, and skipping goes by that number
// instead of looking for the next record word. This is why a value such as "GO 0 Bogus" creates
// nothing.
TEST_F(SceneReaderTest, SkippedComponentsPassOverExactlyTheirPropertyLines)
{
    // An unregistered type and a second StreamProbe: their values hold the words GO and COM,
    // which must not start records.
    const std::string text = Go(0, "Ship") + Com("StreamProbe", {{"Speed", "3"}}) +
                             Com("NotARegisteredType", {{"Label", "GO 0 Bogus"}, {"Label", "COM 1 2"}}) +
                             Com("StreamProbe", {{"Speed", "4"}, {"Label", "GO 1 Bogus Child"}}) + Go(0, "Next") +
                             Com("StreamProbe", {{"Speed", "5"}});
    std::string err;
    ASSERT_NE(ReadCapturing(text, err), nullptr);
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Ship", "Next"}));
    // The first component of a type keeps its value: Ship stays at 3, and the 4 of the second one
    // is dropped. The rule holds for each object by itself, so Next gets its own component with 5.
    EXPECT_FLOAT_EQ(scene.FindObject("Ship")->GetLogicComponent<StreamProbe>()->m_speed, 3.0f);
    EXPECT_FLOAT_EQ(scene.FindObject("Next")->GetLogicComponent<StreamProbe>()->m_speed, 5.0f);
    EXPECT_EQ(LinesNaming(err, "test.pf:"), 2) << err;
    EXPECT_NE(err.find("unknown component type"), std::string::npos) << err;
    EXPECT_NE(err.find("a second StreamProbe"), std::string::npos) << err;
}

// Words before any GO are passed over and not taken as an error that ends the read, and the result
// is null because no object came of them.
TEST_F(SceneReaderTest, EmptyInputAndCommentsCreateNothing)
{
    EXPECT_EQ(Read(""), nullptr);
    EXPECT_EQ(Read("just some words\n and more 1 2 3\n"), nullptr);
    EXPECT_TRUE(AllNames().empty());
    // The stream overload is read with CRLF line ends here. The name runs to the end of its line,
    // so the carriage return must be taken off or it would become part of "FromStream".
    std::istringstream in("GO 0 FromStream\r\n0 0 0 1 1 1 1 0 0 0\r\n");
    GameObject* root = SceneReader::ReadObjects(in, "stream");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "FromStream");
}

// Damaged streams: what can be read is read, each problem is one stderr line naming the file, and
// nothing crashes or hangs.
TEST_F(SceneReaderTest, DamagedStreamsLoadWhatTheyCan)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> objects;        // every object created, in order
        std::vector<std::string> childrenOfFirst;
        int reports;                             // stderr lines naming the file
    };
    // The hashes are needed as text because these records are put together by hand: their property
    // counts must disagree with the lines that follow, or their hashes must be malformed.
    const std::string probe = std::to_string(HashName("StreamProbe"));
    const std::string speed = std::to_string(HashName("Speed"));
    // A depth that is too large is cut to one below the latest object, so for depths 0, 2, 1 both
    // B and C end up under A. An object with an unusable depth is dropped together with its
    // component, which makes two reports, and C still finds A as its parent. Of the odd hashes,
    // 4294967296, 12x and -3 are reported, while 4294967295 still fits 32 bits and is merely
    // unknown. Leading zeros do no harm, and a name of 300 characters is cut to 255.
    const std::vector<Case> cases = {
        {"truncated in the numbers", "GO 0 A\n1 2", {"A"}, {}, 1},
        {"truncated in the name", "GO 0 A", {"A"}, {}, 1},
        {"truncated after GO", "GO", {}, {}, 1},
        {"truncated in the property lines", Go(0, "A") + "COM " + probe + " 3\n" + speed + " 2\n", {"A"}, {}, 1},
        {"numbers cut short by the next object", "GO 0 A\n1 2 3\n" + Go(0, "B"), {"A", "B"}, {}, 1},
        {"a depth jump of two", Go(0, "A") + Go(2, "B") + Go(1, "C"), {"A", "B", "C"}, {"B", "C"}, 1},
        {"a first object below the root", Go(3, "A") + Go(1, "B"), {"A", "B"}, {"B"}, 1},
        {"a negative depth", Go(0, "A") + Go(-1, "B") + Com("StreamProbe") + Go(1, "C"), {"A", "C"}, {"C"}, 2},
        {"a depth that is no number", Go(0, "A") + "GO x B\n0 0 0 1 1 1 1 0 0 0\n" + Com("StreamProbe") +
             Go(1, "C"), {"A", "C"}, {"C"}, 2},
        {"a huge depth", Go(0, "A") + Go(2147483647, "B"), {"A", "B"}, {"B"}, 1},
        {"a bad number", "GO 0 A\n1 abc 3 1 1 1 1 0 0 0\n" + Go(0, "B"), {"A", "B"}, {}, 1},
        {"an infinite number", "GO 0 A\n1 1e999 3 1 1 1 1 0 0 0\n" + Go(0, "B"), {"A", "B"}, {}, 1},
        {"a huge property count", Go(0, "A") + "COM " + probe + " 4000000000\n" + speed + " 2\n" + Go(0, "B"),
         {"A", "B"}, {}, 1},
        {"a huge count of an unknown type", Go(0, "A") + "COM 12345 4294967295\n" + Go(0, "B"), {"A", "B"}, {}, 2},
        {"a negative property count", Go(0, "A") + "COM " + probe + " -1\n" + Go(0, "B"), {"A", "B"}, {}, 1},
        {"a type hash that is no number", Go(0, "A") + "COM Probe 1\n" + Go(0, "B"), {"A", "B"}, {}, 1},
        {"a property line without a hash", Go(0, "A") + "COM " + probe + " 2\nxyz 5\n" + speed + " 3\n", {"A"}, {}, 1},
        {"property hashes past 32 bits, with letters or a sign",
         Go(0, "A") + "COM " + probe + " 5\n4294967296 5\n12x 5\n-3 5\n4294967295 5\n" + speed + " 3\n", {"A"}, {}, 3},
        {"property hashes with leading zeros", Go(0, "A") + "COM " + probe + " 1\n00000000000" + speed + " 3\n", {"A"}, {}, 0},
        {"a component before any object", Com("StreamProbe", {{"Label", "GO 0 Bogus"}}) + Go(0, "A"), {"A"}, {}, 1},
        {"a name of 300 characters", Go(0, std::string(300, 'n')) + Go(1, "B"), {std::string(255, 'n'), "B"}, {"B"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three are cleared so that a case starts from nothing and the Update at the end of
        // the round works on the hierarchy of this case alone.
        scene.Clear();
        transforms.Clear();
        logic.Clear();
        std::string err;
        GameObject* first = ReadCapturing(c.text, err, "damaged.pf");
        EXPECT_EQ(AllNames(), c.objects);
        if (c.objects.empty()) {
            EXPECT_EQ(first, nullptr);
        } else {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(Names(ChildrenOf(first)), c.childrenOfFirst);
        }
        // The number of reports is checked exactly and not as a minimum: one damaged spot must not
        // set off a chain of further reports while the reader finds its way back to the next
        // record.
        EXPECT_EQ(LinesNaming(err, "damaged.pf"), c.reports) << err;
        transforms.Update();  // a cycle in the hierarchy would never end here
    }
}

// The malformed line "xyz 5" still uses up one of the three announced property lines. Speed and
// Count are therefore read as the second and third line of the same component, and Speed gets its
// 3.
TEST_F(SceneReaderTest, DamagedPropertiesKeepWhatTheyHad)
{
    const std::string probe = std::to_string(HashName("StreamProbe"));
    std::string err;
    ReadCapturing(Go(0, "A") + "COM " + probe + " 3\nxyz 5\n" + std::to_string(HashName("Speed")) + " 3\n" +
                      std::to_string(HashName("Count")) + " many\n",
                  err);
    auto* p = scene.FindObject("A")->GetLogicComponent<StreamProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_speed, 3.0f);
    EXPECT_EQ(p->m_count, 7);  // "many" is no number: the default stands
}

// Random soups of record words, numbers, names and line ends: never a crash or a hang, and at most a
// bounded number of stderr lines per text.
TEST_F(SceneReaderTest, RandomDamageNeverCrashes)
{
    // The real hashes are in the list so that the soup now and then forms valid components and
    // gets past the type check. Line ends are listed more than once to make short lines frequent.
    const std::vector<std::string> words = {"GO", "COM", "0", "1", "2", "-1", "3", "4294967295", "99999999999",
                                            std::to_string(HashName("StreamProbe")),
                                            std::to_string(HashName("Speed")),
                                            std::to_string(HashName("Label")), "x", "1e40", "nan", "0.5", "\n",
                                            "\n", " ", "\r\n", "Ship"};
    // The seed is fixed and the numbers are taken straight from the generator, whose sequence the
    // C++ standard prescribes, so a failing round comes back with the same text on every platform.
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        scene.Clear();
        transforms.Clear();
        logic.Clear();
        std::string text;
        // The length runs from 0 to 299 words, so an empty text is among the possible inputs.
        const int n = static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i) {
            text += words[rng() % words.size()];
            // The blank keeps neighbouring words apart. Without it "GO" and "0" would join to
            // "GO0" and hardly any record would be formed.
            text += ' ';
        }
        std::string err;
        ReadCapturing(text, err, "soup.pf");
        // A soup can hold far more damaged places than this, so the reader has to stop reporting
        // at some point instead of writing one line for each.
        EXPECT_LE(LinesNaming(err, "soup.pf"), 17);
        transforms.Update();
    }
}

// ---- scene files ----

TEST_F(SceneReaderTest, VersionMarkersAndPositionalBlocks)
{
    // Version 0: the first word is put back and read as the object stream.
    ASSERT_TRUE(ReadFile(Go(0, "Zero")));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Zero"}));
    // A file without a marker has no settings block, so the render settings must stay marked as
    // not present.
    EXPECT_FALSE(LastSceneRenderSettings().present);

    scene.Clear();
    // After RS the values have no names and are told apart by their order alone: ambient light,
    // depth colour, sky map, shadow distance and shadow resolution. The sky map takes its whole
    // line, so a blank in the file name is kept.
    ASSERT_TRUE(ReadFile("RS\n0.1 0.2 0.3\n0.4 0.5 0.6\nsky cube.dds\n5000\n1024\n" + Go(0, "One")));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"One"}));
    // The reference is taken once and used again after later reads, which relies on
    // LastSceneRenderSettings handing out the same object each time. The checks further down see
    // the newest file through it.
    const SceneRenderSettings& r = LastSceneRenderSettings();
    EXPECT_TRUE(r.present);
    EXPECT_FALSE(r.hasSkyLight);
    // The block gives three numbers for a colour, and the alpha of these two colours is then 0.
    // The sky light colour of the longer block below gets alpha 1 instead.
    EXPECT_EQ(r.ambientLight, (Color{0.1f, 0.2f, 0.3f, 0.0f}));
    EXPECT_EQ(r.depthColor, (Color{0.4f, 0.5f, 0.6f, 0.0f}));
    EXPECT_EQ(r.skymapTexture, "sky cube.dds");
    // The 5000 in the file is above the upper limit and is cut to 2000.
    EXPECT_FLOAT_EQ(r.shadowDistance, 2000.0f);
    EXPECT_EQ(r.shadowResolution, 1024u);

    // The longer block has the same first five values and then the sky light: texture, size,
    // scroll and colour. It is kept in a variable because the same text must read alike after two
    // different markers.
    const std::string v2block =
        "0 0 0\n0 0 0\nsky.dds\n100\n512\nclouds.png\n0.5 3\n0.1 0.2\n0.7 0.8 0.9\n" + Go(0, "Two");
    scene.Clear();
    ASSERT_TRUE(ReadFile("VRS\n" + v2block));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Two"}));
    EXPECT_TRUE(r.hasSkyLight);
    EXPECT_EQ(r.skyLightTexture, "clouds.png");
    // Each part of the size is raised to at least 1, so 0.5 becomes 1 and 3 stays. The scroll has
    // no such limit and keeps 0.1 and 0.2.
    EXPECT_EQ(r.skylightSize, (Vector2{1.0f, 3.0f}));
    EXPECT_EQ(r.skylightScroll, (Vector2{0.1f, 0.2f}));
    EXPECT_EQ(r.skylightColor, (Color{0.7f, 0.8f, 0.9f, 1.0f}));

    // Version 3 skips the rest of the marker line and three more.
    scene.Clear();
    // One of the skipped lines looks like an object record. If the reader skipped too few lines,
    // NotAnObject would appear in the scene, and if it skipped too many, the block would lose its
    // first value.
    ASSERT_TRUE(ReadFile("SVER 3 trailing words\nline one\nGO 0 NotAnObject\nline three\n" + v2block));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Two"}));
    EXPECT_EQ(r.skymapTexture, "sky.dds");

    // Versions above 4 read the objects at once.
    scene.Clear();
    ASSERT_TRUE(ReadFile("SVER 7\n" + Go(0, "Seven")));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Seven"}));
    // The file before this one did have settings, so this also shows that they are cleared for
    // each file and not carried over.
    EXPECT_FALSE(LastSceneRenderSettings().present);

    // Damaged markers and blocks: reported, and the objects are still read.
    scene.Clear();
    std::string err;
    ASSERT_TRUE(ReadFile("SVER\n" + Go(0, "NoNumber"), &err));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"NoNumber"}));
    EXPECT_NE(err.find("SVER"), std::string::npos);
    scene.Clear();
    // The block breaks off after two numbers and the object follows at once. End() closes the
    // stream properly, so that the one report counted below is about the block and no second one
    // about a file cut short joins it.
    ASSERT_TRUE(ReadFile("RS\n0.1 0.2\n" + Go(0, "Short") + End(), &err));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Short"}));
    EXPECT_EQ(LinesNaming(err, (dir.path / "scene.scn").string()), 1) << err;

    EXPECT_FALSE(SceneReader::ReadSceneFile((dir.path / "missing.scn").string()));
}

// Whole files: one that is not a scene, is empty or was cut short says so in one line naming it;
// one that cannot be read as a file (a folder) is not opened; nothing throws out of the reader.
TEST_F(SceneReaderTest, WholeFilesThatAreNoScenesOrAreCutShortSaySo)
{
    // The byte \x89 on a line of its own ends the settings text. A hex escape in C++ swallows all
    // hex digits that follow it, so the line end is written directly after it in the same literal.
    const std::string scene4 = "SVER 4\nVersion: 1\n@RenderSettings\nShadowDistance: 10\n\x89\n";
    // Label comes before Speed so that a value starting with the word END stands in the middle of
    // the component. If it were taken for the end of the stream, Speed, Gun and Buoy would be
    // lost.
    const std::string body = Go(0, "Ship") + Com("StreamProbe", {{"Label", "END of the line"}, {"Speed", "3.25"}}) +
                             Go(1, "Gun") + Go(0, "Buoy");
    const std::string whole = scene4 + body + End();
    std::string noise(4096, '\0');
    std::mt19937 rng(77);
    for (char& c : noise)
        c = static_cast<char>(rng() & 0xFF);

    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> objects;
        const char* message;  // in the last line naming the file; null: no line
        int lines = 1;        // lines naming the file
    };
    // The cut leaves "3." as the last text of the file. All announced property lines have at least
    // begun, so only the early end is reported.
    const std::string cutInValue = whole.substr(0, whole.find("25\n"));
    // This cut leaves "END " at the very end of the file, as the start of a label. It must count
    // as part of a value and not as the end marker, or the file would pass as complete.
    const std::string cutInProperties = whole.substr(0, whole.find("of the line"));
    // Completeness is judged by the END line alone, so a file cut neatly between two objects is
    // reported although each of its records is whole. Its message names the last object read. What
    // follows END is reported but not loaded, so Late is missing from the expected names. A file
    // of blanks and line ends counts as empty.
    const Case cases[] = {
        {"complete", whole, {"Ship", "Gun", "Buoy"}, nullptr},
        {"complete, version 0", body + End(), {"Ship", "Gun", "Buoy"}, nullptr},
        {"empty", "", {}, "empty"},
        {"blank", "\n  \n", {}, "empty"},
        {"random bytes", noise, {}, "not a scene file"},
        {"plain text", "Dear reader,\nthis is a letter, not a scene.\n", {}, "not a scene file"},
        {"cut between objects", scene4 + Go(0, "Ship") + Go(1, "Gun"), {"Ship", "Gun"}, "the last \"Gun\""},
        {"cut in a value", cutInValue, {"Ship"}, "ends early"},
        // The missing property line is a problem of its own.
        {"cut in the property lines", cutInProperties, {"Ship"}, "ends early", 2},
        {"settings only", scene4, {}, "ends early"},
        {"text after the end", whole + Go(0, "Late"), {"Ship", "Gun", "Buoy"}, "after the end marker"},
    };
    for (const Case& c : cases) {
        scene.Clear();
        std::string err;
        ASSERT_TRUE(ReadFile(c.text, &err)) << c.name;
        EXPECT_EQ(AllNames(), c.objects) << c.name;
        const std::string file = (dir.path / "scene.scn").string();
        if (!c.message) {
            EXPECT_TRUE(err.empty()) << c.name << ": " << err;
            continue;
        }
        EXPECT_EQ(LinesNaming(err, file), c.lines) << c.name << ": " << err;
        // The first count covers lines that name the file, this one all lines. Both being equal
        // shows that nothing else was written to stderr.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.lines) << c.name << ": " << err;
        EXPECT_NE(err.rfind(c.message), std::string::npos) << c.name << ": " << err;
    }
    // The value "END of the line" did not end the stream.
    scene.Clear();
    ReadFile(whole);
    ASSERT_NE(scene.FindObject("Ship"), nullptr);
    // An exact comparison is fine here because 3.25 has an exact binary form.
    EXPECT_EQ(scene.FindObject("Ship")->GetLogicComponent<StreamProbe>()->m_speed, 3.25f);
    scene.Clear();

    // A folder, or the scene folder itself (an empty scene name), is not opened.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SceneReader::ReadSceneFile(dir.path.string()));
    EXPECT_FALSE(SceneReader::ReadSceneFile((dir.path / ".").string()));
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(AllNames().empty());
}

TEST_F(SceneReaderTest, CrlfScenesReadAsLf)
{
    // The blanks at the end of the name and of the label are there on purpose: taking off the
    // carriage return must not trim them as well. The line with the end marker byte gets a CRLF
    // too, so the settings text must still end there.
    std::string text = "SVER 4\nVersion: 1\n@RenderSettings\nSkymapTexture: sky.dds\n\x89\n" + Go(0, "Ship  ") +
                       Com("StreamProbe", {{"Label", "text "}});
    std::string crlf;
    for (char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    ASSERT_TRUE(ReadFile(crlf));
    GameObject* ship = scene.FindObject("Ship  ");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetLogicComponent<StreamProbe>()->m_label, "text ");
    EXPECT_EQ(LastSceneRenderSettings().skymapTexture, "sky.dds");
}

// Both queries walk the records without creating objects. The types come back in file order with
// repeats kept, one entry for each component, and nothing after the END line is counted.
TEST_F(SceneReaderTest, AFileTellsWhichComponentTypesItHoldsWithoutLoadingThem)
{
    const uint32_t probe = HashName("StreamProbe");
    const uint32_t other = HashName("NotARegisteredType");
    const std::string header = "SVER 4\nVersion: 1\n@RenderSettings\nSkymapTexture: sky.dds\n\x89\n";
    // Placed inside a Label, this text looks just like a record of the type asked for. A plain
    // search through the file would find it, while a walk that honours the property counts passes
    // over it.
    const std::string valueOnly = "COM " + std::to_string(probe) + " 0";  // a value, not a record
    const struct {
        const char* what;
        std::string text;  // "-" for no file
        bool has;
        std::vector<uint32_t> types;  // every component's type, in file order
    } cases[] = {
        {"a component of the type", header + Go(0, "Ship") + Com("StreamProbe", {{"Speed", "3"}}) + "END\n", true, {probe}},
        {"an older version without settings", Go(0, "Ship") + Com("StreamProbe"), true, {probe}},
        {"other types only", header + Go(0, "Ship") + Com("NotARegisteredType", {{"Label", valueOnly}}) + "END\n", false,
         {other}},
        {"two of one type and one of another",
         header + Go(0, "Ship") + Com("StreamProbe") + Go(1, "Mast") + Com("NotARegisteredType") + Com("StreamProbe") +
             "END\n",
         true, {probe, other, probe}},
        {"the type only after the end marker", header + Go(0, "Ship") + "END\n" + Com("StreamProbe"), false, {}},
        {"an empty file", "", false, {}},
        {"no file", "-", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.text == "-" ? (dir.path / "none.scn").string() : dir.Write("probe.scn", c.text).string();
        testing::internal::CaptureStderr();
        EXPECT_EQ(SceneReader::SceneFileHasComponent(path, probe), c.has);
        EXPECT_EQ(SceneReader::SceneFileComponentTypes(path), c.types);
        // The queries stay silent even for a missing or an empty file, whereas ReadSceneFile
        // reports an empty one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(AllNames().empty()) << "nothing is loaded";
    }
}

// Version 4: the keys are read through scratch values, so an absent key repeats what the scratch
// holds.
TEST_F(SceneReaderTest, RenderSettingsScratchRules)
{
    struct Case {
        const char* what;
        std::string keys;
        // A plain function pointer accepts only lambdas that capture nothing, so each check gets
        // the settings through its parameter.
        void (*check)(const SceneRenderSettings&);
    };
    // Keys are looked up in a fixed order, and each kind of value passes through a scratch that
    // the next key of that kind inherits. SpecularExponent comes before ShadowDistance,
    // SkymapTexture before SkyLightTexture, and AmbientLight before DepthColor before the sky
    // light colour. A list of numbers stops at the first bad one: with ambient 0.5 0.6 0.7, "0.1 x
    // 0.3" replaces only the first and gives 0.1 0.6 0.7. Changing the lookup order would change
    // what absent keys yield.
    const std::vector<Case> cases = {
        {"shadow distance takes the specular exponent", "SpecularExponent: 500\n",
         [](const SceneRenderSettings& r) { EXPECT_FLOAT_EQ(r.shadowDistance, 500.0f); }},
        {"both absent: 64", "",
         [](const SceneRenderSettings& r) {
             // The specular exponent falls back to 64 and leaves that in the scratch, from which
             // the absent shadow distance then takes it.
             EXPECT_FLOAT_EQ(r.shadowDistance, 64.0f);
             EXPECT_FLOAT_EQ(r.specularIntensity, 1.0f);
             EXPECT_FLOAT_EQ(r.specularExponent, 64.0f);
             EXPECT_EQ(r.skylightSize, (Vector2{1.0f, 1.0f}));
         }},
        {"shadow distance clamped", "ShadowDistance: 5000\n",
         [](const SceneRenderSettings& r) { EXPECT_FLOAT_EQ(r.shadowDistance, 2000.0f); }},
        {"shadow distance clamped below", "ShadowDistance: 0.25\n",
         [](const SceneRenderSettings& r) { EXPECT_FLOAT_EQ(r.shadowDistance, 1.0f); }},
        {"a float that does not parse keeps the scratch", "SpecularExponent: 80\nShadowDistance: far\n",
         [](const SceneRenderSettings& r) { EXPECT_FLOAT_EQ(r.shadowDistance, 80.0f); }},
        {"sky light size clamped, scroll takes it unclamped", "SkylightSize: 0.5 3\n",
         [](const SceneRenderSettings& r) {
             // The limit applies to the stored size only. The scratch still holds 0.5 3, which is
             // what the absent scroll takes over, and the inverse is worked out from the stored
             // size.
             EXPECT_EQ(r.skylightSize, (Vector2{1.0f, 3.0f}));
             EXPECT_FLOAT_EQ(r.skylightSizeInverse.y, 1.0f / 3.0f);
             EXPECT_EQ(r.skylightScroll, (Vector2{0.5f, 3.0f}));
         }},
        {"sky light texture takes the sky map", "SkymapTexture: sky.dds\n",
         [](const SceneRenderSettings& r) {
             EXPECT_EQ(r.skymapTexture, "sky.dds");
             EXPECT_EQ(r.skyLightTexture, "sky.dds");
         }},
        {"an empty sky light texture stays empty", "SkymapTexture: sky.dds\nSkyLightTexture:\n",
         [](const SceneRenderSettings& r) { EXPECT_EQ(r.skyLightTexture, ""); }},
        {"sky light colour takes the depth colour with alpha 0", "DepthColor: 0.1 0.2 0.3 0.9\n",
         [](const SceneRenderSettings& r) {
             // The fourth number of DepthColor is not used: the 0.9 is dropped for alpha 0, and
             // the sky light colour inherits that 0 as well.
             EXPECT_EQ(r.depthColor, (Color{0.1f, 0.2f, 0.3f, 0.0f}));
             EXPECT_EQ(r.skylightColor, (Color{0.1f, 0.2f, 0.3f, 0.0f}));
         }},
        {"depth colour takes the ambient light", "AmbientLight: 0.5 0.6 0.7 0.8\n",
         [](const SceneRenderSettings& r) {
             // The ambient light keeps its own alpha of 0.8, while the depth colour that takes
             // over its red, green and blue still gets alpha 0.
             EXPECT_EQ(r.ambientLight, (Color{0.5f, 0.6f, 0.7f, 0.8f}));
             EXPECT_EQ(r.depthColor, (Color{0.5f, 0.6f, 0.7f, 0.0f}));
         }},
        {"missing and bad numbers keep the scratch", "AmbientLight: 0.5 0.6 0.7 0.8\nDepthColor: 0.1 x 0.3\n",
         [](const SceneRenderSettings& r) { EXPECT_EQ(r.depthColor, (Color{0.1f, 0.6f, 0.7f, 0.0f})); }},
        {"a resolution with a sign is no number", "ShadowResolution: -5\n",
         [](const SceneRenderSettings& r) { EXPECT_EQ(r.shadowResolution, 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Clear();
        ASSERT_TRUE(ReadFile("SVER 4\nVersion: 1\n@RenderSettings\n" + c.keys + "\x89\n" + Go(0, "A")));
        EXPECT_EQ(AllNames(), (std::vector<std::string>{"A"}));
        const SceneRenderSettings& r = LastSceneRenderSettings();
        EXPECT_TRUE(r.present);
        c.check(r);
        EXPECT_FALSE(LastSceneWaterSettings().present);
    }
}

TEST_F(SceneReaderTest, WaterSettingsScratchRules)
{
    ASSERT_TRUE(ReadFile("SVER 4\nVersion: 1\n"
                         "@WaterSettings\n"
                         "WaveHeight_1: 0.75\nWaveFreq_1: 1 2\nWaveVel_1: 3 4\n"
                         "WaveFreq_2: 5 6\n"
                         "NormTexture_1: ripples.png\nNormWeight_1: 0.5\nNormScale_1: 2\n"
                         "WaterEnabled: true\n"
                         "DiffuseTexture:\n"
                         "ScatterMax: 0.1 0.2 0.3 0.4\n"
                         "ReflectIntensity: 0.9\n"
                         "\x89\n" +
                         Go(0, "Sea")));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Sea"}));
    EXPECT_FALSE(LastSceneRenderSettings().present);
    const SceneWaterSettings& w = LastSceneWaterSettings();
    ASSERT_TRUE(w.present);
    EXPECT_FLOAT_EQ(w.waves[0].height, 0.75f);
    EXPECT_FLOAT_EQ(w.waves[1].height, 0.75f);  // absent: wave 1's
    // The second wave's own frequency replaces the 3 4 that WaveVel_1 left in the pair scratch.
    // Its absent velocity therefore repeats 5 6 and not the velocity of the first wave.
    EXPECT_EQ(w.waves[1].frequency, (Vector2{5, 6}));
    EXPECT_EQ(w.waves[1].velocity, (Vector2{5, 6}));  // absent: the pair scratch
    // NormVel_1 is absent, so the text scratch still names ripples.png for the second map.
    EXPECT_EQ(w.normalMaps[0].texture, "ripples.png");
    EXPECT_EQ(w.normalMaps[1].texture, "ripples.png");
    // NormWeight_1 put 0.5 into the scratch, but NormScale_1 came after it with 2, so the absent
    // second weight is 2 and not the weight of the first map.
    EXPECT_FLOAT_EQ(w.normalMaps[1].weight, 2.0f);  // the float scratch after NormScale_1
    EXPECT_EQ(w.waterEnabled, false);               // present, "true" is not 0 or 1
    EXPECT_EQ(w.diffuseTexture, std::string());     // present and empty: no texture
    // The optional fields do not inherit from the scratch as the waves and normal maps do: an
    // absent key leaves them without a value, which keeps "not given" apart from "given but
    // empty".
    EXPECT_FALSE(w.diffuseVelocity.has_value());
    EXPECT_FALSE(w.scatterMin.has_value());
    EXPECT_EQ(w.scatterMax, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(w.reflectIntensity, 0.9f);
    EXPECT_FALSE(w.foamTexture.has_value());

    // A pair key present after the texture empties the text scratch.
    scene.Clear();
    ASSERT_TRUE(ReadFile("SVER 4\nVersion: 1\n@WaterSettings\nNormTexture_1: a.png\nNormVel_1: 1 1\n\x89\n"));
    // The first map had already taken its texture when NormVel_1 emptied the scratch, so only the
    // second map, which has no key of its own, ends up with an empty name.
    EXPECT_EQ(LastSceneWaterSettings().normalMaps[0].texture, "a.png");
    EXPECT_EQ(LastSceneWaterSettings().normalMaps[1].texture, "");
}

TEST_F(SceneReaderTest, DamagedSettingsTextStillReadsTheObjects)
{
    // No "Version:": that one word is consumed and the objects follow.
    std::string err;
    ASSERT_TRUE(ReadFile("SVER 4\nNoSettingsHere\n" + Go(0, "A"), &err));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(LastSceneRenderSettings().present);

    // A version that is not a number: no settings, the lines up to the end marker are passed over.
    scene.Clear();
    ASSERT_TRUE(ReadFile("SVER 4\nVersion: x\n@RenderSettings\nAmbientLight: 1 1 1 1\n\x89\n" + Go(0, "B"), &err));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(LastSceneRenderSettings().present);

    // No end marker: the settings reader takes the rest of the file, which is reported.
    scene.Clear();
    ASSERT_TRUE(ReadFile("SVER 4\nVersion: 1\n@RenderSettings\nShadowDistance: 10\n" + Go(0, "C"), &err));
    // Object C is taken as part of the settings text and so never created, yet the shadow distance
    // given before it still counts.
    EXPECT_TRUE(AllNames().empty());
    EXPECT_NE(err.find("end marker"), std::string::npos) << err;
    EXPECT_FLOAT_EQ(LastSceneRenderSettings().shadowDistance, 10.0f);
}

// A section declared outside the reader is read from the scenes that give it, reset before every
// scene file, and takes no part in scenes without it.
struct ProbeSection {
    // The section's callbacks capture nothing, so what they record has to live in statics. The
    // section is not taken out again after the test, and its key table is static as well and
    // outlasts it.
    static inline int resets = 0;
    static inline std::vector<std::string> read;
    static constexpr SettingsKey kKeys[] = {{"Tide", SettingsKeyKind::Float}};
};

TEST_F(SceneReaderTest, SectionsDeclaredOutsideTheReaderAreRead)
{
    // A section brings its name, its keys, a reset and a read function. The read function gets the
    // entries as text, so Tide arrives as "0.5" although its kind is Float, and FindEntry gives
    // null for a key the scene leaves out.
    AddSceneSettingsSection(SceneSettingsSection{
        "ProbeSettings", ProbeSection::kKeys, [] { ++ProbeSection::resets; },
        [](const SettingsSection& section) {
            const SettingsEntry* e = section.FindEntry("Tide");
            ProbeSection::read.push_back(e ? e->value : "(none)");
        }});
    ASSERT_NE(FindSceneSettingsSection("ProbeSettings"), nullptr);
    // Both records are emptied after the section is added, so that the totals below count the two
    // file reads of this test and nothing before them.
    ProbeSection::resets = 0;
    ProbeSection::read.clear();

    ASSERT_TRUE(ReadFile("SVER 4\nVersion: 1\n@ProbeSettings\nTide: 0.5\n@WaterSettings\nWaveHeight_1: 2\n\x89\n" +
                         Go(0, "A")));
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(ProbeSection::read, (std::vector<std::string>{"0.5"}));
    EXPECT_FLOAT_EQ(LastSceneWaterSettings().waves[0].height, 2.0f) << "the other sections read as before";
    scene.Clear();
    ASSERT_TRUE(ReadFile("SVER 4\nVersion: 1\n@RenderSettings\n\x89\n" + Go(0, "B")));
    // The second file has no ProbeSettings section, so the read function is not called again and
    // one entry remains. The reset runs for each file all the same, which makes two.
    EXPECT_EQ(ProbeSection::read.size(), 1u);
    EXPECT_EQ(ProbeSection::resets, 2);
}

}  // namespace
