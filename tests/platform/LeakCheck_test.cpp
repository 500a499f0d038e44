// The leak check of a sanitizer build at the end of a program: it must survive the thread-local
// data of libraries loaded at run time (Mesa's shader compiler has some), wherever the C library
// puts those blocks, and it must still report what is lost. Each case runs in a child copy of
// this test program, since the check only runs when a process exits.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/TempDir.h"

namespace {

constexpr const char* kChildVariable = "TW_LEAK_CHECK_CHILD";
constexpr const char* kLandedLine = "a thread-local block starts 16 bytes past a 4 KiB boundary";

struct ChildRun {
    int status = -1;
    std::string log;
};

// Runs the child test of that name in a fresh copy of this program; its exit status and output.
ChildRun RunChild(const std::string& name)
{
    ChildRun run;
    testsupport::TempDir dir("tw-leakcheck-");
    if (!dir.Ok())
        return run;
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return run;
    self[len] = '\0';
    const std::string log = dir.File("child.log");
    const std::string command = std::string(kChildVariable) + "=1 '" + self +
                                "' --gtest_filter=LeakCheckAtExitChild." + name + " > '" + log + "' 2>&1";
    run.status = std::system(command.c_str());
    std::ifstream in(log);
    run.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

bool ExitedWith(int status, int code) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code; }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckBuild = true;
#else
constexpr bool kLeakCheckBuild = false;
#endif

TEST(LeakCheckAtExit, SurvivesThreadLocalDataOfALoadedLibrary)
{
    if (!kLeakCheckBuild)
        GTEST_SKIP() << "only a sanitizer build checks for leaks at exit";
    const ChildRun run = RunChild("ThreadLocalBlocksOfALoadedLibrary");
    EXPECT_TRUE(ExitedWith(run.status, 0)) << run.log;
    EXPECT_EQ(run.log.find("LeakSanitizer"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[  PASSED  ] 1 test"), std::string::npos) << run.log;
    if (run.log.find(kLandedLine) == std::string::npos)
        GTEST_SKIP() << "no thread-local block landed where the fault showed, so this run proves little:\n"
                     << run.log;
}

TEST(LeakCheckAtExit, StillReportsALostAllocation)
{
    if (!kLeakCheckBuild)
        GTEST_SKIP() << "only a sanitizer build checks for leaks at exit";
    const ChildRun run = RunChild("LosesAnAllocation");
    EXPECT_FALSE(ExitedWith(run.status, 0)) << run.log;
    EXPECT_NE(run.log.find("77 byte(s) leaked in 1 allocation(s)"), std::string::npos) << run.log;
}

// ---- run in the child ----------------------------------------------------------------------------

// New threads take the library's thread-local data until one gets its block 16 bytes past a
// 4 KiB boundary, where the leak check once read the allocator's own header as the block's
// bounds. Every thread keeps a 1000-byte allocation reachable only from that data and stays to
// the end, so the check at exit walks all of them and must report nothing.
TEST(LeakCheckAtExitChild, ThreadLocalBlocksOfALoadedLibrary)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "run by LeakCheckAtExit.SurvivesThreadLocalDataOfALoadedLibrary";
    void* module = dlopen(TW_TLS_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using Hold = void* (*)();
    const auto hold = reinterpret_cast<Hold>(dlsym(module, "tw_tls_hold"));
    ASSERT_NE(hold, nullptr) << dlerror();

    bool landed = false;
    for (int i = 0; i < 256 && !landed; ++i) {
        std::promise<uintptr_t> block;
        std::future<uintptr_t> where = block.get_future();
        std::thread([hold, block = std::move(block)]() mutable {
            block.set_value(reinterpret_cast<uintptr_t>(hold()));
            for (;;)
                pause();
        }).detach();
        landed = where.get() % 4096 == 16;
    }
    if (landed)
        std::printf("%s\n", kLandedLine);
}

void* volatile g_lost = nullptr;

// 77 bytes whose only pointer is dropped on a thread that has ended.
TEST(LeakCheckAtExitChild, LosesAnAllocation)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "run by LeakCheckAtExit.StillReportsALostAllocation";
    std::thread([] {
        g_lost = std::malloc(77);
        g_lost = nullptr;
    }).join();
}

}  // namespace
