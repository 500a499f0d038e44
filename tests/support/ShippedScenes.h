#pragma once
// The scenes the game ships, as tests that run each of them name them: the compiled scene files of
// the working folder, their engine paths, and test names made from them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// The compiled scenes of the working folder (paths below Assets/Scenes), sorted.
std::vector<std::string> ShippedScenes();
// The path the engine loads the scene by ("Assets\Scenes\..." with '\' separators).
std::string ShippedScenePath(const std::string& scene);
// A test name made of the scene's name (every character but letters and digits becomes '_').
std::string SceneTestName(const testing::TestParamInfo<std::string>& info);

}  // namespace testsupport
