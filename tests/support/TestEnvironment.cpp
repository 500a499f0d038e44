// The headless environment every test program runs in: SDL's offscreen video driver on Mesa's
// software GL, SDL's dummy audio and OpenAL Soft's null output, unless the caller set them; the
// engine's loaders installed as Engine::Init installs them, for the tests that use its parts
// without an engine. Also the sanitizer settings of the test programs.
#include <cstdlib>

#include "engine/runtime/Engine.h"

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        InstallLoaders();
    }
};
HeadlessEnvironment s_environment;

}  // namespace

// Read by the sanitizer runtimes of a TW_SANITIZE build before main; unused otherwise. The
// AddressSanitizer settings are those of every program (engine/platform/SanitizerOptions.cpp).
extern "C" {
__attribute__((used)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
// Allocations that the system's GL drivers and window-system libraries keep until the process
// ends (the same list as tests/lsan.supp).
__attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libdbus-1.so\n";
}
}
