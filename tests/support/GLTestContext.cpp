#include "tests/support/GLTestContext.h"

#include <cstdlib>
#include <vector>

#include "engine/platform/GLBackend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The GL and EGL libraries are loaded and unloaded by the window system at run time. Kept
// mapped to the end, their own allocations show with library names in the leak report, where
// tests/lsan.supp can name them; unloaded, they would show as unknown modules.
const bool g_driversPinned = [] {
    const char* const libraries[] = {
        // Not the GLX ones: loading them into a process that draws through EGL confuses the
        // sanitizer's view of thread-local storage.
        "libEGL.so.1", "libEGL_mesa.so.0", "libGLdispatch.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
    };
    for (const char* name : libraries)
        (void)dlopen(name, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();
#endif

}  // namespace

namespace gltest {

bool GLTestContext::Open(int width, int height)
{
    if (IsOpen())
        return true;
    m_error.clear();
    if (!m_window.Create("tw-gl-test", width, height)) {
        m_error = "no window could be created";
        return false;
    }
    if (!m_window.CreateGLContext()) {
        m_error = "no OpenGL 3.3 context could be created";
        m_window.Destroy();
        return false;
    }
    return true;
}

void GLTestContext::Close()
{
    if (m_backend && m_window.HasGLContext())
        m_window.MakeCurrent();
    m_backend.reset();
    m_window.Destroy();
}

GraphicsBackend& GLTestContext::Backend()
{
    if (!m_backend) {
        m_backend = CreateGLBackend(m_window);
        if (!m_backend)
            std::abort();  // Open succeeded, so this is a fault of the backend itself
    }
    return *m_backend;
}

Rgba8 ReadPixel(GraphicsBackend& backend, GpuId target, int x, int y)
{
    std::vector<uint8_t> px;
    if (!backend.ReadPixels(target, x, y, 1, 1, px) || px.size() != 4)
        return {-1, -1, -1, -1};
    return {px[0], px[1], px[2], px[3]};
}

Rgba32F ReadPixelFloat(GraphicsBackend& backend, GpuId target, int x, int y)
{
    std::vector<float> px;
    if (!backend.ReadPixelsFloat(target, x, y, 1, 1, px) || px.size() != 4)
        return {-1.0f, -1.0f, -1.0f, -1.0f};
    return {px[0], px[1], px[2], px[3]};
}

float ReadDepthAt(GraphicsBackend& backend, GpuId target, int x, int y)
{
    std::vector<float> d;
    if (!backend.ReadDepth(target, x, y, 1, 1, d) || d.size() != 1)
        return -1.0f;
    return d[0];
}

bool Near(const Rgba8& actual, const Rgba8& expected, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[static_cast<size_t>(i)] - expected[static_cast<size_t>(i)]) > tolerance)
            return false;
    return true;
}

bool UsePrograms(GraphicsBackend& backend, const std::string& vertexSource, const std::string& pixelSource,
                 std::string& log)
{
    const GpuId vs = backend.CreateShader(ShaderStage::Vertex, vertexSource, log);
    if (!vs)
        return false;
    GpuId ps = 0;
    if (!pixelSource.empty()) {
        ps = backend.CreateShader(ShaderStage::Pixel, pixelSource, log);
        if (!ps)
            return false;
    }
    backend.SetVertexShader(vs);
    backend.SetPixelShader(ps);
    return true;
}

}  // namespace gltest
