// Prefab spawns as the game makes them: a 12-object explosion (a root that times itself out, a
// ring, a core and a fireball, eight sparks with bodies and colliders), instantiated 100 times in a
// frame. Gives the time and the heap allocations per spawn; the frame that destroys them again is
// left out of the time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputMgr.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScriptedDevices.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kSpawnsPerFrame = 100;
constexpr const char* kExplosion = "BenchExplosion.pf";

// The text ends with a child at four spaces of indentation. The sparks are appended at the same
// indentation, which makes them further children of the root.
const char* kExplosionSource = R"(object "Explosion"
    component TimedDestroy
        KillTime = 1.5
    object "exp_ring"
        scale 0.5 0.04 0.5
        component Renderer
            ShaderType = 0
            MeshPath = Primitives.obj
            MeshName = Cylinder
            Color = 1 0.8 0.5 0.8
            BlendState = 2
            DepthStencilState = 1
            RenderStyle = 2
    object "exp_inner"
        scale 0.6 0.6 0.6
        component Renderer
            ShaderType = 0
            MeshPath = Primitives.obj
            MeshName = Sphere
            Color = 1 0.95 0.55 1
            BlendState = 2
            DepthStencilState = 1
            RenderStyle = 2
    object "exp_outer"
        component Renderer
            ShaderType = 0
            MeshPath = Primitives.obj
            MeshName = Sphere
            Color = 1 0.45 0.1 0.9
            BlendState = 1
            DepthStencilState = 1
            RenderStyle = 2
)";

// One spark: a small box thrown outward under gravity, with a collider, gone after a second.
std::string Spark(int i)
{
    // Spreads the sparks over a grid of directions: i = 0 gives (-4, -4), i = 4 gives (0, 0),
    // which flies straight up, and i = 7 gives (0, 4). With eight sparks the ninth direction, (4,
    // 4), is not used.
    const float x = static_cast<float>((i % 3) - 1) * 4.0f;
    const float z = static_cast<float>(((i / 3) % 3) - 1) * 4.0f;
    return "    object \"spark\"\n"
           "        scale 0.2 0.2 0.2\n"
           "        component Renderer\n"
           "            MeshPath = Primitives.obj\n"
           "            MeshName = Box\n"
           "            Color = 1 0.6 0.2 1\n"
           "        component RigidBody\n"
           "            Velocity = " + std::to_string(x) + " 6 " + std::to_string(z) + "\n"
           "            GravityEnabled = 1\n"
           "        component Collision3D\n"
           "            Type = 0\n"
           "            Dimensions = 0.2 0.2 0.2\n"
           "            MaskLayer = 10\n"
           "        component TimedDestroy\n"
           "            KillTime = 1\n";
}

// A working folder like the game's (its assets linked in) with the explosion prefab compiled into
// its prefab folder; the engine headless in it.
class SpawnEngine {
public:
    // Each early return leaves m_ok false, which callers must test through Ok. The destructor
    // copes with whatever had been set up by then.
    SpawnEngine()
    {
        // mkdtemp writes the final name over the six X characters, so it needs a string it can
        // change.
        std::string pattern = (fs::temp_directory_path() / "tw-spawn-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_dir = pattern;
        const fs::path run(TW_RUN_DIR);
        std::error_code ec;
        // Prefabs is a real folder here, while the other entries of Assets are links. The compiled
        // explosion therefore lands in the temporary folder and not among the game's own files.
        fs::create_directories(m_dir / "Assets" / "Prefabs", ec);
        // With the error code passed, a folder that cannot be opened gives an empty range instead
        // of an exception.
        for (const auto& entry : fs::directory_iterator(run / "Assets", ec))
            if (entry.path().filename() != "Prefabs")
                fs::create_directory_symlink(entry.path(), m_dir / "Assets" / entry.path().filename(), ec);
        for (const auto& entry : fs::directory_iterator(run / "Assets" / "Prefabs", ec))
            fs::create_symlink(entry.path(), m_dir / "Assets" / "Prefabs" / entry.path().filename(), ec);
        std::string source = kExplosionSource;
        for (int i = 0; i < 8; ++i)
            source += Spark(i);
        const fs::path src = m_dir / "BenchExplosion.pf.txt";
        // The unnamed stream is closed at the end of this statement, so the source is complete on
        // disk before the tool reads it.
        std::ofstream(src) << source;
        const std::string tool = (run.parent_path() / "tools" / "contentc").string();
        const std::string command = "'" + tool + "' --root '" + std::string(TW_SOURCE_DIR) + "/content' '" +
                                    src.string() + "' '" + (m_dir / "Assets" / "Prefabs" / kExplosion).string() + "'";
        // The working folder changes only if the tool succeeded, and it must change before the
        // engine starts, since the assets are found relative to it.
        if (std::system(command.c_str()) != 0 || chdir(m_dir.c_str()) != 0)
            return;
        m_ok = Engine::Instance().Init(nullptr, 1280, 720, std::make_unique<ScriptedDevices>());
        if (m_ok)
            Step();
    }
    // The order matters: the engine stops while its folder still exists, the process then leaves
    // the folder, and only then is it removed. remove_all deletes the symbolic links themselves
    // and does not follow them, so the game's assets stay.
    ~SpawnEngine()
    {
        if (m_ok)
            Engine::Shutdown();
        std::error_code ec;
        if (chdir(TW_RUN_DIR) != 0) {
        }
        if (!m_dir.empty())
            fs::remove_all(m_dir, ec);
    }
    // A copy would shut down the engine and remove the folder a second time.
    SpawnEngine(const SpawnEngine&) = delete;
    SpawnEngine& operator=(const SpawnEngine&) = delete;

    bool Ok() const { return m_ok; }
    void Step()
    {
        GetFrameTimer().scaledDelta = kFrameDt;
        InputMgr::Instance().Update();
        Engine::Instance().Frame();
    }

private:
    fs::path m_dir;
    bool m_ok = false;
};

void BM_SpawnExplosionPrefab(benchmark::State& state)
{
    SpawnEngine se;
    if (!se.Ok()) {
        state.SkipWithError("the engine or the prefab did not start");
        return;
    }
    PrefabMgr& prefabs = PrefabMgr::Instance();
    // Loading ahead of the loop keeps the first read of the prefab out of the time and the
    // allocation count.
    if (!prefabs.Preload(kExplosion)) {
        state.SkipWithError("the explosion prefab did not load");
        return;
    }
    // Looked up once, so the loop does not pay for a search by name on each spawn.
    const int32_t index = prefabs.FindIndex(kExplosion);
    std::vector<GameObject*> roots;
    // The push_back calls fall inside the counted stretch, so without this room the vector's own
    // growth would be counted as allocations of the spawns.
    roots.reserve(kSpawnsPerFrame);
    uint64_t allocations = 0;
    int64_t spawns = 0;
    int objects = 0;
    for (auto _ : state) {
        roots.clear();
        const uint64_t before = AllocationCount();
        for (int i = 0; i < kSpawnsPerFrame; ++i) {
            GameObject* root = prefabs.InstantiateIndex(index);
            // Places the roots on a grid of ten by ten, 8 units apart: i = 37 gives x = 56 and z =
            // 24.
            if (root)
                root->GetTransform()->SetPosition({static_cast<float>(i % 10) * 8.0f, 0.0f, static_cast<float>(i / 10) * 8.0f});
            roots.push_back(root);
        }
        allocations += AllocationCount() - before;
        spawns += kSpawnsPerFrame;
        state.PauseTiming();
        // Reset in each iteration, so after the loop it holds the count of the last frame alone.
        objects = 0;
        for (GameObject* root : roots)
            if (root) {
                // Counts the root and its direct children, which is all of them in this flat
                // prefab: 1 + 3 + 8 = 12.
                objects += 1 + static_cast<int>(root->GetTransform()->m_children.size());
                root->Destroy();
            }
        // Lets the destroyed objects go before the next iteration, so that explosions do not pile
        // up from frame to frame.
        se.Step();  // the frame that ends them
        state.ResumeTiming();
    }
    state.SetItemsProcessed(spawns);
    // The inverted rate is elapsed time divided by spawns, in seconds: 100 spawns in 2 ms give
    // 0.00002, which the console shows as 20u.
    state.counters["us/spawn"] = benchmark::Counter(static_cast<double>(spawns), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
    state.counters["allocs/spawn"] = spawns > 0 ? static_cast<double>(allocations) / static_cast<double>(spawns) : 0.0;
    // Comes to 12 when every spawn of the last frame succeeded. Failed ones pull it below that.
    state.counters["objects/spawn"] = static_cast<double>(objects) / kSpawnsPerFrame;
}
BENCHMARK(BM_SpawnExplosionPrefab)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace
