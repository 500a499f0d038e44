// The graphics device and manager: start-up targets and sizes, the display mode, the letterbox
// viewport, pass set-ups, per-frame constants, cameras, render settings, state filtering, the mesh
// buffer table, shader tables, scene clearing and a failing start-up. Real GL (headless) where
// pixels or sizes matter; a recording backend where the order and number of calls matter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/platform/Window.h"
#include "tests/support/FakeGraphicsBackend.h"
#include "tests/support/GLTestContext.h"

namespace {

// ---- a backend that records what the device asks of it ----------------------------------------
class RecordingBackend final : public FakeGraphicsBackend {
public:
    // creates and destroys (from the counters) pair up when every object made is released.
    struct Log : FakeGraphicsBackend::Counters {
        // One line of text per recorded call, oldest first. The base class also gets a pointer to
        // this vector, so a test may empty it but must keep the object itself in place.
        std::vector<std::string> calls;
        int shaderCompiles = 0;
        // Targets are counted from 0, so the default of -1 matches none and every target is made.
        int failTargetNumber = -1;  // the n-th render target (0-based) fails
        bool failInstanceBuffers = false;
        bool failCompiles = false;
    };
    // Both the base class and m_log point into the caller's log, so it has to outlive the backend.
    // The tests declare the log before the device or manager that owns the backend, and locals are
    // destroyed in reverse order.
    explicit RecordingBackend(Log& log) : FakeGraphicsBackend(&log, &log.calls), m_log(log) {}

    GpuId CreateRenderTarget(int w, int h, PixelFormat, bool depth) override
    {
        // The counter moves on even for the failing call, so exactly one target fails. With
        // failTargetNumber 2 the first two calls succeed and the third returns 0 before anything
        // is recorded or an id is handed out.
        if (m_targets++ == m_log.failTargetNumber)
            return 0;
        Record("CreateRenderTarget " + std::to_string(w) + "x" + std::to_string(h) + (depth ? " depth" : ""));
        return New();
    }
    void SetRenderTarget(GpuId t) override { Record("SetRenderTarget " + std::to_string(t)); }
    void ClearRenderTarget(GpuId t, const float* c, float d) override
    {
        // A null colour pointer leaves the colour alone and a negative depth leaves the depth
        // alone, so a depth-only clear of target 4 reads "Clear 4 depth".
        Record("Clear " + std::to_string(t) + (c ? " colour" : "") + (d >= 0 ? " depth" : ""));
    }
    void SetViewport(const ViewportRect& v) override
    {
        // The first number is the top edge, not the left one, which is not recorded. Fractions are
        // cut off by the casts, so a top of 22.5 would read as 22.
        Record("SetViewport " + std::to_string(static_cast<int>(v.top)) + " " + std::to_string(static_cast<int>(v.width)) +
               "x" + std::to_string(static_cast<int>(v.height)));
    }
    // The fixed-function state calls record only their names. A test that needs to know which
    // state was applied asks the device for its current index.
    void SetScissorRect(int, int, int, int) override { Record("SetScissorRect"); }
    void ApplyBlend(const BlendDesc&) override { Record("ApplyBlend"); }
    void ApplyDepthStencil(const DepthStencilDesc&) override { Record("ApplyDepthStencil"); }
    void ApplyRasterizer(const RasterizerDesc&) override { Record("ApplyRasterizer"); }
    GpuId CreateUniformBuffer(size_t bytes) override
    {
        Record("CreateUniformBuffer " + std::to_string(bytes));
        return New();
    }
    void UpdateUniformBuffer(GpuId, const void*, size_t bytes) override
    {
        // Only the size is recorded. Tests of the contents read the device's own constants
        // instead.
        Record("UpdateUniformBuffer " + std::to_string(bytes));
    }
    void BindUniformBuffer(int binding, GpuId) override { Record("BindUniformBuffer " + std::to_string(binding)); }
    // Creation leaves no line in the call list; a returned 0 stands for a failed allocation.
    GpuId CreateInstanceBuffer(size_t) override { return m_log.failInstanceBuffers ? 0 : New(); }
    void UploadInstanceData(GpuId, const void*, size_t) override { Record("UploadInstanceData"); }
    void BindTexture(int slot, GpuId t) override
    {
        Record("BindTexture " + std::to_string(slot) + " " + std::to_string(t));
    }
    GpuId CreateShader(ShaderStage, const std::string&, std::string& log) override
    {
        // Counted before the failure check, so a compile that fails counts as well.
        ++m_log.shaderCompiles;
        if (m_log.failCompiles) {
            log = "0:1: error";
            return 0;
        }
        return New();
    }
    void SetVertexShader(GpuId s) override { Record("SetVertexShader " + std::to_string(s)); }
    void SetPixelShader(GpuId s) override { Record("SetPixelShader " + std::to_string(s)); }
    void SetVertexBuffer(GpuId v, VertexLayout, int stride, GpuId i) override
    {
        Record("SetVertexBuffer " + std::to_string(v) + " stride " + std::to_string(stride) + " index " +
               std::to_string(i));
    }
    void SetTopology(PrimitiveTopology t) override
    {
        Record(t == PrimitiveTopology::TriangleStrip ? "SetTopology strip" : "SetTopology list");
    }
    void DrawIndexedInstanced(int count, int n, int first) override
    {
        // The base version runs first, so its own handling of draws is kept. The recorded line
        // leaves out the first instance.
        FakeGraphicsBackend::DrawIndexedInstanced(count, n, first);
        Record("DrawIndexed " + std::to_string(count) + " x" + std::to_string(n));
    }
    void DrawInstanced(int count, int n, int first) override
    {
        FakeGraphicsBackend::DrawInstanced(count, n, first);
        Record("Draw " + std::to_string(count) + " x" + std::to_string(n));
    }
    void Present(GpuId t) override { Record("Present " + std::to_string(t)); }

private:
    // A reference to the test's log, so the counters can still be compared after Shutdown has
    // destroyed the backend.
    Log& m_log;
    // Number of CreateRenderTarget calls so far, the failed one included.
    int m_targets = 0;
};

// A device started over a recording backend.
class RecordedDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start-up creates targets and buffers and so records calls of its own. They are dropped
        // here so that each test begins with an empty list. The null pointer means that there is
        // no window.
        ASSERT_TRUE(device.Startup(std::make_unique<RecordingBackend>(log), nullptr, 1280, 720));
        log.calls.clear();
    }
    void TearDown() override { device.Shutdown(); }

    // The calls recorded since the last Take.
    std::vector<std::string> Take()
    {
        // Swapping with an empty vector empties the log in the same step, so each comparison sees
        // only the calls made since the one before. The vector object stays where it is, which
        // keeps the base class's pointer valid.
        std::vector<std::string> out;
        out.swap(log.calls);
        return out;
    }

    // Declared before the device so that it is destroyed after it: the backend owned by the device
    // writes into this log.
    RecordingBackend::Log log;
    GraphicsDevice device;
};

using Calls = std::vector<std::string>;

// Each state is set twice in a row and must give one backend call. Viewport 2 is 960 wide with the
// height taken from the display aspect: 960 / (1280 / 720) = 540.
TEST_F(RecordedDevice, StatesReachTheBackendOnlyWhenTheyChange)
{
    device.SetBlendState(0);
    device.SetDepthStencilState(0);
    device.SetRasterizerState(0);
    EXPECT_EQ(Take(), Calls{}) << "the device starts at the default states";

    device.SetBlendState(1);
    device.SetBlendState(1);
    device.SetDepthStencilState(3);
    device.SetDepthStencilState(3);
    device.SetRasterizerState(4);
    device.SetRasterizerState(4);
    device.SetViewport(2);
    device.SetViewport(2);
    EXPECT_EQ(Take(), (Calls{"ApplyBlend", "ApplyDepthStencil", "ApplyRasterizer", "SetViewport 0 960x540"}));

    // A viewport whose rectangle changed is sent again even when its index is current.
    device.SetViewport(0);
    Take();
    // Outside full screen the fit needs no window and returns true. It marks viewport 0 as
    // changed, so setting index 0 again, which would otherwise be filtered out, has to reach the
    // backend.
    device.SetFullscreen(0);
    EXPECT_TRUE(device.FitViewportToScreen());
    device.SetViewport(0);
    EXPECT_EQ(Take(), Calls{"SetViewport 0 1280x720"});
}

// Compares whole call lists, so a missing, extra or reordered call fails the test. Each pass uses
// another viewport than the pass before it, which is why a SetViewport line appears in every list
// and is not filtered out.
TEST_F(RecordedDevice, PassSetUps)
{
    // The ids are handed out at start-up, so they are read from the device instead of being
    // written into the expected lists.
    const std::string shadow = std::to_string(device.ShadowMapTarget());
    const std::string back = std::to_string(device.BackBuffer());
    const std::string reflection = std::to_string(device.ReflectionTarget());
    const std::string projector = std::to_string(device.ProjectorTarget());

    device.BeginShadowPass();
    // Slot 2 is emptied before the shadow map becomes the target; in GL, sampling a texture while
    // drawing into it gives undefined results. This pass does not clear its target: ClearShadowMap
    // is a separate call, checked at the end.
    EXPECT_EQ(Take(), (Calls{"BindTexture 2 0", "SetViewport 0 1024x1024", "UpdateUniformBuffer 240",
                             "BindUniformBuffer 0", "SetRenderTarget " + shadow}));
    device.BeginMainPass();
    EXPECT_EQ(Take(), (Calls{"SetViewport 0 1280x720", "Clear " + back + " colour depth", "UpdateUniformBuffer 240",
                             "BindUniformBuffer 0", "SetRenderTarget " + back}));
    device.BeginReflectionPass();
    // Here the target is cleared before it is bound, and slot 9 is emptied just before the bind.
    // The projector pass does the same with slot 10.
    EXPECT_EQ(Take(), (Calls{"SetViewport 0 960x540", "Clear " + reflection + " colour depth",
                             "UpdateUniformBuffer 240", "BindUniformBuffer 0", "BindTexture 9 0",
                             "SetRenderTarget " + reflection}));
    device.BeginProjectorPass();
    EXPECT_EQ(Take(), (Calls{"SetViewport 0 1024x1024", "UpdateUniformBuffer 240", "BindUniformBuffer 0",
                             "Clear " + projector + " colour depth", "BindTexture 10 0",
                             "SetRenderTarget " + projector}));
    device.ClearShadowMap();
    device.ClearProjectorTarget();
    device.Present();
    // The shadow map is cleared in depth only, while the projector target is cleared in both.
    // Present is given the back buffer.
    EXPECT_EQ(Take(), (Calls{"Clear " + shadow + " depth", "Clear " + projector + " colour depth", "Present " + back}));
}

TEST(GraphicsMgrPasses, GUIAndParticleSetUps)
{
    RecordingBackend::Log log;
    GraphicsMgr mgr;
    ASSERT_TRUE(mgr.Init(std::make_unique<RecordingBackend>(log), nullptr, 1280, 720));
    std::string err;
    const std::string text = "void main() {}";
    // The passes take their shaders from these manager fields, so the test fills them with indices
    // from the device's tables. Any source text will do, because the recording backend does not
    // read it.
    mgr.guiVertexShader = mgr.device->AddVertexShader("shaders/GUIQuadVtx", &text, 96, err);
    mgr.particleVertexShader = mgr.device->AddVertexShader("shaders/ParticleQuadVtx", &text, 24576, err);
    mgr.particlePixelShader = mgr.device->AddPixelShader("shaders/ParticleQuad", &text, err);
    // Any value other than zero, so that the reset made by BeginParticles can be seen.
    mgr.instanceCount = 7;
    log.calls.clear();

    mgr.BeginGUIPass();
    // An ASSERT, because the lines below index the list and would read past its end if it were
    // shorter.
    ASSERT_EQ(log.calls.size(), 6u);
    EXPECT_EQ(log.calls[0], "SetTopology strip");
    // rfind with position 0 only tests the start of the string. The buffer's id follows the prefix
    // and is left open.
    EXPECT_EQ(log.calls[1].rfind("SetVertexBuffer ", 0), 0u);
    // Index id 0 means that the GUI quad is drawn without an index buffer, as a strip of vertices
    // with stride 24.
    EXPECT_NE(log.calls[1].find("stride 24 index 0"), std::string::npos);
    EXPECT_EQ(log.calls[2], "ApplyDepthStencil");
    EXPECT_EQ(log.calls[3].rfind("SetVertexShader ", 0), 0u);
    EXPECT_EQ(log.calls[4], "ApplyRasterizer");
    EXPECT_EQ(log.calls[5], "ApplyBlend");
    // The recorded names do not tell which state was applied, so the indices are read back from
    // the device.
    EXPECT_EQ(mgr.device->CurrentDepthStencilState(), static_cast<int32_t>(DepthStencilState::NoDepth));
    EXPECT_EQ(mgr.device->CurrentRasterizerState(), static_cast<int32_t>(RasterizerState::SolidNoCull));
    EXPECT_EQ(mgr.device->CurrentBlendState(), static_cast<int32_t>(BlendState::AlphaBlend));
    EXPECT_EQ(mgr.device->CurrentVertexShader(), mgr.guiVertexShader);

    mgr.BeginParticles();
    EXPECT_EQ(mgr.device->CurrentDepthStencilState(), static_cast<int32_t>(DepthStencilState::TestNoWrite));
    EXPECT_EQ(mgr.device->CurrentVertexShader(), mgr.particleVertexShader);
    EXPECT_EQ(mgr.device->CurrentPixelShader(), mgr.particlePixelShader);
    EXPECT_EQ(mgr.instanceCount, 0);
    mgr.Shutdown();
    EXPECT_EQ(mgr.device, nullptr);
    EXPECT_EQ(log.creates, log.destroys) << "shutdown releases every object";
}

// The returned number is an index into the table. A refused creation gives -1 and takes no entry,
// which the later results of 0 and 2 depend on.
TEST_F(RecordedDevice, MeshBufferTableReusesFreedEntries)
{
    // Ten floats are 40 bytes, exactly one vertex of stride 40.
    const float vertices[10] = {};
    const uint32_t indices[3] = {0, 0, 0};
    EXPECT_EQ(device.CreateMeshBuffers(vertices, 40, 1, indices, 3), 0);
    EXPECT_EQ(device.CreateMeshBuffers(vertices, 40, 1, indices, 3), 1);
    EXPECT_EQ(device.CreateMeshBuffers(vertices, 24, 1, indices, 3), -1) << "no vertex builder has stride 24";
    // A mesh without vertices is refused, even with a valid stride.
    EXPECT_EQ(device.CreateMeshBuffers(vertices, 40, 0, indices, 3), -1);

    EXPECT_TRUE(device.SetMeshBuffer(0));
    Take();
    EXPECT_TRUE(device.SetMeshBuffer(0));
    // The index count comes from the current mesh buffer, made with 3 indices; only the instance
    // count is passed in.
    device.DrawMeshInstanced(5);
    EXPECT_EQ(Take(), Calls{"DrawIndexed 3 x5"}) << "the current mesh buffer is not set again";

    device.ReleaseMeshBuffers(0);
    // The second release must not put entry 0 on the free list again. If it did, the second
    // creation below would also return 0, and two meshes would share one entry, instead of moving
    // on to 2.
    device.ReleaseMeshBuffers(0);  // twice: nothing more
    EXPECT_FALSE(device.SetMeshBuffer(0));
    EXPECT_EQ(device.CreateMeshBuffers(vertices, 40, 1, indices, 3), 0) << "the freed entry is taken first";
    EXPECT_EQ(device.CreateMeshBuffers(vertices, 40, 1, indices, 3), 2);

    // Entry 2 exists and keeps its stride of 40, so new vertices are accepted. A stride of 32 is
    // refused although meshes can be created with it, and index 7 lies beyond the table.
    EXPECT_TRUE(device.RecreateVertexBuffer(2, vertices, 40, 1));
    EXPECT_FALSE(device.RecreateVertexBuffer(2, vertices, 32, 1)) << "the stride must stay";
    EXPECT_FALSE(device.RecreateVertexBuffer(7, vertices, 40, 1));
}

// Covers three outcomes of adding a program: an existing name returns its old index, a failed or
// absent source still gets an entry, and a missing instance buffer gives no entry at all.
TEST_F(RecordedDevice, ShaderTablesReuseNamesAndKeepFailedPrograms)
{
    const std::string text = "void main() {}";
    std::string err;
    const int32_t a = device.AddVertexShader("shaders/ColorVtx", &text, 40960, err);
    // The name alone decides: the differing size of 80 is ignored and the first entry is returned
    // as it is.
    EXPECT_EQ(device.AddVertexShader("shaders/ColorVtx", &text, 80, err), a);
    EXPECT_EQ(log.shaderCompiles, 1) << "a program named twice is compiled once";

    log.failCompiles = true;
    const int32_t broken = device.AddPixelShader("shaders/Broken", &text, err);
    EXPECT_GE(broken, 0) << "an entry is kept for a program that does not compile";
    // Shader id 0 marks the entry as not drawable, while its index stays valid for whoever stored
    // it.
    EXPECT_EQ(device.GetPixelShader(broken)->shader, 0u);
    EXPECT_FALSE(err.empty());
    // A null source also keeps an entry but is not a compile error. The text left in err by the
    // broken program must be cleared, or the check below would find it.
    const int32_t missing = device.AddPixelShader("shaders/Missing", nullptr, err);
    EXPECT_GE(missing, 0);
    EXPECT_TRUE(err.empty());

    log.failInstanceBuffers = true;
    // Compiles are still set to fail here, yet the missing buffer decides the result: -1 instead
    // of a kept entry. The count of 1 is the program added first.
    EXPECT_EQ(device.AddVertexShader("shaders/NoBuffer", &text, 80, err), -1);
    EXPECT_EQ(device.VertexShaderCount(), 1u);

    Take();
    // This program was compiled before the failures were switched on, so it has a real shader id.
    // The second call is filtered out as already current.
    device.SetVertexShader(a);
    device.SetVertexShader(a);
    device.UploadInstanceData(a, text.data(), 4);
    EXPECT_EQ(Take(), (Calls{"SetVertexShader " + std::to_string(device.GetVertexShader(a)->shader),
                             "UploadInstanceData"}));
}

TEST(GraphicsMgrScene, ClearSceneResourcesKeepsShadersAndTargets)
{
    RecordingBackend::Log log;
    GraphicsMgr mgr;
    ASSERT_TRUE(mgr.Init(std::make_unique<RecordingBackend>(log), nullptr, 1280, 720));
    // Eight floats make one vertex of stride 32.
    const float vertices[8] = {};
    const uint32_t indices[3] = {0, 0, 0};
    ASSERT_EQ(mgr.device->CreateMeshBuffers(vertices, 32, 1, indices, 3), 0);
    // The device takes over the texture whose id it is given: clearing the scene has to destroy
    // it, as the count of destroys shows.
    mgr.device->AddTextureView(mgr.device->Backend()->CreateTexture2D(TextureDesc{}, nullptr));
    mgr.device->AddGlyphTexture(mgr.device->Backend()->CreateTexture2D(TextureDesc{}, nullptr));
    mgr.resources->textures.push_back(TextureEntry{"notexture.dds", 1, 0, 1, 0});
    mgr.resources->pointLights.push_back(PointLightEntry{});
    std::string err;
    const std::string text = "void main() {}";
    mgr.device->AddPixelShader("shaders/Keep", &text, err);
    const size_t pixelShaders = mgr.device->PixelShaderCount();
    // Taken just before the clear, so the difference counts only what the clear itself releases.
    const int destroysBefore = log.destroys;

    mgr.ClearSceneResources();
    EXPECT_EQ(log.destroys - destroysBefore, 4) << "two mesh buffers, one texture, one glyph";
    EXPECT_EQ(mgr.device->MeshBufferCount(), 0u);
    EXPECT_EQ(mgr.device->TextureViewCount(), 0u);
    EXPECT_EQ(mgr.device->GlyphCount(), 0u);
    EXPECT_TRUE(mgr.resources->textures.empty());
    EXPECT_TRUE(mgr.resources->pointLights.empty());
    // Shaders, targets and the started device outlive a scene, so the next scene can be loaded
    // without another Init.
    EXPECT_EQ(mgr.device->PixelShaderCount(), pixelShaders);
    EXPECT_TRUE(mgr.device->IsStarted());
    mgr.Shutdown();
    EXPECT_EQ(log.creates, log.destroys);
}

// A start-up step that fails ends the start-up at once; Shutdown releases what was made.
TEST(GraphicsMgrStartup, FailingStepGivesFalseAndShutdownReleases)
{
    // Each round lets one more target succeed before the failure, so Shutdown has from none to
    // three finished targets to release.
    for (int failing = 0; failing < 4; ++failing) {  // back buffer, reflection, projector, shadow map
        RecordingBackend::Log log;
        log.failTargetNumber = failing;
        GraphicsMgr mgr;
        EXPECT_FALSE(mgr.Init(std::make_unique<RecordingBackend>(log), nullptr, 1280, 720)) << failing;
        // The device holds the objects made so far; without it Shutdown could not release them.
        ASSERT_NE(mgr.device, nullptr) << "the device stays for the shutdown";
        mgr.Shutdown();
        // The failed call returned before taking an id, so it is not part of the creates that must
        // be matched.
        EXPECT_EQ(log.creates, log.destroys) << failing;
    }
}

// ---- arithmetic ------------------------------------------------------------------------------------

TEST(DisplayModeTest, ClampsTheSizeAndKeepsTheAspect)
{
    struct Case {
        uint32_t w, h, expectW, expectH;
    };
    // Width and height are clamped separately, to 640..1920 and 480..1080, and the aspect follows
    // the clamped size. A request of 2000x1200 has the ratio 1.667 but ends as 1920x1080 with
    // 1.778; 320x200 goes from 1.6 to 1.333.
    for (const Case& c : {Case{1280, 720, 1280, 720}, Case{2000, 1200, 1920, 1080}, Case{320, 200, 640, 480},
                          Case{0, 0, 640, 480}}) {
        DisplayMode m;
        m.Set(c.w, c.h, nullptr);
        EXPECT_EQ(m.width, c.expectW);
        EXPECT_EQ(m.height, c.expectH);
        EXPECT_FLOAT_EQ(m.aspect, static_cast<float>(c.expectW) / static_cast<float>(c.expectH));
    }
    const DisplayMode defaults;
    EXPECT_EQ(defaults.width, 1280u);
    EXPECT_EQ(defaults.height, 720u);
    // The default is the rounded literal. EXPECT_FLOAT_EQ allows 4 units in the last place, and
    // the quotient 1280 / 720 lies further away than that.
    EXPECT_FLOAT_EQ(defaults.aspect, 1.77778f);
}

TEST(LetterboxViewportTest, BoxesTheDisplayForTheDesktop)
{
    struct Case {
        float w, h, deskW, deskH, top, height;
    };
    // The rows agree with e = 1 + h/w - deskH/deskW. For the first, 1 + 0.5625 - 0.625 = 0.9375,
    // the height is 720 * 0.9375 = 675, and the top (720 - 675) / 2 = 22.5 is cut to 22. The last
    // gives 0.8125, 585 and 67.5 cut to 67.
    const Case cases[] = {
        {1280, 720, 1920, 1200, 22, 675},   // e = 0.9375
        {1280, 720, 1920, 1080, 0, 720},    // same shape
        {1920, 1080, 2560, 1080, 0, 1080},  // a wider desktop would give e > 1 and crop: kept at 1
        {1280, 720, 1024, 768, 67, 585},    // e = 0.8125
    };
    for (const Case& c : cases) {
        const ViewportRect v = LetterboxViewport(c.w, c.h, c.deskW, c.deskH);
        // The full width is always kept; bars appear only above and below the picture.
        EXPECT_FLOAT_EQ(v.left, 0.0f);
        EXPECT_FLOAT_EQ(v.top, c.top) << c.deskW << "x" << c.deskH;
        EXPECT_FLOAT_EQ(v.width, c.w);
        EXPECT_FLOAT_EQ(v.height, c.height) << c.deskW << "x" << c.deskH;
    }
}

TEST(GraphicsMgrSettings, RenderSettingsAndDefaults)
{
    RecordingBackend::Log log;
    GraphicsMgr mgr;
    // This default and the next are checked before Init, so they come from the manager's own
    // construction.
    EXPECT_FLOAT_EQ(mgr.shadowDistance, 100.0f);
    EXPECT_EQ(mgr.waterPlane, (MeshHandle{-1, -1}));
    ASSERT_TRUE(mgr.Init(std::make_unique<RecordingBackend>(log), nullptr, 2000, 1200));
    // Valid only until Shutdown, which resets the manager's device pointer.
    GraphicsDevice& d = *mgr.device;

    // Start-up values.
    EXPECT_EQ(d.clearColour, (Color{0, 0, 0, 0}));
    EXPECT_EQ(d.frame.ambient, (Color{0.25f, 0.25f, 0.25f, 1.0f}));
    EXPECT_FLOAT_EQ(d.frame.specularIntensity, 4.0f);
    EXPECT_FLOAT_EQ(d.frame.specularExponent, 10.0f);
    EXPECT_FLOAT_EQ(d.frame.shadowBias, 0.0005f);
    EXPECT_EQ(d.frame.shadowsOn, 0u);
    // Entries after the first are checked, to show that the start-up values fill the light arrays
    // beyond index 0.
    EXPECT_FLOAT_EQ(d.frame.directional[1].one, 1.0f);
    EXPECT_FLOAT_EQ(d.frame.point[7].range, 1.0f);
    EXPECT_FLOAT_EQ(d.frame.spot[3].intensity, 1.0f);
    // The ratio follows the clamped display size, not the requested 2000x1200.
    EXPECT_FLOAT_EQ(mgr.GetAspectRatio(), 1920.0f / 1080.0f);

    mgr.SetDepthColor(Color{0.2f, 0.4f, 0.6f, 0.9f});
    // The alpha of 0.9 is replaced by 0, so a cleared target starts with zero alpha. The ambient
    // colour below keeps its alpha.
    EXPECT_EQ(d.clearColour, (Color{0.2f, 0.4f, 0.6f, 0.0f}));
    mgr.SetAmbientLight(Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(d.frame.ambient, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    mgr.SetSpecularIntensity(1.0f);
    mgr.SetSpecularExponent(64.0f);
    EXPECT_FLOAT_EQ(d.frame.specularIntensity, 1.0f);
    EXPECT_FLOAT_EQ(d.frame.specularExponent, 64.0f);
    // The distance is held within 1..2000. NaN compares false with everything, so a plain pair of
    // comparisons could let it through; it has to end at the lower limit.
    for (const auto& [in, out] : {std::pair{0.0f, 1.0f}, {5000.0f, 2000.0f}, {50.0f, 50.0f}, {NAN, 1.0f}}) {
        mgr.SetShadowDistance(in);
        EXPECT_FLOAT_EQ(mgr.shadowDistance, out) << in;
    }
    // The size is held within 64..4096. The largest unsigned value must give 4096: turned into a
    // signed int before the clamp it would be -1 and end at 64.
    for (const auto& [in, out] : {std::pair{0u, 64.0f}, {10000u, 4096.0f}, {512u, 512.0f}, {0xFFFFFFFFu, 4096.0f}}) {
        mgr.SetShadowMapSize(in);
        EXPECT_FLOAT_EQ(d.ShadowMapSize(), out) << in;
        // The size is kept in the device, the frame constants and viewport 1. All three have to
        // agree, or the shadow pass would draw to one area while the shaders sample for another.
        EXPECT_FLOAT_EQ(d.frame.shadowMapSize[0], out);
        EXPECT_FLOAT_EQ(d.frame.shadowMapSize[1], out);
        EXPECT_FLOAT_EQ(d.Viewport(1).width, out);
        EXPECT_FLOAT_EQ(d.Viewport(1).height, out);
    }
    mgr.Shutdown();
}

TEST(GraphicsMgrCameras, ViewProjectionShadowAndProjector)
{
    RecordingBackend::Log log;
    GraphicsMgr mgr;
    ASSERT_TRUE(mgr.Init(std::make_unique<RecordingBackend>(log), nullptr, 1280, 720));
    GraphicsDevice& d = *mgr.device;

    // Screen matrix from the back-buffer size.
    mgr.BeginFrame();
    const Matrix4x4 screen = d.Camera(CameraSlot::Main).screen;
    // The back buffer spans 2w x 2h GUI units, with the origin at the bottom left. So x gives 640
    // / 1280 - 1 = -0.5, y gives 360 / 720 - 1 = -0.5, and the z of 5 is flattened to 0.
    const Vector4 gui = screen.Transform(Vector4{640.0f, 360.0f, 5.0f, 1.0f});
    EXPECT_TRUE(gui.NearlyEqual(Vector4{-0.5f, -0.5f, 0.0f, 1.0f}));

    // Main camera.
    const Vector3 eye{1, 2, 3};
    mgr.SetView(eye, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    mgr.SetProjection(1.0f, 1.0f, 100.0f);
    // SetView also passes the eye on to the shadow focus and the frame constants. In the camera
    // constants the position has w = 1 and the axes w = 0, so a translation affects only the
    // position.
    EXPECT_EQ(mgr.shadowFocus, eye);
    EXPECT_EQ(d.frame.cameraPosition, eye);
    EXPECT_EQ(d.Camera(CameraSlot::Main).position, (Vector4{1, 2, 3, 1}));
    EXPECT_EQ(d.Camera(CameraSlot::Main).up, (Vector4{0, 1, 0, 0}));
    EXPECT_EQ(d.Camera(CameraSlot::Main).right, (Vector4{1, 0, 0, 0}));
    // SetProjection takes no aspect; it uses the one of the display mode.
    EXPECT_EQ(d.mainProjection, PerspectiveFovMatrix(1.0f, 1280.0f / 720.0f, 1.0f, 100.0f));
    d.BeginMainPass();
    // A point 10 in front of the camera: row-vector clip through the transposed matrix.
    const Matrix4x4 vp = d.Camera(CameraSlot::Main).viewProjection.Transposed();
    // The two transpositions cancel out, so the stored matrix is applied as it is. For a distance
    // of 10 with planes at 1 and 100 the depth is 100/99 * 0.9, about 0.909. The point lies on the
    // view axis, so x is 0.
    const Vector4 clip = vp.Transposed().Transform(Vector4{1, 2, 13, 1});
    EXPECT_NEAR(clip.z / clip.w, (100.0f / 99.0f) * (1.0f - 1.0f / 10.0f), 1e-5f);
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-6f);

    // The shadow camera looks along minus the given direction.
    d.SetShadowCamera({0, 50, 0}, {0, 1, 0}, {0, 0, 1}, 1.0f, 101.0f, 40.0f, 40.0f);
    // Setting a shadow camera is what switches shadows on in the frame constants.
    EXPECT_EQ(d.frame.shadowsOn, 1u);
    EXPECT_EQ(d.Camera(CameraSlot::Main).shadowViewProjection, d.Camera(CameraSlot::Reflection).shadowViewProjection);
    // There is no division by w, as the projection is orthographic. The squares of x and y are
    // added so that the test does not depend on which screen axis the world's x falls on: 10 / 20
    // = 0.5, squared 0.25.
    const Vector4 below = d.Camera(CameraSlot::Main).shadowViewProjection.Transform(Vector4{10, 0, 0, 1});
    EXPECT_NEAR(below.z, (50.0f - 1.0f) / 100.0f, 1e-5f) << "a point 50 below the eye";
    EXPECT_NEAR(below.x * below.x + below.y * below.y, 0.25f, 1e-5f) << "10 of 20 half-width off centre";

    // The projector camera looks along its direction as given.
    d.SetProjectorCamera({0, 10, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 0.0f, 20.0f, 100.0f, 100.0f);
    EXPECT_EQ(d.waterVertex.projectorViewProjection, d.Camera(CameraSlot::Projector).viewProjection);
    // The ground is 10 below the eye in a range of 0 to 20, which gives depth 0.5, and 25 of the
    // 50 half-width gives x = 0.5.
    const Vector4 ground = d.waterVertex.projectorViewProjection.Transform(Vector4{25, 0, 0, 1});
    EXPECT_NEAR(ground.z, 0.5f, 1e-5f);
    EXPECT_NEAR(ground.x, 0.5f, 1e-5f);
    mgr.Shutdown();
}

// ---- on real GL --------------------------------------------------------------------------------

class DeviceOnGL : public ::testing::Test {
protected:
    // One GL context serves the whole suite. SetUp checks it again, so a test stops at once
    // instead of using a missing context.
    static void SetUpTestSuite()
    {
        context = new gltest::GLTestContext;
        ASSERT_TRUE(context->Open(320, 180)) << context->Error();
    }
    static void TearDownTestSuite()
    {
        delete context;
        context = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(context && context->IsOpen()); }
    // The shared manager is shut down here even if an ASSERT left the test early, and while the
    // context still exists to release GL objects. Tests that already called Shutdown make this a
    // second call.
    void TearDown() override { GraphicsMgr::Instance().Shutdown(); }

    static gltest::GLTestContext* context;
};

gltest::GLTestContext* DeviceOnGL::context = nullptr;

TEST_F(DeviceOnGL, TargetsAndSizesAtStartUp)
{
    struct Case {
        uint32_t w, h;
        uint32_t displayW, displayH;
        int reflectionH;
    };
    // The reflection is 960 wide and its height follows the clamped aspect: 960 / (16/9) = 540 for
    // the first two, 960 / (4/3) = 720 for 800x600.
    for (const Case& c : {Case{1280, 720, 1280, 720, 540}, Case{2000, 1200, 1920, 1080, 540},
                          Case{800, 600, 800, 600, 720}}) {
        GraphicsMgr& mgr = GraphicsMgr::Instance();
        ASSERT_TRUE(mgr.Init(&context->GetWindow(), c.w, c.h)) << c.w << "x" << c.h;
        GraphicsDevice& d = *mgr.device;
        GraphicsBackend& b = *d.Backend();
        // Only the display mode is clamped; the back buffer keeps the requested size, here up to
        // 2000x1200.
        EXPECT_EQ(d.BackBufferWidth(), static_cast<int>(c.w));
        EXPECT_EQ(d.BackBufferHeight(), static_cast<int>(c.h));
        EXPECT_EQ(d.displayMode.width, c.displayW);
        EXPECT_EQ(d.displayMode.height, c.displayH);
        EXPECT_EQ(d.ReflectionWidth(), 960);
        EXPECT_EQ(d.ReflectionHeight(), c.reflectionH);
        // Viewport 0 and the GUI's screen matrix cover the whole back buffer, beyond the clamp too.
        EXPECT_FLOAT_EQ(d.Viewport(0).width, static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(d.Viewport(0).height, static_cast<float>(c.h));
        mgr.BeginFrame();
        const Vector4 corner =
            d.Camera(CameraSlot::Main).screen.Transform(Vector4{2.0f * c.w, 2.0f * c.h, 0.0f, 1.0f});
        EXPECT_TRUE(corner.NearlyEqual(Vector4{1.0f, 1.0f, 0.0f, 1.0f})) << "the top-right corner in GUI units";
        EXPECT_FLOAT_EQ(d.Viewport(2).height, 960.0f / d.displayMode.aspect);
        EXPECT_EQ(mgr.scratch.size(), GraphicsMgr::kScratchBytes);

        // Each target reads back at its last pixel and not past it.
        std::vector<uint8_t> px;
        std::vector<float> depth;
        const int bw = static_cast<int>(c.w), bh = static_cast<int>(c.h);
        EXPECT_TRUE(b.ReadPixels(d.BackBuffer(), bw - 1, bh - 1, 1, 1, px));
        EXPECT_FALSE(b.ReadPixels(d.BackBuffer(), bw, bh - 1, 1, 1, px));
        EXPECT_TRUE(b.ReadDepth(d.BackBuffer(), bw - 1, bh - 1, 1, 1, depth));
        EXPECT_TRUE(b.ReadDepth(d.ShadowMapTarget(), 1023, 1023, 1, 1, depth));
        EXPECT_FALSE(b.ReadDepth(d.ShadowMapTarget(), 1024, 0, 1, 1, depth));
        EXPECT_FALSE(b.ReadPixels(d.ShadowMapTarget(), 0, 0, 1, 1, px)) << "the shadow map has no colour";
        EXPECT_TRUE(b.ReadPixels(d.ReflectionTarget(), 959, c.reflectionH - 1, 1, 1, px));
        EXPECT_FALSE(b.ReadPixels(d.ReflectionTarget(), 0, c.reflectionH, 1, 1, px));
        EXPECT_TRUE(b.ReadPixels(d.ProjectorTarget(), 1023, 1023, 1, 1, px));

        // Zero is raised to 64, and the reads show that the depth target itself was remade, not
        // just the constants. The target is asked for again in each call because its id may have
        // changed.
        mgr.SetShadowMapSize(0);
        EXPECT_TRUE(b.ReadDepth(d.ShadowMapTarget(), 63, 63, 1, 1, depth));
        EXPECT_FALSE(b.ReadDepth(d.ShadowMapTarget(), 64, 0, 1, 1, depth));
        mgr.Shutdown();
    }
}

TEST_F(DeviceOnGL, MainPassClearsToTheDepthColour)
{
    GraphicsMgr& mgr = GraphicsMgr::Instance();
    ASSERT_TRUE(mgr.Init(&context->GetWindow(), 64, 48));
    mgr.SetDepthColor(Color{0.2f, 0.4f, 0.6f, 0.9f});
    mgr.BeginFrame();
    mgr.device->BeginMainPass();
    GraphicsBackend& b = *mgr.device->Backend();
    // The colour channels are the given values times 255: 51, 102 and 153. Alpha reads 0 although
    // 0.9 was passed in.
    EXPECT_TRUE(gltest::Near(gltest::ReadPixel(b, mgr.device->BackBuffer(), 5, 5), {51, 102, 153, 0}));
    EXPECT_FLOAT_EQ(gltest::ReadDepthAt(b, mgr.device->BackBuffer(), 5, 5), 1.0f);

    mgr.device->BeginProjectorPass();
    // The projector target is cleared to transparent black whatever depth colour is set.
    EXPECT_EQ(gltest::ReadPixel(b, mgr.device->ProjectorTarget(), 3, 3), (gltest::Rgba8{0, 0, 0, 0}));
    mgr.Present();  // stretched to the window; nothing to read back, but it must not fail
}

// Full screen under the offscreen driver, whose desktop is a fixed size: viewport 0 boxed for it.
TEST_F(DeviceOnGL, FullScreenFitsViewportZeroToTheDesktop)
{
    GraphicsMgr& mgr = GraphicsMgr::Instance();
    ASSERT_TRUE(mgr.Init(&context->GetWindow(), 1280, 720));
    int deskW = 0, deskH = 0;
    if (!DesktopSize(deskW, deskH))
        GTEST_SKIP() << "the video driver reports no desktop";
    mgr.SetFullscreen(true);
    EXPECT_TRUE(mgr.IsFullscreen());
    // The expected box comes from the same function, so this only proves that the device feeds it
    // the real desktop size. The arithmetic is covered by LetterboxViewportTest.
    const ViewportRect want = LetterboxViewport(1280, 720, static_cast<float>(deskW), static_cast<float>(deskH));
    EXPECT_EQ(mgr.device->Viewport(0), want);
    mgr.SetFullscreen(false);
    // Leaving full screen must restore the unboxed viewport, with no bars left over.
    EXPECT_EQ(mgr.device->Viewport(0), (ViewportRect{0, 0, 1280, 720, 0, 1}));
    int w = 0, h = 0;
    context->GetWindow().ClientSize(w, h);
    // The window was opened at 320x180, so this size shows that leaving full screen fits the
    // window to the display mode.
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
}

// Without a window there is no desktop to fit: false, and viewport 0 stays.
TEST(GraphicsDeviceDisplay, FitWithoutAWindowChangesNothing)
{
    RecordingBackend::Log log;
    GraphicsDevice d;
    ASSERT_TRUE(d.Startup(std::make_unique<RecordingBackend>(log), nullptr, 1280, 720));
    d.SetFullscreen(1);
    // Read after the switch to full screen, so the comparison covers only what the failed fit
    // does.
    const ViewportRect before = d.Viewport(0);
    EXPECT_FALSE(d.FitViewportToScreen());
    EXPECT_EQ(d.Viewport(0), before);
    d.Shutdown();
}

}  // namespace
