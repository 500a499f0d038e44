// The scenes that once hung the game or ate its memory with one bad number, now held to their
// classes' published maxima: the level's load with its first frame (where the counts make their
// objects) and a running frame after two seconds of play, headless. A ring of 2^31 - 1 collision
// spheres, a fountain whose spread angle is 1e38 degrees, and one that launches 1e38 sparks a
// second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/FrameTimer.h"
#include "engine/core/HashName.h"
#include "engine/core/InputMgr.h"
#include "engine/core/SceneReader.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScriptedDevices.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kPlayFrames = 120;

std::string Id(const char* name) { return std::to_string(HashName(name)); }

// An object line pair and its components: {type, {{property, value}...}}.
std::string Object(const std::string& name, const std::string& components)
{
    return "GO 0 " + name + "\n0 0 0 1 1 1 1 0 0 0\n" + components;
}
std::string Component(const char* type, std::initializer_list<std::pair<const char*, const char*>> values)
{
    std::string out = "COM " + Id(type) + " " + std::to_string(values.size()) + "\n";
    for (const auto& [property, value] : values)
        out += Id(property) + " " + value + "\n";
    return out;
}

// The engine headless, in a folder of its own holding the two prefabs the scenes name.
class BadNumberEngine {
public:
    BadNumberEngine()
    {
        m_folder = fs::temp_directory_path() / ("tw-bench-" + std::to_string(getpid()));
        fs::create_directories(m_folder / "Assets" / "Prefabs");
        m_old = fs::current_path();
        fs::current_path(m_folder);
        std::ofstream("Assets/Prefabs/Sphere.pf")
            << Object("Sphere", Component("Collision3D", {{"Type", "0"}, {"Dimensions", "1 1 1"}, {"MaskLayer", "11"}}) +
                                    Component("ShipColSphereReaction", {}))
            << "END\n";
        std::ofstream("Assets/Prefabs/Spark.pf")
            << Object("Spark", Component("RigidBody", {}) + Component("TimedDestroy", {{"KillTime", "1.6"}})) << "END\n";
        // The one line each scene writes would come once per load, and the engine misses the
        // game's fonts here: out of the figures' way.
        m_stderr = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
        m_ok = Engine::Instance().Init(nullptr, 320, 240, std::make_unique<ScriptedDevices>());
        if (m_ok)
            Step();  // level start
    }
    ~BadNumberEngine()
    {
        Engine::Shutdown();
        dup2(m_stderr, 2);
        close(m_stderr);
        fs::current_path(m_old);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    BadNumberEngine(const BadNumberEngine&) = delete;
    BadNumberEngine& operator=(const BadNumberEngine&) = delete;

    bool Ok() const { return m_ok; }
    static void Step()
    {
        GetFrameTimer().scaledDelta = kFrameDt;
        InputMgr::Instance().Update();
        Engine::Instance().Frame();
    }
    // A fresh level holding the scene's objects, and its first frame.
    static void Load(const std::string& objects)
    {
        Engine::Instance().LevelUnloadFrame();
        Step();
        SceneReader::ReadObjectsText(objects + "END\n", "bench.scn");
        Step();
    }

private:
    fs::path m_folder;
    fs::path m_old;
    int m_stderr = -1;
    bool m_ok = false;
};

const std::string& Scene(int which)
{
    static const std::string scenes[] = {
        Object("Ship", Component("ShipColSphereSpawner", {{"NoOfSpheres", "2147483647"}, {"ColSpherePrefab", "Sphere.pf"}})),
        Object("Fountain", Component("EnemySpawnEffect", {{"SpreadAngle", "1e38"}, {"SpawnObjectPrefab", "Spark.pf"}})),
        Object("Fountain", Component("EnemySpawnEffect", {{"SpawnObjectPrefab", "Spark.pf"}, {"SpawnPerSecond", "1e38"}})),
    };
    return scenes[which];
}

const char* const kNames[] = {"NoOfSpheres=2147483647", "SpreadAngle=1e38", "SpawnPerSecond=1e38"};

// Each iteration loads the scene afresh (load), or runs one frame of the scene loaded once and
// played for two seconds (running frame).
void RunBadNumber(benchmark::State& state, bool load)
{
    BadNumberEngine engine;
    if (!engine.Ok()) {
        state.SkipWithError("no engine");
        return;
    }
    const std::string& scene = Scene(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    if (!load) {
        BadNumberEngine::Load(scene);
        for (int i = 0; i < kPlayFrames; ++i)
            BadNumberEngine::Step();
    }
    for (auto _ : state) {
        if (load)
            BadNumberEngine::Load(scene);
        else
            BadNumberEngine::Step();
    }
}

void BM_BadNumberLoad(benchmark::State& state) { RunBadNumber(state, true); }
BENCHMARK(BM_BadNumberLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_BadNumberRunningFrame(benchmark::State& state) { RunBadNumber(state, false); }
BENCHMARK(BM_BadNumberRunningFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
