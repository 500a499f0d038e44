#pragma once
// A test fixture with a graphics manager running on a headless GL context. The main viewport
// takes the smallest display mode, 640 x 480, so pixel probes use that size. Skips the test when
// no context can be made.
#include <gtest/gtest.h>

#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "tests/support/GLTestContext.h"

namespace gltest {

class GraphicsOnGLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        if (!m_context.Open(64, 64))
            GTEST_SKIP() << m_context.Error();
        ASSERT_TRUE(m_mgr.Init(&m_context.GetWindow(), kWidth, kHeight));
        m_device = m_mgr.device;
    }
    void TearDown() override { m_mgr.Shutdown(); }
    // Whether SetUp gave a running device (derived SetUps stop when it did not).
    bool Ready() const { return m_device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    GLTestContext m_context;
    GraphicsMgr m_mgr;
    GraphicsDevice* m_device = nullptr;
};

}  // namespace gltest
