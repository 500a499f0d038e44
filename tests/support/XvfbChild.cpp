/*
 * Runs the program's own executable once under xvfb-run and waits for it to end. The marker file
 * keeps two questions apart: whether the child reached its test, and whether it passed, which the
 * wait status answers. Both sides must use the same environment variable name for the marker path
 * to arrive.
 */
#include "support/XvfbChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace testsupport {

bool XvfbChildRun::Passed() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

XvfbChildRun RunUnderXvfb(const std::string& filter, const char* markerVariable, const char* screen)
{
    XvfbChildRun run;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        run.log = "xvfb-run is not installed";
        return run;
    }
    const fs::path marker = fs::temp_directory_path() / ("tw-xvfb-" + std::to_string(getpid()));
    // The name depends on the pid alone, so a later run in this program reuses it and must not
    // find an old marker.
    fs::remove(marker);
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) {
        run.log = "this program cannot be found";
        return run;
    }
    self[len] = '\0';
    // The child's leak check ignores what the system libraries of an X session keep (SDL leaves
    // its session-bus connection open).
    const std::string command = std::string("xvfb-run -a -s '-screen 0 ") + screen + "' env SDL_VIDEODRIVER=x11 " +
                                "LSAN_OPTIONS=suppressions=" TW_SOURCE_DIR "/tests/lsan.supp " + markerVariable +
                                "='" + marker.string() + "' '" + self + "' --gtest_filter='" + filter + "' > '" +
                                marker.string() + ".log' 2>&1";
    run.status = std::system(command.c_str());
    std::ifstream logFile(marker.string() + ".log");
    run.log.assign(std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>());
    // Has to be read before the cleanup below removes the marker.
    run.ran = fs::exists(marker);
    fs::remove(marker);
    fs::remove(marker.string() + ".log");
    return run;
}

bool XvfbChildStarted(const char* markerVariable)
{
    const char* marker = std::getenv(markerVariable);
    if (!marker)
        return false;
    // The parent checks only that the file exists; its text does not matter.
    std::ofstream(marker) << "ran\n";
    return true;
}

}  // namespace testsupport
