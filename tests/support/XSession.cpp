/*
 * Works an X session from both ends. The parent runs its own executable again under xvfb-run and
 * learns from a marker file, not from the exit status, whether the child got as far as its tests.
 * The child reads the session by running X tools through Shell and parsing the text they print.
 * Process forks a program and keeps its pid until the exit status has been collected, so every
 * wait goes through Running or Stop.
 */
#include "support/XSession.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace xsession {

namespace {

// Holds the marker file's path in the child's environment; its presence alone tells EnterChild
// that it runs in a child.
constexpr const char* kChildVariable = "TW_XVFB_CHILD_MARKER";

std::string SelfPath()
{
    char self[4096];
    // readlink writes no terminator, so one byte of the buffer is kept back for it.
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return {};
    self[len] = '\0';
    return self;
}

uint64_t ParseId(const std::string& text)
{
    // Base 0 takes both notations: "0x400006" is read as hexadecimal and "42" as decimal. Text
    // that starts with no number gives 0.
    return static_cast<uint64_t>(std::strtoull(text.c_str(), nullptr, 0));
}

}  // namespace

ChildRun RunSelfUnderXvfb(const std::string& screen, const std::string& filter, const std::string& env)
{
    ChildRun result;
    if (!HaveTools({"xvfb-run"})) {
        result.log = "xvfb-run is not installed";
        return result;
    }
    // The pid separates programs running at the same time, and the counter separates the runs
    // within one program.
    static int s_runs = 0;
    const fs::path marker =
        fs::temp_directory_path() / ("tw-xvfb-" + std::to_string(getpid()) + "-" + std::to_string(++s_runs));
    // A leftover marker of the same name would stop the loop below before its first try and count
    // as a child that ran.
    fs::remove(marker);
    // The child's leak check ignores what the system libraries of an X session keep (SDL leaves
    // its session-bus connection open).
    const std::string command = "xvfb-run -a -s '-screen 0 " + screen + "' env SDL_VIDEODRIVER=x11 " +
                                "LSAN_OPTIONS=suppressions=" TW_SOURCE_DIR "/tests/lsan.supp " + env + " " +
                                kChildVariable + "='" + marker.string() + "' '" + SelfPath() +
                                "' --gtest_filter='" + filter + "' > '" + marker.string() + ".log' 2>&1";
    // xvfb-run -a can lose a race for a display number with a server another test starts at the
    // same moment; the child then never runs, and another try picks another number.
    int status = -1;
    // Only a missing marker leads to another try. A child that started and failed its tests has
    // written it, so its failure is not repeated.
    for (int attempt = 0; attempt < 3 && !fs::exists(marker); ++attempt) {
        status = std::system(command.c_str());
        result.log = ReadFile(marker.string() + ".log");
    }
    result.ran = fs::exists(marker);
    result.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    fs::remove(marker);
    fs::remove(marker.string() + ".log");
    return result;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool EnterChild()
{
    const char* marker = std::getenv(kChildVariable);
    if (!marker)
        return false;
    // The stream is a temporary, closed at the end of this statement, so the marker is on disk
    // even if the test crashes later.
    std::ofstream(marker) << "ran\n";
    return true;
}

bool HaveTools(std::initializer_list<const char*> programs)
{
    for (const char* p : programs)
        if (!Shell(std::string("command -v ") + p + " >/dev/null 2>&1"))
            return false;
    return true;
}

bool Shell(const std::string& command, std::string* out)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buffer[4096];
    size_t got = 0;
    // Reading to the end before pclose keeps the command from blocking on a full pipe.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    const int status = pclose(pipe);
    // The output is handed over even when the command fails; only a failed popen leaves out
    // untouched.
    if (out)
        *out = std::move(text);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- processes ---------------------------------------------------------------------------------

Process::~Process() { Stop(); }

bool Process::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& workingFolder, const std::string& logFile)
{
    // A program that has already ended still counts as started until Running, Wait or Stop
    // collects it.
    if (argv.empty() || m_pid > 0)
        return false;
    m_status = -1;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // putenv keeps the pointer instead of copying; the strings live in env, which lasts until
        // execvp replaces this process.
        for (const std::string& assignment : env)
            putenv(const_cast<char*>(assignment.c_str()));
        // The child leaves by _exit, because exit would run the atexit handlers and flush the
        // stdio buffers it inherited from the parent.
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
            _exit(126);
        // stderr becomes a duplicate of stdout, so both share one file position and do not
        // overwrite each other in the log.
        if (!std::freopen(logFile.c_str(), "w", stdout) || dup2(fileno(stdout), fileno(stderr)) < 0)
            _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // Start succeeds once the fork does. A program that cannot be executed shows up later as exit
    // code 127, a failed folder or log setup as 126.
    m_pid = pid;
    return true;
}

bool Process::Running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the program runs. Once it returns the pid, the system
    // may reuse that number, so m_pid is dropped at once.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
        return false;
    }
    return true;
}

int Process::Wait(double seconds)
{
    WaitFor(seconds, [&] { return !Running(); });
    // A pid still held means the time ran out. Otherwise m_status is the exit code, or -1 after a
    // death by signal.
    return m_pid > 0 ? -1 : m_status;
}

void Process::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Wait also gives -1 for a program that SIGTERM killed, so the pid decides whether SIGKILL is
    // still needed. The blocking waitpid then collects the process.
    if (Wait(10.0) < 0 && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

// ---- windows -----------------------------------------------------------------------------------

std::vector<XWindow> Windows()
{
    std::vector<XWindow> windows;
    std::string text;
    if (!Shell("xwininfo -root -tree 2>/dev/null", &text))
        return windows;
    // "     0x400006 "Tidewrights": ("GameWindow" "GameWindow")  640x360+0+0  +0+0": indented by
    // 5 spaces under the root and 3 more per level; the last pair is the position on the screen.
    static const std::regex line(
        R"(^( +)(0x[0-9a-fA-F]+) (.*): \((.*)\)  (\d+)x(\d+)[+-]-?\d+[+-]-?\d+  \+(-?\d+)\+(-?\d+)\s*$)");
    static const std::regex quoted("\"([^\"]*)\"");
    std::istringstream lines(text);
    std::string l;
    uint64_t topLevel = 0;
    // Starts at -1 so that the first child of the root gets place 0.
    int stack = -1;
    while (std::getline(lines, l)) {
        std::smatch m;
        if (!std::regex_match(l, m, line))
            continue;
        // Five leading spaces give depth 0, eight give 1 and eleven give 2.
        const int depth = (static_cast<int>(m[1].length()) - 5) / 3;
        XWindow w;
        w.id = ParseId(m[2]);
        if (depth == 0) {
            topLevel = w.id;
            ++stack;  // the root's children are listed from the top of the stack down
        }
        // The tree lists a window's descendants right after it, so a deeper line belongs to the
        // last depth 0 window seen.
        w.topLevel = topLevel;
        w.stackFromTop = stack;
        const std::string name = m[3];
        // Only a quoted name counts; the unquoted text xwininfo prints for a nameless window
        // leaves name empty.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            w.name = name.substr(1, name.size() - 2);
        const std::string classes = m[4];
        std::vector<std::string> parts;
        for (std::sregex_iterator it(classes.begin(), classes.end(), quoted), end; it != end; ++it)
            parts.push_back((*it)[1]);
        // The pair is instance name, then class; with anything but two quoted strings className
        // stays empty.
        if (parts.size() == 2)
            w.className = parts[1];
        w.width = std::stoi(m[5]);
        w.height = std::stoi(m[6]);
        w.x = std::stoi(m[7]);
        w.y = std::stoi(m[8]);
        windows.push_back(std::move(w));
    }
    return windows;
}

const XWindow* Find(const std::vector<XWindow>& windows, const std::string& text, bool byClass)
{
    // The result points into the caller's list and lasts only as long as that list is unchanged.
    for (const XWindow& w : windows)
        if ((byClass ? w.className : w.name) == text)
            return &w;
    return nullptr;
}

const XWindow* FindId(const std::vector<XWindow>& windows, uint64_t id)
{
    for (const XWindow& w : windows)
        if (w.id == id)
            return &w;
    return nullptr;
}

bool Viewable(uint64_t id)
{
    std::string out;
    // A mapped window below an unmapped ancestor is reported as IsUnviewable, which this search
    // does not match.
    return Shell("xwininfo -id " + std::to_string(id) + " 2>/dev/null", &out) &&
           out.find("Map State: IsViewable") != std::string::npos;
}

std::string Describe(const std::vector<XWindow>& windows)
{
    std::ostringstream out;
    for (const XWindow& w : windows)
        out << std::hex << "0x" << w.id << " in 0x" << w.topLevel << std::dec << " stack " << w.stackFromTop << " \""
            << w.name << "\" class \"" << w.className << "\" " << w.width << "x" << w.height << "+" << w.x << "+"
            << w.y << "\n";
    return out.str();
}

uint64_t WindowProperty(uint64_t id, const char* property)
{
    std::string out;
    const std::string target = id ? "-id " + std::to_string(id) : std::string("-root");
    if (!Shell("xprop " + target + " " + property + " 2>/dev/null", &out))
        return 0;
    const size_t at = out.find("window id # ");
    // 12 is the length of "window id # "; ParseId stops at the first character after the number.
    return at == std::string::npos ? 0 : ParseId(out.substr(at + 12));
}

}  // namespace xsession
