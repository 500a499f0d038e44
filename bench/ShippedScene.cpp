#include "bench/ShippedScene.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "engine/core/FrameTimer.h"
#include "engine/core/InputMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScriptedDevices.h"

namespace bench {

namespace {
constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kMaxLoadPasses = 16;
}  // namespace

void StepFrame()
{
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
    if (devices != nullptr)
        *devices = input.get();
    if (!Engine::Instance().Init(nullptr, 1280, 720, std::move(input)))
        return false;
    StepFrame();  // level start
    RequestSceneLoad((std::string("Assets\\Scenes\\") + scene).c_str(), false);
    StepFrame();
    for (int i = 0; i < kMaxLoadPasses && Engine::Instance().CurrentState() != Engine::FrameState::Running; ++i)
        StepFrame();
    if (Engine::Instance().CurrentState() != Engine::FrameState::Running)
        return false;
    for (int i = 0; i < settleFrames && Engine::Instance().IsRunning(); ++i)
        StepFrame();
    return Engine::Instance().IsRunning();
}

}  // namespace bench
