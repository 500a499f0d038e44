/*
 * Prepares the process a fuzz target runs in and gives its readers real files to open. Start
 * creates a folder, remembers it in g_folder and moves the process there. CopyGameAssets and
 * WriteInput build their paths from g_folder, so Start has to run first.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

fs::path g_folder;

void RemoveFolder()
{
    std::error_code ec;
    // Leaves the folder before deleting it; the error code keeps a failure from throwing during
    // exit.
    fs::current_path(fs::temp_directory_path(ec), ec);
    if (!g_folder.empty())
        fs::remove_all(g_folder, ec);
}

}  // namespace

void Start(int* argc, char*** argv)
{
    // The final 0 keeps a value the environment already has.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!g_folder.empty())
        return;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tw-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) {
        std::perror("tw-fuzz: no working folder");
        std::abort();
    }
    g_folder = pattern;
    if (argc && argv)
        for (int i = 1; i < *argc; ++i) {
            // Options begin with '-' and stay untouched. Relative paths must be resolved before
            // current_path changes below.
            const char* arg = (*argv)[i];
            if (arg[0] != '-' && fs::path(arg).is_relative())
                (*argv)[i] = strdup(fs::absolute(arg).string().c_str());  // kept for the whole run
        }
    fs::current_path(g_folder);
    std::atexit(&RemoveFolder);
}

void CopyGameAssets()
{
    std::error_code ec;
    fs::copy(fs::path(TW_RUN_DIR) / "Assets", g_folder / "Assets", fs::copy_options::recursive, ec);
    if (ec)
        std::fprintf(stderr, "tw-fuzz: the game's assets could not be copied: %s\n", ec.message().c_str());
}

std::string WriteInput(const std::string& relativePath, const uint8_t* data, size_t size)
{
    const fs::path path = g_folder / relativePath;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

}  // namespace fuzz

// The start of the targets that define none of their own (libFuzzer calls it when it exists).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Start(argc, argv);
    return 0;
}
