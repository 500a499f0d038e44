// Reading object streams: a scene of a few thousand objects in small trees, each with a gameplay
// component of five properties, and one prefab instantiated many times from its cached text. Then
// a level's scene file of 8,192 objects with engine components, loaded from disk, beside the floor
// of reading that file and parsing its numbers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameplayComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/SceneReader.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/render/RenderSystem.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBodySystem.h"
#include "tests/support/TempDir.h"

namespace {

// One property of each of five value types, so a read covers float, integer, text, vector and
// colour parsing. MakeStream finds the component by the hash of this registered name, so renaming
// it means changing both.
class BenchStreamProbe : public GameComponent<BenchStreamProbe, "BenchStreamProbe"> {
public:
    // These names must equal the strings hashed in MakeStream, because the stream carries only
    // their hashes. Active, the sixth property in the stream, is not bound here.
    static void RegisterProperties()
    {
        AddProperty<&BenchStreamProbe::m_speed>("Speed");
        AddProperty<&BenchStreamProbe::m_count>("Count");
        AddProperty<&BenchStreamProbe::m_label>("Label");
        AddProperty<&BenchStreamProbe::m_offset>("Offset");
        AddProperty<&BenchStreamProbe::m_tint>("Tint");
    }
    float m_speed = 0.0f;
    int32_t m_count = 0;
    std::string m_label;
    Vector3 m_offset{};
    Color m_tint{};
};
TW_REGISTER_COMPONENT(BenchStreamProbe);

// The scene and the two systems its objects live in. The scene is declared last, so it is
// destroyed first, while the systems still exist.
struct StreamBenchScene {
    LogicSystem logic;
    TransformSystem transforms;
    SceneMgr scene;

    StreamBenchScene()
    {
        ComponentTypeRegistry::RegisterAllProperties();
        SetSceneMgr(&scene);
    }
    ~StreamBenchScene()
    {
        // Empties the scene while it is still the installed one, and only then withdraws the
        // global pointer, before the members go.
        Clear();
        SetSceneMgr(nullptr);
    }
    // Brings the scene back to empty between reads. The objects go first, then the pools of the
    // systems.
    void Clear()
    {
        scene.Clear();
        transforms.Clear();
        logic.Clear();
    }
};

// Trees of four: a root, two children and a grandchild, every object with a component.
std::string MakeStream(int objects)
{
    // The 6 is the number of property lines that follow: Active and the five of the probe. Adding
    // or dropping a line means changing it. The block is the same for every object, so it is built
    // once.
    const std::string com = "COM " + std::to_string(HashName("BenchStreamProbe")) + " 6\n" +
                            std::to_string(HashName("Active")) + " 1\n" + std::to_string(HashName("Speed")) +
                            " 2.5\n" + std::to_string(HashName("Count")) + " 12\n" +
                            std::to_string(HashName("Label")) + " a label with words\n" +
                            std::to_string(HashName("Offset")) + " 1 2 3\n" + std::to_string(HashName("Tint")) +
                            " 0.1 0.2 0.3 1\n";
    // Depth by position in the group: objects 0 to 3 get 0, 1, 1, 2, and object 4 is a root again.
    // An object count that is not a multiple of four ends in a partial tree.
    static const int kDepths[4] = {0, 1, 1, 2};
    std::string text;
    for (int i = 0; i < objects; ++i) {
        text += "GO " + std::to_string(kDepths[i % 4]) + " Object " + std::to_string(i) + "\n";
        text += "1.5 0 -2.25 1 1 1 0.7071068 0 0.7071068 0\n";
        text += com;
    }
    return text;
}

// Times the parsing and building of objects from text already in memory, so no file access is
// included. With 4000 objects, each iteration builds 1000 trees.
void BM_ReadSceneStream(benchmark::State& state)
{
    StreamBenchScene s;
    const std::string text = MakeStream(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneReader::ReadObjectsText(text, "bench.scn"));
        // Every iteration must start from an empty scene, or objects would pile up and later reads
        // would run against a fuller one. The clearing is kept out of the time.
        state.PauseTiming();
        s.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadSceneStream)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The same prefab text read again and again, as repeated instantiation does.
void BM_InstantiatePrefabText(benchmark::State& state)
{
    StreamBenchScene s;
    // Four objects make exactly one tree, so each read yields one root, like a small prefab.
    const std::string text = MakeStream(4);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneReader::ReadObjectsText(text, "bench.pf"));
        // The instances are left to gather and cleared after every 1000, which is 4000 objects.
        // Pausing the timer has a cost of its own, which would weigh heavily on a read this short
        // if it were paid each time.
        if (++n == 1000) {
            state.PauseTiming();
            s.Clear();
            n = 0;
            state.ResumeTiming();
        }
    }
    // An item here is one whole prefab of four objects, not one object as in BM_ReadSceneStream.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiatePrefabText)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- a level's scene file: 8,192 objects with a Renderer, a collider and a rigid body ----

namespace {

// One property as the stream holds it: the hash of the name in decimal, a space, the value and a
// line end. The value is passed through as it is, so it must hold no line break.
std::string PropertyLine(const char* name, const std::string& value)
{
    return std::to_string(HashName(name)) + " " + value + "\n";
}

// A version-4 scene: a settings block, then 8,192 objects in trees of four, each with a Renderer,
// a Collision3D and a RigidBody whose values vary from object to object.
std::string MakeLevelScene(int objects)
{
    // The settings come first, and the line with the single byte 0x89 stands between the last of
    // them and the first object.
    std::string text = "SVER 4\nVersion: 1\n@RenderSettings\nAmbientLight: 0.2 0.25 0.3 1\n"
                       "DepthColor: 0.1 0.2 0.4 1\nShadowDistance: 120\n\x89\n";
    static const int kDepths[4] = {0, 1, 1, 2};
    // The numbers 9, 6 and 9 in these three headers must match the count of PropertyLine calls
    // made under each header in the loop below.
    const std::string renderer = "COM " + std::to_string(HashName("Renderer")) + " 9\n";
    const std::string collider = "COM " + std::to_string(HashName("Collision3D")) + " 6\n";
    const std::string body = "COM " + std::to_string(HashName("RigidBody")) + " 9\n";
    // %g keeps up to six significant digits and drops trailing zeros, so 1.0 becomes "1" and 0.75
    // stays "0.75". The text thus mixes short and long numbers. The result fits well inside the 32
    // characters.
    auto num = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return std::string(buf);
    };
    for (int i = 0; i < objects; ++i) {
        // Runs from 0 to 96 * 0.37 = 35.52 and then starts over. As 97 is prime, this cycle does
        // not fall in step with the short ones (i % 2 to i % 10) used below.
        const float f = static_cast<float>(i % 97) * 0.37f;
        text += "GO " + std::to_string(kDepths[i % 4]) + " Object " + std::to_string(i) + "\n";
        // For i = 10, f is 3.7 and the line starts "3.7 -1.85 8.55".
        text += num(f) + " " + num(-0.5f * f) + " " + num(12.25f - f) + " 1 1 1 0.9238795 0 0.3826834 0\n";
        text += renderer;
        text += PropertyLine("Active", "1");
        text += PropertyLine("ShaderType", std::to_string(i % 6));
        text += PropertyLine("BlendState", "0");
        // Tied to the shader type, since i % 6 fixes i % 3: object 7 gets shader type 1 and style
        // 1. Six pairs occur, not eighteen.
        text += PropertyLine("RenderStyle", std::to_string(i % 3));
        // With f at most 35.52, the first channel stays within 0.1 to 0.4552 and the third within
        // 0.6448 to 1.
        text += PropertyLine("Color", num(0.1f + f * 0.01f) + " 0.5 " + num(1.0f - f * 0.01f) + " 1");
        text += PropertyLine("UV1", "0 " + num(f * 0.1f));
        text += PropertyLine("CastShadows", "1");
        text += PropertyLine("ReceiveShadows", std::to_string(i % 2));
        text += PropertyLine("WaterReflect", "1");
        text += collider;
        text += PropertyLine("Active", "1");
        text += PropertyLine("Type", std::to_string(i % 2));
        text += PropertyLine("Dimensions", num(0.5f + f * 0.02f) + " " + num(0.75f) + " " + num(1.0f + f * 0.01f));
        text += PropertyLine("Offset", "0 " + num(f * 0.05f) + " 0");
        text += PropertyLine("MaskLayer", std::to_string(i % 4));
        text += PropertyLine("Raycastable", std::to_string(i % 5 == 0 ? 1 : 0));
        text += body;
        text += PropertyLine("Active", "1");
        text += PropertyLine("Velocity", num(f * 0.3f) + " 0 " + num(2.5f - f * 0.1f));
        text += PropertyLine("AngularVelocity", "0 " + num(f * 3.0f) + " 0");
        text += PropertyLine("Constant Acceleration", "0 0 0");
        text += PropertyLine("VelDrag", num(0.05f * static_cast<float>(i % 4)));
        text += PropertyLine("AngularDrag", "0.1");
        // Cycles through 1 to 10, so no body has a mass of zero.
        text += PropertyLine("Mass", num(1.0f + static_cast<float>(i % 10)));
        text += PropertyLine("GravityEnabled", "0");
        text += PropertyLine("Force/Impulse", "0 0 0");
    }
    // Closes the scene file. The streams of MakeStream, read through ReadObjectsText, carry no
    // such line.
    text += "END\n";
    return text;
}

// Writes the scene once, before any timing. An empty path means the temporary folder could not be
// made, and the benchmarks test for that before they read. The byte count serves both as the size
// of the read buffers and for the throughput figure.
struct LevelSceneFile {
    testsupport::TempDir dir{"tw-bench-scene-"};
    std::string path;
    std::size_t bytes = 0;

    explicit LevelSceneFile(int objects)
    {
        const std::string text = MakeLevelScene(objects);
        bytes = text.size();
        if (dir.Ok())
            path = dir.Write("Level.scn", text).string();
    }
};

// The scene with a system for each kind of component the level file holds. The scene is again
// declared last, so that it is destroyed before the systems.
struct LevelBenchScene {
    LogicSystem logic;
    TransformSystem transforms;
    RenderSystem renderers;
    RigidBodySystem bodies;
    Collision3DSystem collisions;
    SceneMgr scene;

    LevelBenchScene()
    {
        ComponentTypeRegistry::RegisterAllProperties();
        SetSceneMgr(&scene);
        // Clear ends with the same call, so the first read and all later ones find the collision
        // system started.
        collisions.Start();
    }
    ~LevelBenchScene()
    {
        Clear();
        SetSceneMgr(nullptr);
    }
    void Clear()
    {
        // Objects are removed before the systems that serve their components are emptied, and the
        // collision system is started again last, ready for the next read.
        scene.Clear();
        collisions.Clear();
        bodies.Clear();
        renderers.Clear();
        transforms.Clear();
        logic.Clear();
        collisions.Start();
    }
};

// The scene file read into the level: the file, its settings block and every object with its
// components and properties.
void BM_LoadLevelScene(benchmark::State& state)
{
    LevelSceneFile file(static_cast<int>(state.range(0)));
    if (file.path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    LevelBenchScene s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneReader::ReadSceneFile(file.path));
        // Unloading the level is left out of the time, and the next read finds it empty.
        state.PauseTiming();
        s.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.bytes));
}
BENCHMARK(BM_LoadLevelScene)->Arg(8192)->Unit(benchmark::kMillisecond);

// The floor for the above: the same file read whole and every word of it that is a number parsed.
void BM_LoadLevelSceneBaseline(benchmark::State& state)
{
    LevelSceneFile file(static_cast<int>(state.range(0)));
    if (file.path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Kept outside the loop so that its storage is reused: after the first iteration the resize
    // needs no new allocation.
    std::string text;
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("the file cannot be opened");
            return;
        }
        text.resize(file.bytes);
        const std::size_t got = std::fread(text.data(), 1, text.size(), f);
        std::fclose(f);
        // Trims the text to what was really read, so a short read does not leave stale characters
        // to be parsed.
        text.resize(got);
        double sum = 0.0;
        std::size_t numbers = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r'))
                ++p;
            const char* word = p;
            while (p < end && *p != ' ' && *p != '\n' && *p != '\t' && *p != '\r')
                ++p;
            // A word counts only if the conversion succeeds and uses it up to its last character.
            // "GO" and "END" fail at once, and so does the empty word left after the final line
            // break.
            float v = 0.0f;
            const auto r = std::from_chars(word, p, v);
            if (r.ec == std::errc() && r.ptr == p) {
                sum += v;
                ++numbers;
            }
        }
        // Using the sum and the count keeps the compiler from dropping the parsing as dead work.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(numbers);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.bytes));
}
BENCHMARK(BM_LoadLevelSceneBaseline)->Arg(8192)->Unit(benchmark::kMillisecond);

// The least a load of the file can cost: fread, then one pass that splits the text into words and
// converts every number word with std::from_chars (as an integer when it is one, else as a float).
// Returns a sum of the numbers, so nothing is left out.
double ReadAndConvertNumbers(const std::string& path, std::string& text, std::size_t bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1.0;
    // The buffer belongs to the caller, so repeated calls reuse its storage.
    text.resize(bytes);
    const std::size_t got = std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    text.resize(got);
    double sum = 0.0;
    const char* p = text.data();
    const char* end = p + text.size();
    auto space = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    while (p < end) {
        while (p < end && space(*p))
            ++p;
        const char* word = p;
        // Stays true while the word holds only digits, with a minus allowed in first place. "-3"
        // is an integer, while "-0.5" turns false at the point and is read as a float.
        bool integer = true;
        while (p < end && !space(*p)) {
            integer = integer && ((*p >= '0' && *p <= '9') || (p == word && *p == '-'));
            ++p;
        }
        // Drops words by their first character, without trying a conversion: "GO", "Object" and
        // the property names of the settings block go here, as does the empty word at the end of
        // the text.
        if (p == word || !((*word >= '0' && *word <= '9') || *word == '-' || *word == '.'))
            continue;
        if (integer) {
            // A lone "-" is not consumed and adds nothing. A number out of range is consumed but
            // leaves v at 0, so it adds nothing either.
            int64_t v = 0;
            if (std::from_chars(word, p, v).ptr == p)
                sum += static_cast<double>(v);
        } else {
            float v = 0.0f;
            if (std::from_chars(word, p, v).ptr == p)
                sum += v;
        }
    }
    return sum;
}

// The load beside that floor, alternately in one run: the counters give each median (ms) and
// their ratio.
void BM_LoadLevelSceneVsReadAndConvert(benchmark::State& state)
{
    // Both measurements are taken in the same iteration, so a change in the machine's speed during
    // the run touches both and disturbs the ratio less than two separate benchmarks would.
    LevelSceneFile file(static_cast<int>(state.range(0)));
    if (file.path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    LevelBenchScene s;
    std::string text;
    std::vector<double> loads, floors;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(SceneReader::ReadSceneFile(file.path));
        const auto t1 = Clock::now();
        // The benchmark's own time covers the load but neither the clearing nor the floor. These
        // are timed by the clock readings instead, and t2 is taken after Clear so that the floor
        // does not include it.
        state.PauseTiming();
        s.Clear();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(ReadAndConvertNumbers(file.path, text, file.bytes));
        const auto t3 = Clock::now();
        state.ResumeTiming();
        loads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        floors.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    }
    // Takes its argument by value, so the sort leaves the recorded order alone. With an even count
    // it gives the upper of the two middle values: 1, 2, 3, 4 gives 3. A median is little moved by
    // a few slow iterations.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double load = median(loads);
    const double floor = median(floors);
    state.counters["load_ms"] = load;
    state.counters["read_convert_ms"] = floor;
    // A load of 30 ms over a floor of 10 ms gives 3. With no floor measured the ratio is 0 instead
    // of a division by zero.
    state.counters["ratio"] = floor > 0.0 ? load / floor : 0.0;
}
// The longer minimum time gathers more samples for the medians.
BENCHMARK(BM_LoadLevelSceneVsReadAndConvert)->Arg(8192)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
