#pragma once
// Scenes a test writes in the readable source form (tools/contentc/ContentCompiler.cpp describes
// it): compiled by the build's contentc into a temporary folder, with the game's own content as
// the root its prefab and sound names are checked against, and loaded into the headless engine.
//
//     SceneSource scene;
//     ASSERT_TRUE(scene.Load(harness, R"(
//     object "Crate"
//         component TimedDestroy
//             KillTime = 0.5
//     )")) << scene.Error();
#include <string>

#include "support/TempDir.h"

class EngineHarness;

class SceneSource {
public:
    SceneSource();

    // Compiles the text into a scene file; false, with contentc's messages in Error(), when the
    // text is refused. Returns the compiled file's path in path.
    bool Compile(const std::string& text, std::string& path);
    // Compiles the text and loads it (EngineHarness::LoadScene); false when it does not compile.
    bool Load(EngineHarness& harness, const std::string& text);
    const std::string& Error() const { return m_error; }

private:
    testsupport::TempDir m_dir;
    int m_count = 0;
    std::string m_error;
};
