#pragma once
// Runs the engine headless for tests: Init without a window (or with a hidden window on SDL's
// offscreen driver), scripted input devices, and frames stepped by hand with a fixed dt.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "support/ScriptedDevices.h"

class Window;

class EngineHarness {
public:
    struct Options {
        bool window = false;  // a hidden window with a GL context on the offscreen driver
        int width = 320;
        int height = 240;
    };
    EngineHarness();
    explicit EngineHarness(const Options& options);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    bool Ok() const { return m_ok; }
    Engine& engine() { return Engine::Instance(); }
    // The devices the input manager reads; write the next frame's state into them.
    ScriptedDevices& input() { return *m_input; }
    Window* window() { return m_window.get(); }

    // The frame time the game itself runs at; Step's default.
    static constexpr float kGameDt = 1.0f / 60.0f;

    // Runs n idle passes of the message loop with the scaled delta dt: input update, the current
    // frame function, vibration update.
    void Step(int n = 1, float dt = kGameDt);
    // Passes run so far: the pass Step is running (or ran last) is number frame(), from 1.
    int frame() const { return m_frame; }
    // Requests a scene and steps until the first running frame after the load (two passes from
    // a running frame: unload, start; one from level start).
    void LoadScene(const std::string& path);

private:
    bool m_ok = false;
    std::unique_ptr<Window> m_window;
    ScriptedDevices* m_input = nullptr;  // owned by the input manager
    int m_frame = 0;
};
