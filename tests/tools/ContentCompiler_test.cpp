// contentc: the scene and prefab compiler, run as the build runs it. Its output must read back into
// the tree its source describes, and every bad name or value must be refused with its line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/SceneReader.h"
#include "engine/graphics/render/RenderSettings.h"
#include "engine/graphics/water/WaterSettings.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/animation/Animation3DSystem.h"
#include "engine/graphics/particles/ParticleSS.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/LightSystem.h"
#include "engine/graphics/render/RenderSystem.h"
#include "engine/graphics/water/TexWaterProjectorSystem.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBodySystem.h"
#include "engine/platform/SoundSystem.h"
#include "game/effects/FoamTrail.h"
#include "support/SoundFixtures.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that tests can compare the bytes exactly as the compiler wrote them. A file
// that can't be opened gives an empty string, not an error, so a missing output shows up in
// whatever check the caller makes on the text.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes two lookups per child: m_children holds transform indices, and the transform's m_owner is
// in turn an index into the scene manager. It works on the current scene, so SetSceneMgr must have
// been called before. The result keeps the order of m_children, which the tests compare against
// the order in the source.
std::vector<GameObject*> ChildObjects(const GameObject* o)
{
    std::vector<GameObject*> out;
    for (int32_t i : o->GetTransform()->m_children)
        out.push_back(GetSceneMgr()->ObjectAtIndex(TransformSystem::Instance()->Get(i)->m_owner));
    return out;
}

// Turns objects into names so that a whole child list can be compared in one check, order and
// count included, and a mismatch prints readable text. The pointers are followed without a null
// test.
std::vector<std::string> NamesOf(const std::vector<GameObject*>& objects)
{
    std::vector<std::string> out;
    for (const GameObject* o : objects)
        out.push_back(o->GetName());
    return out;
}

// Gives each test a fresh folder, scene and set of engine systems. A test writes a source and
// compiles it with the real tool in a child process, then reads the output back in this process
// and looks at the objects that result.
class ContentCompilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills the registry of this process, for the reading half of the tests. The compiler is a
        // process of its own and sees nothing of what is registered here.
        ComponentTypeRegistry::RegisterAllProperties();
        // The ASSERTs here are fatal on purpose: googletest skips the test body after a fatal
        // failure in SetUp, so no test goes on without a folder or a tool. TearDown still runs in
        // that case.
        ASSERT_FALSE(dir.path.empty());
        // The tool sits in a sibling of the run folder: a TW_RUN_DIR of build/run gives
        // build/tools/contentc. This needs a TW_RUN_DIR with no slash at its end, as parent_path
        // of "build/run/" is "build/run".
        tool = (fs::path(TW_RUN_DIR).parent_path() / "tools" / "contentc").string();
        ASSERT_TRUE(fs::exists(tool)) << tool;
        // An ofstream makes no folders, so both must exist before Compile or a test writes a
        // source into them.
        fs::create_directories(dir.path / "Assets" / "Prefabs");
        fs::create_directories(dir.path / "Assets" / "Scenes");
        // ChildObjects, and the tests that look up what was read, go through this scene, so it is
        // made current before anything is read.
        SetSceneMgr(&scene);
        audio.Init();
    }
    void TearDown() override
    {
        // The scene goes first, while the systems are all still alive; they are cleared after it.
        scene.Clear();
        audio.Clear();
        transforms.Clear();
        events.Clear();
        logic.Clear();
        particles.Clear();
        renderers.Clear();
        cameras.Clear();
        lights.Clear();
        bodies.Clear();
        collisions.Clear();
        projectors.Clear();
        // The scene is a member of the fixture and is destroyed soon after this, so the global
        // pointer must be dropped before then.
        SetSceneMgr(nullptr);
    }

    // Compiles one source (written under Assets/<folder>/) into dir/out; returns the exit status.
    int Compile(const std::string& folder, const std::string& name, const std::string& source, std::string& err)
    {
        // The folder and file name matter to the result: the tool is given the source's real path
        // under Assets, and the tests expect different rules for a .scn.txt and a .pf.txt.
        const fs::path src = dir.path / "Assets" / folder / name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the tool is started to read it.
        std::ofstream(src, std::ios::binary) << source;
        // Cuts the four characters of ".txt": "harbour.scn.txt" compiles to out/harbour.scn. The
        // path is kept in the member so that the test can read the output, or check that there is
        // none, after the call.
        out = dir.path / "out" / name.substr(0, name.size() - 4);
        // The single quotes keep each path one argument when the shell splits the command, even
        // with blanks in it.
        return Run("--root '" + dir.path.string() + "' '" + src.string() + "' '" + out.string() + "'", err);
    }

    // The scene source, compiled as Assets/Scenes/bad.scn.txt, is refused with the message on its
    // line and nothing is written.
    void ExpectRefused(const std::string& source, int line, const std::string& message)
    {
        // Compiles under a fixed name, so calls in a loop write over the same source and expect
        // the same output path to stay empty.
        std::string err;
        const fs::path src = dir.path / "Assets" / "Scenes" / "bad.scn.txt";
        EXPECT_EQ(Compile("Scenes", "bad.scn.txt", source, err), 1);
        EXPECT_NE(err.find(src.string() + ":" + std::to_string(line) + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(message), std::string::npos) << err;
        // Holds as a check because the folder is new for each test. A test that had compiled a
        // good bad.scn earlier would leave a file here and fail.
        EXPECT_FALSE(fs::exists(out));
    }

    // Runs the tool through the shell and waits for it. The exit status comes back as the result
    // and the error text in err, which is replaced on each call.
    int Run(const std::string& args, std::string& err)
    {
        const fs::path errFile = dir.path / "err.txt";
        // Sends just stderr to the file, where the error messages are expected. The shell's ">"
        // empties the file first, so messages of an earlier run can't satisfy a later check.
        const std::string cmd = "'" + tool + "' " + args + " 2>'" + errFile.string() + "'";
        const int status = std::system(cmd.c_str());
        err = ReadAll(errFile);
        // std::system returns a wait status, not the exit code, so it must be unpacked before it
        // is compared with 0 or 1. An end that was no normal exit gives -1, which matches neither
        // of the values the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Declared first and so destroyed last, after the systems and the scene that may have read
    // from it.
    soundfix::TempDir dir;
    std::string tool;
    // The output path of the latest Compile; Run by itself leaves it as it was.
    fs::path out;
    // Stands before the systems, so it is destroyed after them. TearDown has cleared it by then.
    SceneMgr scene;
    TransformSystem transforms;
    LogicSystem logic;
    EventSystem events;
    ParticleSS particles;
    RenderSystem renderers;  // the prefabs' Renderers (no graphics: meshes and textures stay unset)
    CameraSystem cameras;
    LightSystem lights;
    Animation3DSystem animations;
    RigidBodySystem bodies;  // the main menu's ship, the debris and sparks
    Collision3DSystem collisions;         // the prefabs' colliders (shots, hazards, hulls, spheres)
    TexWaterProjectorSystem projectors;  // the mines' water marks
    // The AudioSystem is handed its SoundSystem through a unique_ptr, so the fixture keeps no
    // pointer to it and has nothing of its own to free.
    AudioSystem audio{std::make_unique<SoundSystem>(SoundLoopbackTag{}, soundfix::kRate)};
};

// Takes one source through the compiler and the scene reader and compares the objects, components
// and settings that come out with what was written.
TEST_F(ContentCompilerTest, CompiledSceneReadsBackToTheSameTree)
{
    // The layout is part of the test. After "Wick", two levels inside the root, "Flag" steps back
    // to the level of "Lamp"; "Second Root" returns to the top and indents its component by two
    // blanks where the rest use four. Flags are written both as 0 and 1 and as true and false.
    const std::string source = R"(# A test harbour.
settings RenderSettings
    AmbientLight = 0.25 0.25 0.3 1
    ShadowDistance = 300
    SkymapTexture = sky.dds
    SkyLightTexture = ""

settings WaterSettings
    WaveHeight_1 = 0.5
    WaveHeight_2 = 0.25
    WaterEnabled = true

object "Harbour Master"
    position 1 2 3
    scale 2 2 2
    rotation 0.7071068 0 0.7071068 0
    component FoamTrail
        Active = 0
        Pausable = false
    component Audio
        Volume = 0.25
        AudioClip = "  spaced name.wav "
        Loop = 1
    object "Lamp"
        position 0 2.5 0
        object "Wick"
            scale 0.1 0.1 0.1
    object "Flag"
object "Second Root"
  component Audio
)";
    std::string err;
    ASSERT_EQ(Compile("Scenes", "harbour.scn.txt", source, err), 0) << err;
    // A good source must compile in silence, so a warning fails the test even though the exit
    // status is 0.
    EXPECT_EQ(err, "");
    // The reader may complain on stderr and still return true, so its output is caught and must be
    // empty as well.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SceneReader::ReadSceneFile(out.string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    GameObject* master = scene.FindObject("Harbour Master");
    ASSERT_NE(master, nullptr);
    // No parent means a root, as an unindented object should be.
    EXPECT_EQ(master->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(master->GetTransform()->m_position, (Vector3{1, 2, 3}));
    EXPECT_EQ(master->GetTransform()->m_scale, (Vector3{2, 2, 2}));
    // A rotation is written w first, then x, y, z: the first and third numbers of "0.7071068 0
    // 0.7071068 0" land in w and y, a quarter turn about the y axis.
    EXPECT_FLOAT_EQ(master->GetTransform()->m_rotation.w, 0.7071068f);
    EXPECT_FLOAT_EQ(master->GetTransform()->m_rotation.y, 0.7071068f);
    // "Wick" must not show up here, as it belongs to "Lamp". The check is fatal because the next
    // line takes the first child without testing that there is one.
    ASSERT_EQ(NamesOf(ChildObjects(master)), (std::vector<std::string>{"Lamp", "Flag"}));
    GameObject* lamp = ChildObjects(master)[0];
    EXPECT_EQ(lamp->GetTransform()->m_position, (Vector3{0, 2.5f, 0}));
    ASSERT_EQ(NamesOf(ChildObjects(lamp)), (std::vector<std::string>{"Wick"}));
    EXPECT_EQ(ChildObjects(lamp)[0]->GetTransform()->m_scale, (Vector3{0.1f, 0.1f, 0.1f}));
    GameObject* second = scene.FindObject("Second Root");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTransform()->GetParent(), nullptr);
    // Shows that the two-blank indent attached the component to this object.
    EXPECT_NE(second->GetEngineComponent<Audio>(), nullptr);

    auto* trail = master->GetLogicComponent<FoamTrail>();
    ASSERT_NE(trail, nullptr);
    // One flag was written as 0 and the other as false; both spellings must read back as false.
    EXPECT_FALSE(trail->IsActive());
    EXPECT_FALSE(trail->IsPausable());
    Audio* a = master->GetEngineComponent<Audio>();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->GetVolume(), 0.25f);
    // The quotes are dropped, but the two blanks in front and the one behind are part of the value
    // and must survive both the compiler and the reader.
    EXPECT_EQ(a->GetClipName(), "  spaced name.wav ");
    EXPECT_TRUE(a->IsLoop());

    // Settings belong to no object: the reader keeps those of the scene it read last, and
    // "present" tells whether the scene had such a section. They are therefore looked at after
    // ReadSceneFile.
    const SceneRenderSettings& r = LastSceneRenderSettings();
    ASSERT_TRUE(r.present);
    EXPECT_EQ(r.ambientLight, (Color{0.25f, 0.25f, 0.3f, 1.0f}));
    EXPECT_FLOAT_EQ(r.shadowDistance, 300.0f);
    EXPECT_EQ(r.skymapTexture, "sky.dds");
    EXPECT_EQ(r.skyLightTexture, "");
    const SceneWaterSettings& w = LastSceneWaterSettings();
    ASSERT_TRUE(w.present);
    // The source counts waves from 1 and the array from 0, so WaveHeight_1 is waves[0] and
    // WaveHeight_2 is waves[1].
    EXPECT_FLOAT_EQ(w.waves[0].height, 0.5f);
    EXPECT_FLOAT_EQ(w.waves[1].height, 0.25f);
    EXPECT_EQ(w.waterEnabled, true);
}

// Checks the compiled text itself, byte for byte, so a change of the format has to be made here
// too.
TEST_F(ContentCompilerTest, CompiledPrefabIsAPlainObjectStream)
{
    std::string err;
    ASSERT_EQ(Compile("Prefabs", "Buoy.pf.txt",
                      "object \"Buoy\"\n"
                      "    component Audio\n"
                      "        Volume = 0.8\n"
                      "    object \"Buoy Lamp\"\n"
                      "        position 0 2.5 0\n",
                      err),
              0)
        << err;
    const std::string text = ReadAll(out);
    // GO gives the depth and the name. The ten numbers after it are position, scale and rotation,
    // here the defaults 0 0 0, 1 1 1 and 1 0 0 0 for the root. COM gives the hash of the type and
    // the number of properties, then come one hash and value for each property. The lamp has depth
    // 1 and just its position changed.
    EXPECT_EQ(text, "GO 0 Buoy\n0 0 0 1 1 1 1 0 0 0\nCOM " + std::to_string(HashName("Audio")) + " 1\n" +
                        std::to_string(HashName("Volume")) + " 0.8\nGO 1 Buoy Lamp\n0 2.5 0 1 1 1 1 0 0 0\nEND\n");
    // Ends in the end marker: the whole file passes the reader's completeness check.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(CheckObjectStreamFile(text, "Buoy.pf", "prefab"));
    // The last four characters are "END" and its newline. Without them the text is cut at a clean
    // line end, so nothing but the missing marker can give it away.
    EXPECT_FALSE(CheckObjectStreamFile(text.substr(0, text.size() - 4), "Buoy.pf", "prefab"));
    // The capture covers both checks. Finding the message at position 0 also shows that the check
    // of the whole text printed nothing before it.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Buoy.pf: ends early"), 0u);
    GameObject* root = SceneReader::ReadObjectsText(text, "Buoy.pf");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(NamesOf(ChildObjects(root)), (std::vector<std::string>{"Buoy Lamp"}));
    EXPECT_FLOAT_EQ(root->GetEngineComponent<Audio>()->GetVolume(), 0.8f);
}

// A scene's include line takes in a prefab source's objects as roots, where it stands; an include
// of a prefab that is not there, or inside an object, or of a prefab by itself, is refused with its line.
TEST_F(ContentCompilerTest, AnIncludedPrefabsObjectsBecomeRootsOfTheScene)
{
    // Just the source is written, not a compiled prefab: the include names "Dock.pf" and is served
    // from Dock.pf.txt.
    std::ofstream(dir.path / "Assets" / "Prefabs" / "Dock.pf.txt", std::ios::binary)
        << "object \"Dock\"\n    position 1 0 2\n    object \"Bollard\"\n";
    std::string err;
    // The include stands between two objects so that the order of the roots shows where its
    // content went.
    ASSERT_EQ(Compile("Scenes", "port.scn.txt", "object \"Sea\"\ninclude \"Dock.pf\"\nobject \"Sky\"\n", err), 0) << err;
    const std::string text = ReadAll(out);
    // The comparison starts at the first object, so whatever the scene file holds ahead of it is
    // left open here. The check is fatal because substr throws when given npos.
    ASSERT_NE(text.find("GO 0 Sea\n"), std::string::npos);
    // The include adds no level: Dock has depth 0 like Sea and Sky, and Bollard keeps depth 1
    // below it. Everything after the first object is compared, so an extra object would fail too.
    EXPECT_EQ(text.substr(text.find("GO 0 Sea\n")), "GO 0 Sea\n0 0 0 1 1 1 1 0 0 0\nGO 0 Dock\n1 0 2 1 1 1 1 0 0 0\nGO 1 Bollard\n0 0 0 1 1 1 1 0 0 0\n"
                    "GO 0 Sky\n0 0 0 1 1 1 1 0 0 0\nEND\n");
    const struct {
        const char* folder;
        const char* source;
        const char* message;
    } refused[] = {
        {"Scenes", "include \"Missing.pf\"\n", "bad.scn.txt:1: no prefab \"Missing.pf\" to include"},
        {"Scenes", "include \"../Scenes/bad.scn\"\n", "bad.scn.txt:1: include: \"../Scenes/bad.scn\" is a path that leaves"},
        {"Scenes", "object \"A\"\n    include \"Dock.pf\"\n", "bad.scn.txt:2: an include belongs at the top level"},
        {"Prefabs", "object \"A\"\n    include \"Dock.pf\"\n", "bad.pf.txt:2: an include belongs at the top level"},
        {"Prefabs", "include \"bad.pf\"\n", "bad.pf.txt:1: the prefab bad.pf includes itself"},
    };
    for (const auto& r : refused) {
        // The first letter of the folder picks the ending: "Scenes" gives bad.scn.txt and
        // "Prefabs" gives bad.pf.txt. The last row depends on it, as it includes the very file it
        // is compiled from.
        EXPECT_EQ(Compile(r.folder, std::string("bad.") + (r.folder[0] == 'S' ? "scn" : "pf") + ".txt", r.source, err), 1) << r.source;
        EXPECT_NE(err.find(r.message), std::string::npos) << err;
    }
}

// A prefab may include another and reopen its components, as a scene does: a level's own variant
// of a shared prefab. A prefab that would include itself, at once or through another, is refused.
TEST_F(ContentCompilerTest, APrefabIncludesAnotherAndReopensItsComponents)
{
    std::ofstream(dir.path / "Assets" / "Prefabs" / "Dock.pf.txt", std::ios::binary)
        << "object \"Dock\"\n    component Audio\n        Volume = 0.5\n        Loop = 1\n    object \"Bollard\"\n";
    std::string err;
    // The variant reopens Audio to change one value and hangs a new object below Bollard, which it
    // reaches by the path from the included root.
    ASSERT_EQ(Compile("Prefabs", "StormDock.pf.txt",
                      "include \"Dock.pf\"\n"
                      "    object \"Dock\"\n"
                      "        component Audio\n"
                      "            Volume = 0.25\n"
                      "    object \"Dock/Bollard\"\n"
                      "        object \"Rope\"\n",
                      err),
              0)
        << err;
    // A prefab read returns its root, so this also checks that the include left no wrapper object
    // around Dock.
    GameObject* dock = SceneReader::ReadObjectsText(ReadAll(out), "StormDock.pf");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->GetName(), "Dock") << "the included root is the variant's root";
    ASSERT_NE(dock->GetEngineComponent<Audio>(), nullptr);
    EXPECT_FLOAT_EQ(dock->GetEngineComponent<Audio>()->GetVolume(), 0.25f) << "the variant's value";
    // The variant names Volume alone, so Loop must still have the 1 from Dock.pf.txt: reopening a
    // component merges values and doesn't start it afresh.
    EXPECT_TRUE(dock->GetEngineComponent<Audio>()->IsLoop()) << "the rest as the prefab has it";
    ASSERT_NE(scene.FindObject("Rope"), nullptr);

    // Round through a second prefab: A includes B, B includes A.
    std::ofstream(dir.path / "Assets" / "Prefabs" / "Loop.pf.txt", std::ios::binary) << "include \"bad.pf\"\n";
    // The ring is bad.pf, Loop.pf, bad.pf. The error is expected at the line that closes it, in
    // Loop.pf.txt, and not at the first include in bad.pf.txt.
    EXPECT_EQ(Compile("Prefabs", "bad.pf.txt", "include \"Loop.pf\"\n", err), 1);
    EXPECT_NE(err.find("Loop.pf.txt:1: the prefab bad.pf includes itself"), std::string::npos) << err;
}

// The lines under an include add to the roots it took in: the named root (or an object inside it,
// named by its path) gets the scene's components and children after its own and the scene's
// placement in place of the prefab's, and a component the prefab gave it, named again, takes the
// values given under it; the other roots and a second include of the same prefab stay as the
// prefab has them.
TEST_F(ContentCompilerTest, AnIncludeAddsTheLinesUnderItToItsRoots)
{
    // Two roots, so that lines given for Dock can be shown to leave Crane alone.
    std::ofstream(dir.path / "Assets" / "Prefabs" / "Dock.pf.txt", std::ios::binary)
        << "object \"Dock\"\n    position 1 0 2\n    component Audio\n        Volume = 0.5\n    object \"Bollard\"\n"
           "object \"Crane\"\n    position 7 0 7\n";
    std::string err;
    // Covers each kind of addition at once: placement replaced, a component reopened, a new
    // component, a new child, and an object reached by path. "Sea" then ends the block by
    // returning to the first column.
    ASSERT_EQ(Compile("Scenes", "port.scn.txt",
                      "include \"Dock.pf\"\n"
                      "    object \"Dock\"\n"
                      "        position 5 0 6\n"
                      "        rotation 0.7071068 0 0.7071068 0\n"
                      "        component Audio\n"
                      "            Volume = 0.25\n"
                      "        component FoamTrail\n"
                      "            Active = 0\n"
                      "        object \"Lamp\"\n"
                      "            position 0 2 0\n"
                      "    object \"Dock/Bollard\"\n"
                      "        position 0 0 3\n"
                      "        object \"Rope\"\n"
                      "object \"Sea\"\n",
                      err),
              0)
        << err;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SceneReader::ReadSceneFile(out.string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    GameObject* dock = scene.FindObject("Dock");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->GetTransform()->m_position, (Vector3{5, 0, 6}));
    EXPECT_FLOAT_EQ(dock->GetTransform()->m_rotation.y, 0.7071068f);
    ASSERT_NE(dock->GetEngineComponent<Audio>(), nullptr);
    EXPECT_FLOAT_EQ(dock->GetEngineComponent<Audio>()->GetVolume(), 0.25f) << "the scene's value";
    ASSERT_NE(dock->GetLogicComponent<FoamTrail>(), nullptr);
    EXPECT_FALSE(dock->GetLogicComponent<FoamTrail>()->IsActive());
    // The prefab's own child comes first and the scene's is added after it. The lines below rely
    // on that order when they take children 0 and 1.
    ASSERT_EQ(NamesOf(ChildObjects(dock)), (std::vector<std::string>{"Bollard", "Lamp"}));
    EXPECT_EQ(ChildObjects(dock)[1]->GetTransform()->m_position, (Vector3{0, 2, 0}));
    GameObject* bollard = ChildObjects(dock)[0];
    EXPECT_EQ(bollard->GetTransform()->m_position, (Vector3{0, 0, 3})) << "a path names an object inside a root";
    EXPECT_EQ(NamesOf(ChildObjects(bollard)), (std::vector<std::string>{"Rope"}));
    ASSERT_NE(scene.FindObject("Crane"), nullptr);
    EXPECT_EQ(scene.FindObject("Crane")->GetTransform()->m_position, (Vector3{7, 0, 7}));
    ASSERT_NE(scene.FindObject("Sea"), nullptr);
    EXPECT_EQ(scene.FindObject("Sea")->GetTransform()->GetParent(), nullptr) << "back at the top level";

    // The doubles are counted within the scene's own lines. Naming Audio once reopens the prefab's
    // component and a second time is refused; FoamTrail, which the prefab lacks, is added the
    // first time and refused the second. The same goes for a position, where the first replaces
    // the prefab's.
    const struct {
        const char* source;
        const char* message;
    } refused[] = {
        {"include \"Dock.pf\"\n    component Audio\n", "bad.scn.txt:2: under an include, expected object \"Name\""},
        {"include \"Dock.pf\"\n    object \"Bollard\"\n",
         "bad.scn.txt:2: no root object \"Bollard\" in the included prefab Dock.pf"},
        {"include \"Dock.pf\"\n    object \"Dock/Lamp\"\n",
         "bad.scn.txt:2: no object \"Dock/Lamp\" in the included prefab Dock.pf"},
        {"include \"Dock.pf\"\n    object \"Dock\"\n        component Audio\n        component Audio\n",
         "bad.scn.txt:4: a second Audio on object \"Dock\""},
        {"include \"Dock.pf\"\n    object \"Dock\"\n        component FoamTrail\n        component FoamTrail\n",
         "bad.scn.txt:4: a second FoamTrail on object \"Dock\""},
        {"include \"Dock.pf\"\n    object \"Dock\"\n        component Audio\n            Volume = 0.2\n"
         "            Volume = 0.3\n",
         "bad.scn.txt:5: property \"Volume\" given twice"},
        {"include \"Dock.pf\"\n    object \"Dock\"\n        position 1 1 1\n        position 2 2 2\n",
         "bad.scn.txt:4: position given twice"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(Compile("Scenes", "bad.scn.txt", r.source, err), 1) << r.source;
        EXPECT_NE(err.find(r.message), std::string::npos) << err;
    }
    // A failed include is one error; the lines under it are not read as top-level lines.
    EXPECT_EQ(Compile("Scenes", "bad.scn.txt", "include \"Missing.pf\"\n    object \"Dock\"\n        position 1 2 3\n", err),
              1);
    // Finds the expected error, then searches again from one character further on, so that the
    // first match isn't found twice. A second message with the file's name in it fails the test.
    const std::size_t first = err.find("bad.scn.txt:1: no prefab \"Missing.pf\"");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("bad.scn.txt:", first + 1), std::string::npos) << err;
}

// Joining an absolute name onto a folder gives the name alone: an include, a prefab, sound or
// texture reference, or a text that names a file, written as an absolute or rooted path or with a
// ".." part, would reach files outside the content. Each is refused with its line, even where the
// file it names exists; names inside their folder, and texts that name no file, pass.
TEST_F(ContentCompilerTest, FileNamesThatLeaveTheirAssetFolderAreRefused)
{
    std::ofstream(dir.path / "Assets" / "Prefabs" / "Dock.pf.txt", std::ios::binary) << "object \"Dock\"\n";
    fs::create_directories(dir.path / "Assets" / "Sounds");
    // Four bytes are enough, as the file just has to exist: the reference to it must be refused
    // for its name, not because the file is missing.
    std::ofstream(dir.path / "Assets" / "Sounds" / "Bell.wav", std::ios::binary) << "RIFF";
    const std::string dock = (dir.path / "Assets" / "Prefabs" / "Dock.pf").string();
    const std::string bell = (dir.path / "Assets" / "Sounds" / "Bell.wav").string();
    // Backslashes are doubled for C++, so "Boats\\..\\..\\Hull.obj" reaches the tool with single
    // ones: one folder down and two up, which ends outside. "../Prefabs/Dock.pf" would come back
    // to the right folder and is refused all the same. "D:sky.dds" has no slash at all and is
    // caught by its drive.
    const struct {
        std::string source;
        int line;
        std::string message;
    } refused[] = {
        {"include \"" + dock + "\"\n", 1, "include: \"" + dock + "\" is an absolute path"},
        {"object \"A\"\ninclude \"\\\\Dock.pf\"\n", 2, "is an absolute path"},
        {"include \"C:\\Prefabs\\Dock.pf\"\n", 1, "is a path with a drive"},
        {"object \"A\"\n    component Effect_SpawnPrefab\n        SpawnPrefab = " + dock + "\n", 3,
         "Effect_SpawnPrefab.SpawnPrefab: \"" + dock + "\" is an absolute path"},
        {"object \"A\"\n    component Effect_SpawnPrefab\n        SpawnPrefab = ../Prefabs/Dock.pf\n", 3,
         "is a path that leaves its folder"},
        {"object \"A\"\n    component Audio\n        AudioClip = " + bell + "\n", 3,
         "Audio.AudioClip: \"" + bell + "\" is an absolute path"},
        {"object \"A\"\n    component Renderer\n        Texture1 = /etc/ssl/wave.png\n", 3,
         "Renderer.Texture1: \"/etc/ssl/wave.png\" is an absolute path"},
        {"object \"A\"\n    component Renderer\n        MeshPath = Boats\\..\\..\\Hull.obj\n", 3,
         "is a path that leaves its folder"},
        {"object \"A\"\n    component LoadSceneScenario\n        SceneName = /tmp/Boss.scn\n", 3,
         "LoadSceneScenario.SceneName: \"/tmp/Boss.scn\" is an absolute path"},
        {"settings RenderSettings\n    SkymapTexture = D:sky.dds\n", 2, "SkymapTexture: \"D:sky.dds\" is a path with a drive"},
    };
    for (const auto& r : refused) {
        // A failure inside ExpectRefused is reported at a line of that helper, so the trace is
        // what tells which row it came from.
        SCOPED_TRACE(r.source);
        ExpectRefused(r.source, r.line, r.message);
    }
    std::string err;
    // The other side of the rule: subfolders pass with either slash, and so does a text with dots
    // and a slash that names no file. The textures and Boss.scn aren't created here, so a
    // reference to a file that doesn't exist is no error by itself, unlike an include.
    EXPECT_EQ(Compile("Scenes", "good.scn.txt",
                      "settings RenderSettings\n    SkymapTexture = Skies/sky.dds\n"
                      "include \"Dock.pf\"\n"
                      "object \"A\"\n    component Effect_SpawnPrefab\n        SpawnPrefab = Dock.pf\n"
                      "    component Renderer\n        Texture1 = Sea\\wave.png\n"
                      "    component LoadSceneScenario\n        SceneName = Boss.scn\n"
                      "    component LevelEventScenario\n        EventNameId = \"Wait... and / or: go\"\n",
                      err),
              0)
        << err;
}

// Property names may hold blanks; they are hashed as written.
TEST_F(ContentCompilerTest, APropertyNameWithBlanksIsKeptWhole)
{
    std::string err;
    ASSERT_EQ(Compile("Scenes", "loader.scn.txt",
                      "object \"Save Data\"\n"
                      "    component SaveDataLoader\n"
                      "        Load Key Name = Loaded Once\n"
                      "        From My Documents = 0\n",
                      err),
              0)
        << err;
    const std::string text = ReadAll(out);
    // The name runs up to the "=" with its inner blanks, and the unquoted value runs to the end of
    // the line. "Loaded Once" must therefore come out whole, right before the newline.
    EXPECT_NE(text.find(std::to_string(HashName("Load Key Name")) + " Loaded Once\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(HashName("From My Documents")) + " 0\n"), std::string::npos) << text;
}

// Every bad name or value is an error with its file and line, and nothing is written.
TEST_F(ContentCompilerTest, RefusesBadNamesAndValuesWithTheirLines)
{
    // "what" is the label printed when a case fails. The source is a std::string because many rows
    // are built by adding to head.
    struct Case {
        const char* what;
        std::string source;
        int line;
        const char* message;
    };
    const std::string head = "object \"Ship\"\n    component Audio\n";
    // Each message is matched as a part of the error text, so a row gives just as much of it as
    // tells its error from the others.
    const std::vector<Case> cases = {
        {"a misspelt property", head + "        Volume = 0.5\n        Volum = 0.5\n", 4, "unknown property \"Volum\" of Audio"},
        {"an unknown type", "object \"Ship\"\n    component Audoi\n", 2, "unknown component type \"Audoi\""},
        {"a Transform component", "object \"Ship\"\n    component Transform\n", 2, "Transform"},
        {"a float that is no number", head + "        Volume = loud\n", 3, "\"loud\" is not a number"},
        {"a float with extra words", head + "        Volume = 0.5 0.6\n", 3, "expected 1 number"},
        {"a bool other than 0 and 1", head + "        Loop = 2\n", 3, "not 0 or 1"},
        {"an enumeration value outside its range", "object \"Lamp\"\n    component Light\n        LightType = 3\n", 3,
         "3 is outside 0 to 2"},
        {"a property given twice", head + "        Loop = 1\n        Loop = 0\n", 4, "given twice"},
        {"a misspelt property with a blank", head + "        Play On Awake = 1\n", 3,
         "unknown property \"Play On Awake\" of Audio"},
        {"a settings key with a blank", "settings RenderSettings\n    Ambient Light = 1 1 1 1\n", 2,
         "expected Name = value"},
        {"a second component of one type", head + "    component Audio\n", 3, "a second Audio"},
        {"a property outside a component", "object \"Ship\"\n    Volume = 1\n", 2, "expected object, position"},
        {"a position of two numbers", "object \"Ship\"\n    position 1 2\n", 2, "position takes 3 numbers"},
        {"a rotation that is no number", "object \"Ship\"\n    rotation 1 0 x 0\n", 2, "\"x\" is not a number"},
        {"an unquoted name", "object Ship\n", 1, "expected object \"Name\""},
        {"a tab indent", "object \"Ship\"\n\tposition 1 2 3\n", 2, "tabs"},
        {"an unknown top-level word", "thing \"Ship\"\n", 1, "expected \"object\" or \"settings\""},
        {"an unknown settings key", "settings RenderSettings\n    AmbientLite = 1 1 1 1\n", 2,
         "unknown key \"AmbientLite\""},
        {"an unknown settings section", "settings SkySettings\n", 1, "unknown settings section"},
        {"a colour of three numbers", "settings RenderSettings\n    AmbientLight = 1 1 1\n", 2, "expected 4 numbers"},
        {"a resolution with a sign", "settings RenderSettings\n    ShadowResolution = -2048\n", 2,
         "not an unsigned integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(c.source, c.line, c.message);
    }

    // Settings belong to scenes only, and several errors are all reported.
    std::string err;
    EXPECT_EQ(Compile("Prefabs", "bad.pf.txt", "settings RenderSettings\nobject \"A\"\n    scale 1\n", err), 1);
    EXPECT_NE(err.find("bad.pf.txt:1: prefabs have no settings"), std::string::npos) << err;
    EXPECT_NE(err.find("bad.pf.txt:3: scale takes 3 numbers"), std::string::npos) << err;
}

// A run over a whole folder is all or nothing, so one bad source must keep the good ones from
// being written too.
TEST_F(ContentCompilerTest, AWholeFolderRunWithOneBadSourceWritesNothing)
{
    std::ofstream(dir.path / "Assets" / "Prefabs" / "Good.pf.txt") << "object \"Good\"\n";
    std::ofstream(dir.path / "Assets" / "Scenes" / "Bad.scn.txt") << "object \"Bad\"\n    component Nope\n";
    std::string err;
    EXPECT_EQ(Run("--all '" + dir.path.string() + "' '" + (dir.path / "run").string() + "'", err), 1);
    EXPECT_NE(err.find("Bad.scn.txt:2:"), std::string::npos) << err;
    // Good.pf has no error of its own, so its absence shows that nothing is written before all
    // sources have passed. The output mirrors the source tree below the target folder.
    EXPECT_FALSE(fs::exists(dir.path / "run" / "Assets" / "Prefabs" / "Good.pf"));

    // The same command with the bad source gone must succeed, which proves that the source was the
    // reason for the empty output above.
    fs::remove(dir.path / "Assets" / "Scenes" / "Bad.scn.txt");
    EXPECT_EQ(Run("--all '" + dir.path.string() + "' '" + (dir.path / "run").string() + "'", err), 0) << err;
    EXPECT_TRUE(fs::exists(dir.path / "run" / "Assets" / "Prefabs" / "Good.pf"));
}

// The game's own scenes and prefabs, as the build compiled them into the working folder.
TEST_F(ContentCompilerTest, TheGamesContentReadsCleanly)
{
    // Nothing is compiled in this test: it reads what is already in the run folder, so the content
    // must have been built before.
    const fs::path run(TW_RUN_DIR);
    const fs::path harbour = run / "Assets" / "Scenes" / "mainmenu.scn";
    ASSERT_TRUE(fs::exists(harbour));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SceneReader::ReadSceneFile(harbour.string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(scene.FindObject("Listener"), nullptr);
    EXPECT_NE(scene.FindObject("Game Manager")->GetEvent<Event>(), nullptr);
    EXPECT_NE(scene.FindObject("Pier Lamp"), nullptr);
    EXPECT_TRUE(LastSceneRenderSettings().present);

    // Takes whatever the folder holds, so a new prefab is covered without a change here. The scene
    // isn't cleared between files; objects gather in it until TearDown.
    for (const auto& f : fs::directory_iterator(run / "Assets" / "Prefabs")) {
        SCOPED_TRACE(f.path().string());
        // Starts a new capture for each file, so a complaint is reported with the path in the
        // trace above and can't spill over into the next file.
        testing::internal::CaptureStderr();
        GameObject* root = SceneReader::ReadObjectsText(ReadAll(f.path()), f.path().string());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_NE(root, nullptr);
    }
}

}  // namespace
