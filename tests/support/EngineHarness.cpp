/*
 * Runs the singleton engine for tests, with or without a window, one hand-stepped frame at a time.
 * Construction initialises it, Step feeds it input and a fixed delta, and destruction shuts it
 * down.
 */
#include "support/EngineHarness.h"

#include "engine/core/FrameTimer.h"
#include "engine/core/InputMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/platform/Window.h"

EngineHarness::EngineHarness() : EngineHarness(Options{}) {}

EngineHarness::EngineHarness(const Options& options)
{
    if (options.window) {
        m_window = std::make_unique<Window>();
        if (!m_window->Create("Tidewrights test", options.width, options.height) || !m_window->CreateGLContext()) {
            m_window.reset();
            return;
        }
    }
    auto devices = std::make_unique<ScriptedDevices>();
    // Ownership moves to the engine on the next line, so this raw pointer is taken first.
    m_input = devices.get();
    m_ok = Engine::Instance().Init(m_window.get(), options.width, options.height, std::move(devices));
}

EngineHarness::~EngineHarness()
{
    // The engine holds a raw pointer to the window, so it goes first.
    Engine::Shutdown();
    if (m_window)
        m_window->Destroy();
}

void EngineHarness::Step(int n, float dt)
{
    for (int i = 0; i < n; ++i) {
        Engine* engine = Engine::Existing();
        if (!engine || !engine->IsRunning())
            return;
        // Counted before the frame runs, so logic inside it sees its own number.
        ++m_frame;
        GetFrameTimer().scaledDelta = dt;
        InputMgr::Instance().Update();
        engine->Frame();
        InputMgr::Instance().UpdateVibration(dt);
    }
}

void EngineHarness::LoadScene(const std::string& path)
{
    RequestSceneLoad(path.c_str(), false);
    Engine& e = engine();
    if (e.CurrentState() == Engine::FrameState::Running)
        Step();  // the running frame that notices the request
    // From Running a load takes three frames: request noticed, unload, level start. Step does
    // nothing once the engine stops, so without the IsRunning test this would spin forever.
    while (e.IsRunning() && e.CurrentState() != Engine::FrameState::Running)
        Step();
}
