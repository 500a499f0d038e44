/*
 * Writes scene text to a temporary folder, runs contentc on it through the shell and loads the
 * result into the harness. Load reaches the engine only after Compile succeeds, so refused text
 * leaves the running scene alone. Both report through m_error, which each Compile clears first.
 */
#include "support/SceneSource.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/EngineHarness.h"

namespace fs = std::filesystem;

SceneSource::SceneSource() : m_dir("tw-scene-") {}

bool SceneSource::Compile(const std::string& text, std::string& path)
{
    m_error.clear();
    if (!m_dir.Ok()) {
        m_error = "no temporary folder";
        return false;
    }
    // The count rises with each call, giving Test1, Test2 and so on, so a later compile doesn't
    // overwrite an earlier scene.
    const std::string stem = "Test" + std::to_string(++m_count);
    const fs::path source = m_dir.Write(stem + ".scn.txt", text);
    const fs::path output = m_dir.Dir() / (stem + ".scn");
    const fs::path errors = m_dir.Dir() / (stem + ".err");
    const std::string tool = (fs::path(TW_RUN_DIR).parent_path() / "tools" / "contentc").string();
    const std::string root = (fs::path(TW_SOURCE_DIR) / "content").string();
    const std::string command = "'" + tool + "' --root '" + root + "' '" + source.string() + "' '" + output.string() +
                                "' 2>'" + errors.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errors, std::ios::binary);
    m_error.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The exit code means something only after a normal exit, so WIFEXITED is tested first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (m_error.empty())
            m_error = "contentc did not run: " + command;
        return false;
    }
    path = output.string();
    return true;
}

bool SceneSource::Load(EngineHarness& harness, const std::string& text)
{
    std::string path;
    if (!Compile(text, path))
        return false;
    harness.LoadScene(path);
    return true;
}
