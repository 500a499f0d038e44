// The lit programs on GL: which way a directional light's stored direction points, and the
// shadow-map test of the receiving programs agreeing with the shadow camera.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/Shaders.h"
#include "tests/support/GraphicsOnGL.h"

namespace {

class LightingOnGL : public gltest::GraphicsOnGLTest {
protected:
    void SetUp() override
    {
        GraphicsOnGLTest::SetUp();
        if (!Ready())
            return;
        m_device->frame.ambient = Color{0, 0, 0, 1};
    }

    // A white quad from (x0, -1) to (x1, 1) at world depth z facing -Z (towards a camera that
    // looks along +Z), drawn with one vertex and pixel variant of a colour set.
    void DrawQuad(ShaderType type, int vertexVariant, int pixelVariant, float x0, float x1, float z)
    {
        const std::vector<Vector3> positions = {{x0, 1, z}, {x1, 1, z}, {x0, -1, z}, {x1, -1, z}};
        const std::vector<Vector3> normals(4, Vector3{0, 0, -1});
        const std::vector<uint32_t> indices = {0, 1, 2, 2, 1, 3};
        const ShaderSet& set = m_mgr.resources->shaderSets[static_cast<size_t>(type)];
        std::vector<uint8_t> vertices;
        int32_t stride = 0;
        const int32_t count = set.buildVertices(MeshVertexSource{positions, normals, {}, {}, {}, {}}, vertices, stride);
        ASSERT_EQ(count, 4);
        const int32_t mesh = m_device->CreateMeshBuffers(vertices.data(), stride, count, indices.data(), 6);
        ASSERT_GE(mesh, 0);
        m_device->SetRasterizerState(static_cast<int32_t>(RasterizerState::SolidNoCull));
        m_device->SetMeshBuffer(mesh);
        const int32_t vs = set.vertex[vertexVariant].index;
        m_device->SetVertexShader(vs);
        m_device->SetPixelShader(pixelVariant < 0 ? -1 : set.pixel[pixelVariant].index);
        const Matrix4x4 world;
        DrawCommand command;
        command.world = &world;
        command.colour = Color{1, 1, 1, 1};
        std::vector<uint8_t> staging;
        int32_t counter = 0;
        set.writeInstance(command, staging, counter);
        m_device->UploadInstanceData(vs, staging.data(), static_cast<size_t>(counter * set.vertex[vertexVariant].instanceSize));
        m_device->DrawMeshInstanced(counter);
    }

    void SetDirectionalLight(const Vector3& direction)
    {
        m_device->frame.directional[0].direction = direction;
        m_device->frame.directional[0].colour = Vector3{1, 1, 1};
        m_device->frame.directional[0].intensity = 1.0f;
        m_device->frame.directionalCount = 1;
    }

    // The main camera maps world z 0..2 to clip depth 0..1 and keeps x and y.
    void UseMainCamera()
    {
        Matrix4x4& vp = m_device->Camera(CameraSlot::Main).viewProjection;
        vp = Matrix4x4::Identity();
        vp.m[10] = 0.5f;
        m_device->UploadCameraConstants(CameraSlot::Main);
    }

    int Red(int x, int y) { return gltest::ReadPixel(*m_device->Backend(), m_device->BackBuffer(), x, y)[0]; }
};

}  // namespace

// A directional light's direction points from the scene to the light: a face turned towards
// +direction is lit, one turned away is dark.
TEST_F(LightingOnGL, DirectionalLightLightsTheFacesTurnedTowardsItsDirection)
{
    struct Case {
        Vector3 direction;
        int expectedRed;
    };
    const Case cases[] = {{{0, 0, -1}, 255}, {{0, 0, 1}, 0}, {{0, 0, -2}, 255}, {{1, 0, -1}, 180}};
    for (const Case& c : cases) {
        SetDirectionalLight(c.direction);
        m_device->UploadFrameConstants();
        m_device->BeginMainPass();
        UseMainCamera();
        DrawQuad(ShaderType::ColorDiffuse, kVertexVariantForward, kPixelVariantForward, -1, 1, 0.5f);
        EXPECT_NEAR(Red(kWidth / 2, kHeight / 2), c.expectedRed, 2)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

// A caster between the shadow light and a receiver darkens the receiver behind it only.
TEST_F(LightingOnGL, ReceiversAreDarkWhereTheShadowMapHidesThem)
{
    // The light is towards -Z: the shadow camera sits on that side and looks along +Z.
    const Vector3 towardsLight{0, 0, -1};
    SetDirectionalLight(towardsLight);
    m_device->SetShadowCamera(Vector3{0, 0, -5}, towardsLight, Vector3{0, 1, 0}, 0.1f, 20.0f, 4.0f, 4.0f);
    m_device->UploadFrameConstants();

    // The caster covers x -1..0 at z 0.
    m_device->ClearShadowMap();
    m_device->BeginShadowPass();
    DrawQuad(ShaderType::ColorDiffuse, kVertexVariantShadowCast, -1, -1, 0, 0.0f);

    // The receiver covers the screen at z 1.
    m_device->BeginMainPass();
    UseMainCamera();
    m_device->BindShadowMap();
    DrawQuad(ShaderType::ColorDiffuse, kVertexVariantShadowReceive, kPixelVariantShadow, -1, 1, 1.0f);
    EXPECT_LE(Red(kWidth / 4, kHeight / 2), 2) << "behind the caster";
    EXPECT_GE(Red(kWidth * 3 / 4, kHeight / 2), 253) << "beside the caster";
    EXPECT_LE(Red(kWidth / 8, kHeight / 4), 2) << "behind the caster";
}
