/*
 * Runs the engine without a window at a fixed time step and counts what its frames do.
 * StartShippedScene brings up graphics, engine and scene in that order, and MeasureFrames then
 * times frames and shuts the engine down. Both advance play through StepFrame. The backend keeps a
 * pointer to the caller's counters, so these must outlive the engine.
 */
#include "bench/ShippedScene.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/FrameTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputMgr.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScriptedDevices.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace bench {

namespace {
constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kMaxLoadPasses = 16;
}  // namespace

void StepFrame()
{
    // The step is set by hand before each frame, so play does not depend on how fast the machine
    // runs.
    GetFrameTimer().scaledDelta = kFrameDt;
    InputMgr::Instance().Update();
    Engine::Instance().Frame();
}

bool StartShippedScene(const char* scene, FakeGraphicsBackend::Counters& counters, int settleFrames,
                       ScriptedDevices** devices)
{
    if (::chdir(TW_RUN_DIR) != 0)
        return false;
    if (!GraphicsMgr::Instance().Init(std::make_unique<FakeGraphicsBackend>(&counters), nullptr, 1280, 720))
        return false;
    auto input = std::make_unique<ScriptedDevices>();
    // The plain pointer is taken before ownership moves to the engine, and is valid only as long
    // as the engine keeps the devices.
    if (devices != nullptr)
        *devices = input.get();
    if (!Engine::Instance().Init(nullptr, 1280, 720, std::move(input)))
        return false;
    StepFrame();  // level start
    RequestSceneLoad((std::string("Assets\\Scenes\\") + scene).c_str(), false);
    StepFrame();
    // Loading spans several frames. The limit turns a scene that never starts into a failure
    // instead of an endless loop.
    for (int i = 0; i < kMaxLoadPasses && Engine::Instance().CurrentState() != Engine::FrameState::Running; ++i)
        StepFrame();
    if (Engine::Instance().CurrentState() != Engine::FrameState::Running)
        return false;
    for (int i = 0; i < settleFrames && Engine::Instance().IsRunning(); ++i)
        StepFrame();
    return Engine::Instance().IsRunning();
}

void PlaceOnRing(const char* prefab, const Vector3& around, float radius, float angle)
{
    if (GameObject* o = PrefabMgr::Instance().Instantiate(prefab)) {
        Transform* t = o->GetTransform();
        // With radius 10 around (5, 0, 5), angle 0 gives x = 15 and z = 5.
        t->SetPosition({around.x + radius * std::cos(angle), t->GetPosition().y, around.z + radius * std::sin(angle)});
    }
}

void MeasureFrames(benchmark::State& state, const FakeGraphicsBackend::Counters& counters)
{
    // Taken after settling, so only the measured frames count.
    const int64_t drawsBefore = counters.draws;
    const uint64_t allocationsBefore = AllocationCount();
    const uint64_t createdBefore = GetSceneMgr()->ObjectsCreated();
    for (auto _ : state)
        StepFrame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws/frame"] = static_cast<double>(counters.draws - drawsBefore) / frames;
    state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - allocationsBefore) / frames;
    state.counters["objects/frame"] = static_cast<double>(GetSceneMgr()->ObjectsCreated() - createdBefore) / frames;
    Engine::Shutdown();
}

}  // namespace bench
