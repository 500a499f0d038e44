/*
 * Lists the compiled scenes under the run folder's Assets/Scenes and turns each relative path into
 * an engine path and a test name.
 */
#include "support/ShippedScenes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace testsupport {

std::vector<std::string> ShippedScenes()
{
    namespace fs = std::filesystem;
    // A missing folder sets ec and gives an iterator already at its end, so the list comes back
    // empty.
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path root = fs::path(TW_RUN_DIR) / "Assets" / "Scenes";
    for (const auto& entry : fs::recursive_directory_iterator(root, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".scn")
            out.push_back(fs::relative(entry.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string ShippedScenePath(const std::string& scene)
{
    std::string path = "Assets\\Scenes\\" + scene;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string SceneTestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    // The cast matters because isalnum is undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

}  // namespace testsupport
