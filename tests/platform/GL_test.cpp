// The conventions the GL layer pins, probed on real GL (Mesa's software renderer, headless):
// clip depth 0..1, front faces as Direct3D judges them, the top of a target, the v direction of
// file textures and of sampled targets, blending and depth tests, and how a Matrix4x4 reaches a
// program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/PipelineStates.h"
#include "tests/support/GLTestContext.h"

namespace {

using gltest::Rgba8;

constexpr int kSize = 16;

// Colour layout: position, and a colour in the normal attribute.
struct Vertex {
    float x, y, z, w;
    float r, g, b, a;
};

const char* const kColourVS = R"(
layout(location = 0) in vec4 Position;
layout(location = 1) in vec4 Normal;
out vec4 vColour;
void main() { vColour = Normal; gl_Position = TW_CLIP(Position); }
)";

const char* const kColourPS = R"(
in vec4 vColour;
layout(location = 0) out vec4 Target;
void main() { Target = vColour; }
)";

std::vector<Vertex> Triangle(float x0, float y0, float x1, float y1, float x2, float y2, float z, const Rgba8& c)
{
    const float r = c[0] / 255.0f, g = c[1] / 255.0f, b = c[2] / 255.0f, a = c[3] / 255.0f;
    return {{x0, y0, z, 1, r, g, b, a}, {x1, y1, z, 1, r, g, b, a}, {x2, y2, z, 1, r, g, b, a}};
}

// A triangle covering the whole target.
std::vector<Vertex> FullScreen(float z, const Rgba8& c) { return Triangle(-1, -1, 3, -1, -1, 3, z, c); }

class GLConventions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        context = new gltest::GLTestContext;
        ASSERT_TRUE(context->Open()) << context->Error();
    }
    static void TearDownTestSuite()
    {
        delete context;
        context = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->IsOpen());
        b = &context->Backend();
        target = b->CreateRenderTarget(kSize, kSize, PixelFormat::RGBA8, true);
        ASSERT_NE(target, 0u);
        b->SetRenderTarget(target);
        ViewportRect vp;
        vp.width = kSize;
        vp.height = kSize;
        b->SetViewport(vp);
        b->SetScissorRect(0, 0, kSize, kSize);
        b->ApplyBlend(BlendDesc{});
        b->ApplyDepthStencil(DepthStencilDesc{});
        b->ApplyRasterizer(NoCull());
        b->SetTopology(PrimitiveTopology::TriangleList);
        Clear({0, 0, 0, 0});
        std::string log;
        ASSERT_TRUE(gltest::UsePrograms(*b, kColourVS, kColourPS, log)) << log;
    }

    void TearDown() override
    {
        if (b && target)
            b->DestroyRenderTarget(target);
    }

    static RasterizerDesc NoCull()
    {
        RasterizerDesc d;
        d.cull = CullMode::None;
        return d;
    }

    void Clear(const Rgba8& c, float depth = 1.0f)
    {
        const float colour[4] = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
        b->ClearRenderTarget(target, colour, depth);
    }

    void Draw(const std::vector<Vertex>& vertices)
    {
        std::vector<uint32_t> indices(vertices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<uint32_t>(i);
        const GpuId vb = b->CreateVertexBuffer(vertices.data(), vertices.size() * sizeof(Vertex));
        const GpuId ib = b->CreateIndexBuffer(indices.data(), indices.size());
        ASSERT_NE(vb, 0u);
        ASSERT_NE(ib, 0u);
        b->SetVertexBuffer(vb, VertexLayout::Colour, sizeof(Vertex), ib);
        b->DrawIndexedInstanced(static_cast<int>(indices.size()), 1, 0);
        b->DestroyBuffer(vb);
        b->DestroyBuffer(ib);
    }

    Rgba8 Pixel(int x, int y) { return gltest::ReadPixel(*b, target, x, y); }
    float Depth(int x, int y) { return gltest::ReadDepthAt(*b, target, x, y); }

    static gltest::GLTestContext* context;
    GraphicsBackend* b = nullptr;
    GpuId target = 0;
};

gltest::GLTestContext* GLConventions::context = nullptr;

const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kGreen{0, 255, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kWhite{255, 255, 255, 255};
const Rgba8 kClear{0, 0, 0, 0};

// Clip depth runs 0..1 and lands in the depth buffer unchanged; with depth clip on, a primitive
// in front of the near plane is dropped; with it off (the states 2 to 5) it is clamped to 0.
TEST_F(GLConventions, ClipDepthIsZeroToOne)
{
    Draw(FullScreen(0.25f, kRed));
    EXPECT_NEAR(Depth(8, 8), 0.25f, 1e-6f);
    Clear(kClear);
    Draw(FullScreen(0.75f, kRed));
    EXPECT_NEAR(Depth(8, 8), 0.75f, 1e-6f);

    Clear(kClear);
    Draw(FullScreen(-0.25f, kRed));
    EXPECT_EQ(Pixel(8, 8), kClear) << "z below 0 is in front of the near plane and clipped";
    EXPECT_FLOAT_EQ(Depth(8, 8), 1.0f);

    b->ApplyRasterizer(RasterizerStateDesc(static_cast<int32_t>(RasterizerState::SolidNoCull)));
    Draw(FullScreen(-0.25f, kRed));
    EXPECT_EQ(Pixel(8, 8), kRed) << "no depth clip: the primitive is kept";
    EXPECT_FLOAT_EQ(Depth(8, 8), 0.0f);
}

// The engine's projection puts the near plane at depth 0 and the far plane at 1.
TEST_F(GLConventions, PerspectiveDepthThroughCameraConstants)
{
    const char* vs = R"(
layout(location = 0) in vec4 Position;
layout(std140) uniform CameraConstants {
    mat4 ViewProjection; mat4 Screen; mat4 ShadowViewProjection;
    vec4 CameraPosition; vec4 CameraUp; vec4 CameraRight;
};
void main() { gl_Position = TW_CLIP(Position * ViewProjection); }
)";
    std::string log;
    ASSERT_TRUE(gltest::UsePrograms(*b, vs, kColourPS, log)) << log;

    CameraConstants camera;
    const Matrix4x4 view = LookToMatrix({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    const Matrix4x4 projection = PerspectiveFovMatrix(1.0f, 1.0f, 1.0f, 100.0f);
    Matrix4x4 vp;
    Matrix4x4::MultiplyPacked(vp, view, projection);
    camera.viewProjection = vp.Transposed();
    const GpuId cb = b->CreateUniformBuffer(sizeof camera);
    b->UpdateUniformBuffer(cb, &camera, sizeof camera);
    b->BindUniformBuffer(kCameraConstantsSlot, cb);
    b->ApplyDepthStencil(DepthStencilDesc{true, true, CompareFunc::Always});

    struct Case {
        float viewZ;
        float depth;
    };
    for (const Case& c : {Case{1.0f, 0.0f}, Case{2.0f, (100.0f / 99.0f) * 0.5f}, Case{99.99f, 0.99999f}}) {
        const float z = c.viewZ;
        Draw({{-z, -z, z, 1, 1, 1, 1, 1}, {3 * z, -z, z, 1, 1, 1, 1, 1}, {-z, 3 * z, z, 1, 1, 1, 1, 1}});
        EXPECT_NEAR(Depth(8, 8), c.depth, 2e-5f) << "view z " << z;
    }
    b->DestroyBuffer(cb);
}

// Front faces as Direct3D judges them: a triangle that turns clockwise on the screen is the
// front unless the state says counter-clockwise. Also pins the screen's top: clip y = +1 is row 0
// of a read-back.
TEST_F(GLConventions, FrontFacesPerRasterizerState)
{
    // Clockwise on the screen: top, bottom right, bottom left.
    const auto clockwise = Triangle(0.0f, 0.8f, 0.8f, -0.8f, -0.8f, -0.8f, 0.5f, kRed);
    const auto counterClockwise = Triangle(0.0f, 0.8f, -0.8f, -0.8f, 0.8f, -0.8f, 0.5f, kRed);
    struct Case {
        RasterizerState state;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    const Case cases[] = {
        {RasterizerState::Default, true, false},
        {RasterizerState::SolidNoCull, true, true},
        {RasterizerState::SolidCullBackCCW, false, true},
        {RasterizerState::SolidCullBack, true, false},
        {RasterizerState::SolidCullBackCCWScissor, false, true},
    };
    for (const Case& c : cases) {
        b->ApplyRasterizer(RasterizerStateDesc(static_cast<int32_t>(c.state)));
        Clear(kClear);
        Draw(clockwise);
        EXPECT_EQ(Pixel(8, 8) == kRed, c.clockwiseDrawn) << "state " << static_cast<int>(c.state) << ", clockwise";
        Clear(kClear);
        Draw(counterClockwise);
        EXPECT_EQ(Pixel(8, 8) == kRed, c.counterClockwiseDrawn)
            << "state " << static_cast<int>(c.state) << ", counter-clockwise";
    }

    // Wireframe draws outlines only, whatever the turning.
    b->ApplyRasterizer(RasterizerStateDesc(static_cast<int32_t>(RasterizerState::Wireframe)));
    Clear(kClear);
    Draw(clockwise);
    Draw(counterClockwise);
    EXPECT_EQ(Pixel(8, 8), kClear);

    // A triangle in the upper half of clip space shows in the top rows.
    b->ApplyRasterizer(NoCull());
    Clear(kClear);
    Draw(Triangle(-1.0f, 0.2f, 3.0f, 0.2f, -1.0f, 3.0f, 0.5f, kGreen));
    EXPECT_EQ(Pixel(8, 2), kGreen);
    EXPECT_EQ(Pixel(8, 13), kClear);
}

// The scissor state clips to the scissor rectangle, counted from the top.
TEST_F(GLConventions, ScissorRectangleFromTheTop)
{
    b->ApplyRasterizer(RasterizerStateDesc(static_cast<int32_t>(RasterizerState::SolidCullBackCCWScissor)));
    b->SetScissorRect(0, 0, kSize, 4);
    Draw(Triangle(-1, -1, 3, -1, -1, 3, 0.5f, kBlue));  // counter-clockwise: the front here
    EXPECT_EQ(Pixel(8, 1), kBlue);
    EXPECT_EQ(Pixel(8, 8), kClear);
}

const char* const kTextureVS = R"(
layout(location = 0) in vec4 Position;
out vec2 vUV;
// Direct3D's screen mapping: u grows to the right, v = 0 at the top of the target.
void main() { vUV = vec2(Position.x + 1.0, 1.0 - Position.y) * 0.5; gl_Position = TW_CLIP(Position); }
)";

// Shows texture slot 0 at the interpolated coordinate.
const char* const kTexturePS = R"(
in vec2 vUV;
uniform sampler2D Texture0;
layout(location = 0) out vec4 Target;
void main() { Target = texture(Texture0, vUV); }
)";

// Textures from files keep v = 0 at their first (top) row.
TEST_F(GLConventions, FileTextureRowZeroIsVZero)
{
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255,     // top row: red, green
                                0, 0, 255, 255, 255, 255, 255, 255};  // bottom row: blue, white
    TextureLevel level{2, 2, texels, 8};
    const GpuId tex = b->CreateTexture2D(TextureDesc{2, 2, PixelFormat::RGBA8, 1, false}, &level);
    ASSERT_NE(tex, 0u);
    const GpuId point = b->CreateSampler(SamplerStateDesc(kSamplerPointWrap));
    b->BindSampler(0, point);
    b->BindTexture(0, tex);
    std::string log;
    ASSERT_TRUE(gltest::UsePrograms(*b, kTextureVS, kTexturePS, log)) << log;
    Draw(FullScreen(0.5f, kWhite));
    EXPECT_EQ(Pixel(2, 2), kRed);
    EXPECT_EQ(Pixel(13, 2), kGreen);
    EXPECT_EQ(Pixel(2, 13), kBlue);
    EXPECT_EQ(Pixel(13, 13), kWhite);
    b->BindTexture(0, 0);
    b->DestroyTexture(tex);
    b->DestroySampler(point);
}

// Stored mip levels are used as given: at one texel per pixel the linear sampler reads level 0
// (exact at texel centres); shrunk to one pixel, it reads the stored last level.
TEST_F(GLConventions, StoredMipLevelsWithTheLinearSampler)
{
    const uint8_t level0[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const uint8_t level1[4] = {10, 20, 30, 255};
    const TextureLevel levels[2] = {{2, 2, level0, 8}, {1, 1, level1, 4}};
    const GpuId tex = b->CreateTexture2D(TextureDesc{2, 2, PixelFormat::RGBA8, 2, false}, levels);
    ASSERT_NE(tex, 0u);
    const GpuId linear = b->CreateSampler(SamplerStateDesc(kSamplerLinearWrap));
    b->BindSampler(0, linear);
    b->BindTexture(0, tex);
    std::string log;
    ASSERT_TRUE(gltest::UsePrograms(*b, kTextureVS, kTexturePS, log)) << log;
    // Drawn 2 x 2, each pixel centre is a texel centre.
    ViewportRect vp;
    vp.width = 2;
    vp.height = 2;
    b->SetViewport(vp);
    Draw(FullScreen(0.5f, kWhite));
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(1, 0), kGreen);
    EXPECT_EQ(Pixel(0, 1), kBlue);
    EXPECT_EQ(Pixel(1, 1), kWhite);

    vp.width = 1;
    vp.height = 1;
    b->SetViewport(vp);
    Clear(kClear);
    Draw(FullScreen(0.5f, kWhite));
    EXPECT_EQ(Pixel(0, 0), (Rgba8{10, 20, 30, 255})) << "the stored level 1";
    b->BindTexture(0, 0);
    b->DestroyTexture(tex);
    b->DestroySampler(linear);
}

// A render target's image is stored bottom row first: a program that reads it with Direct3D's
// v must flip v to see the top of the picture at the top.
TEST_F(GLConventions, RenderTargetSampledWithFlippedV)
{
    const GpuId source = b->CreateRenderTarget(kSize, kSize, PixelFormat::RGBA16F, true);
    ASSERT_NE(source, 0u);
    const float none[4] = {0, 0, 0, 0};
    b->ClearRenderTarget(source, none, 1.0f);
    b->SetRenderTarget(source);
    Draw(Triangle(-1, 0, 3, 0, -1, 4, 0.5f, kRed));      // upper half
    Draw(Triangle(-1, -4, 3, 0, -1, 0, 0.5f, kBlue));    // lower half
    EXPECT_EQ(gltest::ReadPixel(*b, source, 8, 2), kRed);
    b->SetRenderTarget(target);

    const GpuId clamp = b->CreateSampler(SamplerStateDesc(kSamplerPointLinearClamp));
    b->BindSampler(9, clamp);
    b->BindTexture(9, b->TargetColourTexture(source));
    for (bool flip : {true, false}) {
        const std::string ps = std::string(R"(
in vec2 vUV;
uniform sampler2D Texture9;
layout(location = 0) out vec4 Target;
void main() { Target = texture(Texture9, )") + (flip ? "vec2(vUV.x, 1.0 - vUV.y)" : "vUV") + R"(); }
)";
        std::string log;
        ASSERT_TRUE(gltest::UsePrograms(*b, kTextureVS, ps, log)) << log;
        Clear(kClear);
        Draw(FullScreen(0.5f, kWhite));
        EXPECT_EQ(Pixel(8, 2), flip ? kRed : kBlue) << (flip ? "flipped" : "unflipped");
        EXPECT_EQ(Pixel(8, 13), flip ? kBlue : kRed) << (flip ? "flipped" : "unflipped");
    }
    b->BindTexture(9, 0);
    b->DestroySampler(clamp);
    b->DestroyRenderTarget(source);
}

// Blend states over a known destination (alpha 0.25): source (1, 0, 0, 0.5).
TEST_F(GLConventions, BlendStates)
{
    struct Case {
        BlendState state;
        Rgba8 expected;
    };
    const Case cases[] = {
        {BlendState::Opaque, {255, 0, 0, 128}},
        {BlendState::AlphaBlend, {128, 0, 128, 192}},  // src*a + dst*(1-a); alpha src + dst
        {BlendState::Additive, {128, 0, 255, 192}},    // src*a + dst; alpha src + dst
    };
    for (const Case& c : cases) {
        b->ApplyBlend(BlendStateDesc(static_cast<int32_t>(c.state)));
        Clear({0, 0, 255, 64});
        Draw(FullScreen(0.5f, {255, 0, 0, 128}));
        EXPECT_TRUE(gltest::Near(Pixel(8, 8), c.expected))
            << "state " << static_cast<int>(c.state) << ": " << ::testing::PrintToString(Pixel(8, 8));
    }
}

// Depth-stencil states: a red surface first, then a green one; which colour and depth remain.
TEST_F(GLConventions, DepthStencilStates)
{
    struct Case {
        const char* what;
        DepthStencilState first;
        float firstZ;
        DepthStencilState second;
        float secondZ;
        Rgba8 colour;
        float depth;
    };
    const Case cases[] = {
        {"less rejects an equal depth", DepthStencilState::Default, 0.5f, DepthStencilState::Default, 0.5f, kRed, 0.5f},
        {"less-or-equal passes it and writes", DepthStencilState::Default, 0.5f, DepthStencilState::TestWrite, 0.5f,
         kGreen, 0.5f},
        {"test without write leaves the depth", DepthStencilState::TestNoWrite, 0.5f, DepthStencilState::Default, 0.7f,
         kGreen, 0.7f},
        {"test without write still tests", DepthStencilState::Default, 0.5f, DepthStencilState::TestNoWrite, 0.7f,
         kRed, 0.5f},
        {"no depth draws behind and writes nothing", DepthStencilState::Default, 0.5f, DepthStencilState::NoDepth,
         0.9f, kGreen, 0.5f},
    };
    for (const Case& c : cases) {
        Clear(kClear);
        b->ApplyDepthStencil(DepthStencilStateDesc(static_cast<int32_t>(c.first)));
        Draw(FullScreen(c.firstZ, kRed));
        b->ApplyDepthStencil(DepthStencilStateDesc(static_cast<int32_t>(c.second)));
        Draw(FullScreen(c.secondZ, kGreen));
        EXPECT_EQ(Pixel(8, 8), c.colour) << c.what;
        EXPECT_NEAR(Depth(8, 8), c.depth, 1e-6f) << c.what;
    }
}

// How matrices reach a program: the 16 floats read as a GLSL mat4 and applied as `v * M` give
// M p for a column-vector Matrix4x4 stored as is, v M for a row-vector camera matrix stored
// transposed, and the screen matrix's GUI mapping; also through the instance buffer.
TEST_F(GLConventions, MatrixReading)
{
    const GpuId floatTarget = b->CreateRenderTarget(4, 4, PixelFormat::RGBA32F, false);
    ASSERT_NE(floatTarget, 0u);
    b->SetRenderTarget(floatTarget);
    ViewportRect vp;
    vp.width = 4;
    vp.height = 4;
    b->SetViewport(vp);
    b->ApplyDepthStencil(DepthStencilDesc{false, false, CompareFunc::Always});

    const char* vs = R"(
layout(location = 0) in vec4 Position;
layout(std140) uniform CameraConstants {
    mat4 ViewProjection; mat4 Screen; mat4 ShadowViewProjection;
    vec4 CameraPosition; vec4 CameraUp; vec4 CameraRight;
};
uniform samplerBuffer InstanceData;
uniform int Source;
flat out vec4 vResult;
void main() {
    vec4 p = CameraPosition;
    if (Source == 0) vResult = p * ViewProjection;
    else if (Source == 1) vResult = p * Screen;
    else vResult = p * mat4(texelFetch(InstanceData, 0), texelFetch(InstanceData, 1),
                            texelFetch(InstanceData, 2), texelFetch(InstanceData, 3));
    gl_Position = TW_CLIP(Position);
}
)";
    const char* ps = R"(
flat in vec4 vResult;
layout(location = 0) out vec4 Target;
void main() { Target = vResult; }
)";
    // The probe chooses its source through a constant compiled in (GLSL has no uniform setter
    // in this layer); three programs, one per source.
    auto program = [&](int source) {
        std::string text = vs;
        text.replace(text.find("uniform int Source;"), 19, "const int Source = " + std::to_string(source) + ";");
        std::string log;
        EXPECT_TRUE(gltest::UsePrograms(*b, text, ps, log)) << log;
    };
    const GpuId cb = b->CreateUniformBuffer(sizeof(CameraConstants));
    const GpuId instances = b->CreateInstanceBuffer(64);
    ASSERT_NE(instances, 0u);
    auto run = [&](const CameraConstants& c, int source) {
        b->UpdateUniformBuffer(cb, &c, sizeof c);
        b->BindUniformBuffer(kCameraConstantsSlot, cb);
        program(source);
        Draw(FullScreen(0.5f, kWhite));
        return gltest::ReadPixelFloat(*b, floatTarget, 1, 1);
    };
    auto expectNear = [](const gltest::Rgba32F& got, const Vector4& want, const char* what) {
        EXPECT_NEAR(got[0], want.x, 1e-4f) << what;
        EXPECT_NEAR(got[1], want.y, 1e-4f) << what;
        EXPECT_NEAR(got[2], want.z, 1e-4f) << what;
        EXPECT_NEAR(got[3], want.w, 1e-4f) << what;
    };

    const Vector3 p{0.5f, -1.25f, 2.0f};
    Matrix4x4 world = Matrix4x4::Translation(3.0f, -2.0f, 7.0f) *
                      Matrix4x4::FromAxisAngle(Vector3{1.0f, 2.0f, 0.5f}.Normalized(), 0.7f) *
                      Matrix4x4::Scaling(2.0f, 1.0f, 0.5f);
    CameraConstants c;
    c.position = Vector4{p.x, p.y, p.z, 1.0f};

    // A column-vector matrix stored as is.
    c.viewProjection = world;
    const Vector3 wp = world.TransformPoint(p);
    expectNear(run(c, 0), Vector4{wp.x, wp.y, wp.z, 1.0f}, "world matrix in a constant buffer");

    // A row-vector camera matrix stored transposed.
    const Matrix4x4 view = LookToMatrix({1.0f, 2.0f, -5.0f}, Vector3{0.2f, -0.1f, 1.0f}.Normalized(), {0, 1, 0});
    const Matrix4x4 projection = PerspectiveFovMatrix(1.0f, 16.0f / 9.0f, 0.5f, 500.0f);
    Matrix4x4 vpRow;
    Matrix4x4::MultiplyPacked(vpRow, view, projection);
    c.viewProjection = vpRow.Transposed();
    Vector4 clip;
    float* out = &clip.x;
    for (int col = 0; col < 4; ++col)
        out[col] = p.x * vpRow(0, col) + p.y * vpRow(1, col) + p.z * vpRow(2, col) + vpRow(3, col);
    expectNear(run(c, 0), clip, "camera view x projection");

    // The screen matrix: GUI point (x, y) to (x / width - 1, y / height - 1, 0, 1).
    GraphicsDevice device;
    device.SetScreenSize(1280, 720);
    c.screen = device.Camera(CameraSlot::Main).screen;
    c.position = Vector4{320.0f, 1080.0f, 9.0f, 1.0f};
    expectNear(run(c, 1), Vector4{320.0f / 1280.0f - 1.0f, 1080.0f / 720.0f - 1.0f, 0.0f, 1.0f}, "screen matrix");

    // A world matrix written into the instance buffer row by row.
    b->UploadInstanceData(instances, world.m, sizeof world.m);
    b->BindInstanceBuffer(instances);
    c.position = Vector4{p.x, p.y, p.z, 1.0f};
    expectNear(run(c, 2), Vector4{wp.x, wp.y, wp.z, 1.0f}, "world matrix in the instance buffer");

    b->BindInstanceBuffer(0);
    b->DestroyBuffer(instances);
    b->DestroyBuffer(cb);
    b->SetRenderTarget(target);
    b->DestroyRenderTarget(floatTarget);
}

// Glyph textures hold alpha only and read as (0, 0, 0, a); uploads honour the row pitch.
TEST_F(GLConventions, AlphaTexturesWithRowPitch)
{
    // 3 x 2 texels in rows of 4 bytes.
    const uint8_t alpha[8] = {10, 20, 30, 99, 40, 50, 60, 99};
    TextureLevel level{3, 2, alpha, 4};
    const GpuId tex = b->CreateTexture2D(TextureDesc{3, 2, PixelFormat::A8, 1, false}, &level);
    ASSERT_NE(tex, 0u);
    const GpuId point = b->CreateSampler(SamplerStateDesc(kSamplerPointWrap));
    b->BindSampler(0, point);
    b->BindTexture(0, tex);
    const char* ps = R"(
in vec2 vUV;
uniform sampler2D Texture0;
layout(location = 0) out vec4 Target;
void main() { vec4 t = texture(Texture0, vUV); Target = vec4(t.a, t.r + t.g + t.b, 0.0, 1.0); }
)";
    std::string log;
    ASSERT_TRUE(gltest::UsePrograms(*b, kTextureVS, ps, log)) << log;
    Draw(FullScreen(0.5f, kWhite));
    EXPECT_TRUE(gltest::Near(Pixel(1, 1), {10, 0, 0, 255}));
    EXPECT_TRUE(gltest::Near(Pixel(14, 14), {60, 0, 0, 255}));
    b->BindTexture(0, 0);
    b->DestroyTexture(tex);
    b->DestroySampler(point);
}

// A program that does not compile reports the compiler's text and draws nothing.
TEST_F(GLConventions, CompileErrorsAreReported)
{
    std::string log;
    EXPECT_EQ(b->CreateShader(ShaderStage::Pixel, "void main() { this is not glsl; }", log), 0u);
    EXPECT_FALSE(log.empty());
}

}  // namespace
