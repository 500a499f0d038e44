// The skinning program on GL: the skinned fixture drawn through the BoneAnim set with the bone
// matrices an Animation3D computed lands where the bones moved it, with its outer faces in front.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/animation/Animation3D.h"
#include "engine/graphics/animation/Animation3DSystem.h"
#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/device/Shaders.h"
#include "graphics/models/ModelFixtures.h"
#include "tests/support/GraphicsOnGL.h"

namespace {

class SkinningOnGL : public gltest::GraphicsOnGLTest {
protected:
    void SetUp() override
    {
        GraphicsOnGLTest::SetUp();
        if (!Ready())
            return;
        ComponentTypeRegistry::RegisterAllProperties();
        SetSceneMgr(&m_scene);
        m_animations.Init();
        m_cache = std::make_unique<ModelCache>(modelfix::FixtureDir());
        m_model = m_cache->Acquire("skinned_tentacle.fbx");
        ASSERT_NE(m_model, nullptr);

        GameObject* owner = m_scene.CreateObject("Arm");
        auto child = [&](const char* name, GameObject* parent) {
            GameObject* o = m_scene.CreateObject(name);
            o->GetTransform()->SetParentObject(parent);
            return o;
        };
        GameObject* bone0 = child("Bone0", child("Armature", child("FBX_Bones", owner)));
        child("Bone2", child("Bone1", bone0));
        child("TentacleMesh", child("FBX_Meshes", owner));
        m_anim = static_cast<Animation3D*>(owner->AddComponent(HashName("Animation3D")));
        ASSERT_NE(m_anim, nullptr);
        m_anim->SetName("skinned_tentacle.fbx");
        m_animations.BindPending();
        ASSERT_EQ(m_anim->NodeBindings().size(), 1u);
    }
    void TearDown() override
    {
        m_scene.Clear();
        m_animations.Clear();
        m_transforms.Clear();
        m_cache.reset();
        SetSceneMgr(nullptr);
        GraphicsOnGLTest::TearDown();
    }

    // Draws the tentacle with the component's current matrices: moved down by 1.5 and back by 1,
    // seen by a camera looking along +Z that shows x -2..2 and y -2.5..2.5 and maps z 0..2 to
    // depth 0..1; back faces culled. The shadow pass uses the same matrix as the shadow camera
    // and draws depth only.
    void Draw(bool shadowPass = false)
    {
        const MeshPart& part = m_model->parts.at(0);
        const ShaderSet& set = m_mgr.resources->shaderSets[static_cast<size_t>(ShaderType::BoneAnim)];
        std::vector<uint8_t> vertices;
        int32_t stride = 0;
        const int32_t count = set.buildVertices(
            MeshVertexSource{part.positions, part.normals, part.tangents, part.uvs, part.boneIndices, part.boneWeights},
            vertices, stride);
        ASSERT_EQ(count, static_cast<int32_t>(part.positions.size()));
        const int32_t mesh = m_device->CreateMeshBuffers(vertices.data(), stride, count, part.indices.data(),
                                                         static_cast<int32_t>(part.indices.size()));
        ASSERT_GE(mesh, 0);

        const int variant = shadowPass ? kVertexVariantShadowCast : kVertexVariantForward;
        if (shadowPass) {
            m_device->ClearShadowMap();
            m_device->BeginShadowPass();
        } else {
            m_device->BeginMainPass();
        }
        Matrix4x4 vp = Matrix4x4::Identity();
        vp.m[0] = 0.5f;
        vp.m[5] = 0.4f;
        vp.m[10] = 0.5f;
        m_device->Camera(CameraSlot::Main).viewProjection = vp;
        m_device->Camera(CameraSlot::Main).shadowViewProjection = vp;
        m_device->UploadCameraConstants(CameraSlot::Main);
        m_device->SetRasterizerState(static_cast<int32_t>(RasterizerState::Default));
        m_device->SetMeshBuffer(mesh);
        const int32_t vs = set.vertex[variant].index;
        m_device->SetVertexShader(vs);
        m_device->SetPixelShader(shadowPass ? -1 : set.pixel[kPixelVariantForward].index);
        const Matrix4x4 world = Matrix4x4::Translation(0.0f, -1.5f, 1.0f);
        const NodeBinding& b = m_anim->NodeBindings()[0];
        DrawCommand command;
        command.world = &world;
        command.colour = Color{1, 1, 1, 1};
        command.boneCount = kAnimationBoneMatrices;
        command.bones = b.normalMatrices.get();
        command.bones2 = b.skinMatrices.get();
        std::vector<uint8_t> staging;
        int32_t counter = 0;
        set.writeInstance(command, staging, counter);
        m_device->UploadInstanceData(vs, staging.data(), static_cast<size_t>(counter * set.vertex[variant].instanceSize));
        m_device->DrawMeshInstanced(counter);
    }

    // Depth at a point of the tentacle's model space (before the draw's move), in the back buffer
    // or in the shadow map.
    float DepthAt(float x, float y, bool shadowMap = false)
    {
        const float cx = x * 0.5f, cy = (y - 1.5f) * 0.4f;
        const int w = shadowMap ? static_cast<int>(m_device->ShadowMapSize()) : kWidth;
        const int h = shadowMap ? w : kHeight;
        const int px = static_cast<int>((cx + 1.0f) * 0.5f * static_cast<float>(w));
        const int py = static_cast<int>((1.0f - cy) * 0.5f * static_cast<float>(h));
        return gltest::ReadDepthAt(*m_device->Backend(), shadowMap ? m_device->ShadowMapTarget() : m_device->BackBuffer(),
                                   px, py);
    }

    SceneMgr m_scene;
    TransformSystem m_transforms;
    Animation3DSystem m_animations;
    Animation3DDatabase m_db;
    std::unique_ptr<ModelCache> m_cache;
    Model* m_model = nullptr;
    Animation3D* m_anim = nullptr;
};

}  // namespace

TEST_F(SkinningOnGL, TheBentTentacleCoversWhereItsBonesTookIt)
{
    // Rest pose: upright, the near face (z -0.25, depth 0.375) in front.
    Draw();
    EXPECT_NEAR(DepthAt(0.0f, 2.8f), 0.375f, 0.01f) << "the tip stands upright";
    EXPECT_NEAR(DepthAt(0.0f, 0.5f), 0.375f, 0.01f);
    EXPECT_GT(DepthAt(-1.2f, 2.4f), 0.99f) << "nothing to the left yet";

    // Frame 10: Bone1 turned by 25 degrees about z and Bone2 by 35 more: the tip's centre moves
    // to Bone2's pivot (-sin 25, 1 + cos 25) plus the unit above it turned by 60 degrees.
    m_anim->SetAnimationFrame(10);
    Draw();
    const float a = 25.0f * 0.017453292f, b = 60.0f * 0.017453292f;
    const float tipX = -std::sin(a) - 0.9f * std::sin(b), tipY = 1.0f + std::cos(a) + 0.9f * std::cos(b);
    EXPECT_NEAR(DepthAt(tipX, tipY), 0.375f, 0.03f) << "the bent tip";
    EXPECT_GT(DepthAt(0.0f, 2.8f), 0.99f) << "the upright tip is gone";
    EXPECT_NEAR(DepthAt(0.0f, 0.5f), 0.375f, 0.01f) << "the base stays";

    // The shadow casting program bends it the same way.
    Draw(true);
    EXPECT_NEAR(DepthAt(tipX, tipY, true), 0.375f, 0.03f) << "the bent tip in the shadow map";
    EXPECT_GT(DepthAt(0.0f, 2.8f, true), 0.99f) << "no upright tip in the shadow map";
    EXPECT_NEAR(DepthAt(0.0f, 0.5f, true), 0.375f, 0.01f) << "the base in the shadow map";
}
