// The running frame on a real (headless) GL device: the back buffer is cleared to the scene's
// depth colour every frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "support/EngineHarness.h"

namespace {

TEST(EngineFrame, BackBufferClearsToTheDepthColourEveryFrame)
{
    EngineHarness::Options options;
    options.window = true;
    options.width = 64;
    options.height = 48;
    EngineHarness harness(options);
    if (!harness.Ok())
        GTEST_SKIP() << "no GL context on this machine";
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    ASSERT_NE(gfx.device, nullptr);

    harness.Step();  // level start
    const Color colours[] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 1.0f, 1.0f}};
    for (const Color& c : colours) {
        gfx.SetDepthColor(c);
        harness.Step();
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(gfx.device->Backend()->ReadPixels(gfx.device->BackBuffer(), 32, 24, 1, 1, rgba));
        ASSERT_EQ(rgba.size(), 4u);
        EXPECT_NEAR(rgba[0], c.r * 255.0f, 2.0f);
        EXPECT_NEAR(rgba[1], c.g * 255.0f, 2.0f);
        EXPECT_NEAR(rgba[2], c.b * 255.0f, 2.0f);
    }
}

}  // namespace
