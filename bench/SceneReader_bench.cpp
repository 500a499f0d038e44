// Reading object streams: a scene of a few thousand objects in small trees, each with a gameplay
// component of five properties, and one prefab instantiated many times from its cached text.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameplayComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/SceneReader.h"
#include "engine/core/TransformSystem.h"

namespace {

class BenchStreamProbe : public GameComponent<BenchStreamProbe, "BenchStreamProbe"> {
public:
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
        Clear();
        SetSceneMgr(nullptr);
    }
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
    const std::string com = "COM " + std::to_string(HashName("BenchStreamProbe")) + " 6\n" +
                            std::to_string(HashName("Active")) + " 1\n" + std::to_string(HashName("Speed")) +
                            " 2.5\n" + std::to_string(HashName("Count")) + " 12\n" +
                            std::to_string(HashName("Label")) + " a label with words\n" +
                            std::to_string(HashName("Offset")) + " 1 2 3\n" + std::to_string(HashName("Tint")) +
                            " 0.1 0.2 0.3 1\n";
    static const int kDepths[4] = {0, 1, 1, 2};
    std::string text;
    for (int i = 0; i < objects; ++i) {
        text += "GO " + std::to_string(kDepths[i % 4]) + " Object " + std::to_string(i) + "\n";
        text += "1.5 0 -2.25 1 1 1 0.7071068 0 0.7071068 0\n";
        text += com;
    }
    return text;
}

void BM_ReadSceneStream(benchmark::State& state)
{
    StreamBenchScene s;
    const std::string text = MakeStream(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneReader::ReadObjectsText(text, "bench.scn"));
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
    const std::string text = MakeStream(4);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneReader::ReadObjectsText(text, "bench.pf"));
        if (++n == 1000) {
            state.PauseTiming();
            s.Clear();
            n = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiatePrefabText)->Unit(benchmark::kMicrosecond);

}  // namespace
