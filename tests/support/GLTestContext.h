#pragma once
// Headless GL for pixel tests: a hidden window with an OpenGL 3.3 context under the video driver
// the tests run with (SDL's offscreen driver on Mesa's software renderer), a GL backend on it,
// and read-backs of single pixels with tolerances.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/device/GraphicsBackend.h"
#include "engine/platform/Window.h"

namespace gltest {

class GLTestContext {
public:
    GLTestContext() = default;
    ~GLTestContext() { Close(); }
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    // Opens the window and its context; false (with the reason in Error()) when it cannot.
    bool Open(int width = 64, int height = 64);
    // Drops the backend, then the context and the window.
    void Close();
    bool IsOpen() const { return m_window.IsOpen() && m_window.HasGLContext(); }
    const std::string& Error() const { return m_error; }

    Window& GetWindow() { return m_window; }
    // A GL backend on the context, made on first use and kept until Close.
    GraphicsBackend& Backend();

private:
    Window m_window;
    std::unique_ptr<GraphicsBackend> m_backend;
    std::string m_error;
};

using Rgba8 = std::array<int, 4>;
using Rgba32F = std::array<float, 4>;

// One pixel of target (x from the left, y from the top); {-1, -1, -1, -1} when it cannot be read.
Rgba8 ReadPixel(GraphicsBackend& backend, GpuId target, int x, int y);
Rgba32F ReadPixelFloat(GraphicsBackend& backend, GpuId target, int x, int y);
float ReadDepthAt(GraphicsBackend& backend, GpuId target, int x, int y);

// True when every channel differs by at most tolerance (out of 255).
bool Near(const Rgba8& actual, const Rgba8& expected, int tolerance = 2);

// Compiles a vertex and a pixel program and makes them current; the compiler's text in log on
// failure. The ids are destroyed with the backend.
bool UsePrograms(GraphicsBackend& backend, const std::string& vertexSource, const std::string& pixelSource,
                 std::string& log);

}  // namespace gltest
