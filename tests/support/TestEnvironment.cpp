// The headless environment every test program runs in: SDL's offscreen video driver on Mesa's
// software GL, SDL's dummy audio and OpenAL Soft's null output, unless the caller set them; the
// engine's loaders installed as Engine::Init installs them, for the tests that use its parts
// without an engine. Also the sanitizer settings of the test programs.
//
// The user's own data stays out of reach: the documents folder, where the game keeps its save
// file ($XDG_DATA_HOME), is a fresh temporary folder for the program, removed when it exits. A
// program that a test program starts (a death test's child, the game) inherits it through
// TW_TEST_DATA_HOME and leaves it to its maker.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/runtime/Engine.h"

namespace {

constexpr const char* kInheritedDataHome = "TW_TEST_DATA_HOME";

std::string& MadeDataHome()
{
    static std::string folder;
    return folder;
}

void RemoveDataHome()
{
    std::error_code ec;
    std::filesystem::remove_all(MadeDataHome(), ec);
}

void UseTemporaryDataHome()
{
    if (const char* inherited = std::getenv(kInheritedDataHome); inherited && inherited[0] == '/') {
        setenv("XDG_DATA_HOME", inherited, 1);
        return;
    }
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tw-data-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data()))
        return;
    MadeDataHome() = pattern;
    setenv(kInheritedDataHome, pattern.c_str(), 1);
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    std::atexit(RemoveDataHome);
}

struct HeadlessEnvironment {
    HeadlessEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        UseTemporaryDataHome();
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
