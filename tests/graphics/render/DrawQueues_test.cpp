// Draw queues against a recording backend: batching by key and state, batch limits, binding only
// what changed, filing by shadow mode, the receiver and caster walks, skipped out-of-range
// indices, the lights upload with its shadow camera, and the fixed-quad and water draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/device/Shaders.h"
#include "tests/graphics/RenderTestSupport.h"

namespace {

using rendertest::RecordedScene;
using Calls = std::vector<std::string>;

// Checks the draw queues by comparing backend calls as text. The drawing tests submit meshes to a
// pass, empty the log with log.Take(), run one walk and compare the calls of one kind through
// log.Only(). Emptying first matters, because setup work also reaches the recorder. Queues,
// texture table, lights and scratch bytes live in the shared graphics manager, so tests that
// submit in rounds call ResetDrawQueues between them. Other tests read the queues, the frame
// constants or the scratch buffer directly, where the log shows only sizes or nothing.
class DrawQueues : public RecordedScene {
protected:
    void SetUp() override
    {
        RecordedScene::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the code below would run on a half-built scene.
        if (HasFatalFailure())
            return;
        model = MakeModel("Queue.obj", {"A", "B"});
    }

    // A texture table entry with a device view of the given backend id; its texture id.
    int32_t AddTexture(const std::string& name, GpuId gpu)
    {
        TextureEntry e;
        e.name = name;
        // The view slot and the texture id are different numbers: the slot belongs to the device,
        // the id is the entry's position in the texture table. Materials carry the id, while the
        // packed draw state carries the slot.
        e.viewSlot = gfx().device->AddTextureView(gpu);
        e.count = 1;
        gfx().resources->textures.push_back(e);
        return static_cast<int32_t>(gfx().resources->textures.size() - 1);
    }

    Material MaterialOf(int32_t shaderType, int32_t texture1 = -1, int32_t blend = 0)
    {
        Material m;
        m.shaderType = shaderType;
        m.texture1 = texture1;
        // -1 means no second texture, which is why the batching test expects slot 1 to be unbound.
        m.texture2 = -1;
        m.blendState = blend;
        return m;
    }

    // Goes from shader type to set, from the variant's index to the device entry, and from there
    // to the backend id that the log prints. A missing set or entry gives 0.
    GpuId VertexShaderOf(int32_t shaderType, int variant)
    {
        const ShaderSet* set = FindShaderSet(gfx().resources->shaderSets, shaderType);
        const VertexShaderEntry* e = set ? gfx().device->GetVertexShader(set->vertex[variant].index) : nullptr;
        return e ? e->shader : 0;
    }
    GpuId PixelShaderOf(int32_t shaderType, int variant)
    {
        const ShaderSet* set = FindShaderSet(gfx().resources->shaderSets, shaderType);
        const PixelShaderEntry* e = set ? gfx().device->GetPixelShader(set->pixel[variant].index) : nullptr;
        return e ? e->shader : 0;
    }

    // These accessors return references to the live queues, so a check made after a submit or a
    // reset sees the current contents.
    std::vector<DrawCommand>& Normal(int pass) { return gfx().resources->normalQueues[pass]; }
    std::vector<DrawCommand>& Casters(int pass) { return gfx().resources->casterQueues[pass]; }
    std::vector<DrawCommand>& Receivers(int pass) { return gfx().resources->receiverQueues[pass]; }

    MeshHandle model;
    // SubmitMesh takes the address of this matrix. As a fixture member it stays alive through the
    // later draw calls of the test.
    Matrix4x4 world;
};

TEST_F(DrawQueues, ConsecutiveEqualCommandsShareInstancedDrawsOfAtMost512)
{
    const MeshHandle a = Part(model, "A", 0);
    ASSERT_TRUE(a.IsValid());
    // The 600 commands are identical, so only the batch limit can split them: 512 in the first
    // draw and 600 - 512 = 88 in the second.
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(SubmitMesh(gfx(), &world, a, MaterialOf(0), kPassOpaque));
    log.Take();
    DrawQueue(gfx(), kPassOpaque);
    EXPECT_EQ(log.Only("draw"), (Calls{"draw 3 x512", "draw 3 x88"}));
    EXPECT_EQ(log.Only("instances"), (Calls{"instances " + std::to_string(512 * kColourInstanceBytes),
                                            "instances " + std::to_string(88 * kColourInstanceBytes)}));
    // The instance counter must be back at zero after the last batch, or the next walk would start
    // with leftover instances.
    EXPECT_EQ(gfx().instanceCount, 0);

    // Drawing does not empty the queue; the reset does.
    EXPECT_EQ(Normal(kPassOpaque).size(), 600u);
    ResetDrawQueues(gfx());
    EXPECT_TRUE(Normal(kPassOpaque).empty());
}

TEST_F(DrawQueues, ABatchEndsWhereTheKeyOrStateChangesAndOnlyChangesAreBound)
{
    const MeshHandle a = Part(model, "A", 3);
    const MeshHandle b = Part(model, "B", 3);
    const int32_t red = AddTexture("red.png", 501);
    const int32_t blue = AddTexture("blue.png", 502);

    // Each command from the third on differs from the one before in a single property, so the
    // expected batches are 2, 1, 1, 1 and 1 instances.
    SubmitMesh(gfx(), &world, a, MaterialOf(3, red), kPassOpaque);
    SubmitMesh(gfx(), &world, a, MaterialOf(3, red), kPassOpaque);
    SubmitMesh(gfx(), &world, b, MaterialOf(3, red), kPassOpaque);     // another mesh
    SubmitMesh(gfx(), &world, b, MaterialOf(3, red, 1), kPassOpaque);  // another blend state
    SubmitMesh(gfx(), &world, b, MaterialOf(3, blue, 1), kPassOpaque); // another texture
    SubmitMesh(gfx(), &world, a, MaterialOf(3, blue, 1), kPassOpaque); // back to the first mesh
    log.Take();
    DrawQueue(gfx(), kPassOpaque);

    EXPECT_EQ(log.Only("draw"), (Calls{"draw 3 x2", "draw 3 x1", "draw 3 x1", "draw 3 x1", "draw 3 x1"}));
    // The texture goes to slot 0 once per change; slot 1 (no texture) is unbound once.
    EXPECT_EQ(log.Only("tex 0"), (Calls{"tex 0 501", "tex 0 502"}));
    EXPECT_EQ(log.Only("tex 1"), (Calls{"tex 1 0"}));
    // The mesh order is a, b, a. Returning to a needs a new binding, since only the previous mesh
    // is compared and commands are not sorted.
    EXPECT_EQ(log.Only("mesh").size(), 3u);
    // Blend goes from 0 to 1 once, and the starting value 0 causes no call of its own.
    EXPECT_EQ(log.Only("blend").size(), 1u);
    EXPECT_EQ(log.Only("vs").size(), 1u) << "one shader type: its program is set once";
}

TEST_F(DrawQueues, WritersThatTakeOneInstanceGiveOneDrawEach)
{
    const MeshHandle skinned = Part(model, "A", static_cast<int32_t>(ShaderType::BoneAnim));
    ASSERT_TRUE(skinned.IsValid());
    // Two equal commands would share one draw with the shader types used above; here the instance
    // writer takes one command at a time, so they stay separate.
    SubmitMesh(gfx(), &world, skinned, MaterialOf(8), kPassOpaque);
    SubmitMesh(gfx(), &world, skinned, MaterialOf(8), kPassOpaque);
    log.Take();
    DrawQueue(gfx(), kPassOpaque);
    EXPECT_EQ(log.Only("draw"), (Calls{"draw 3 x1", "draw 3 x1"}));
}

TEST_F(DrawQueues, CommandsAreFiledByShadowModeOnlyWhileShadowsAreOn)
{
    const MeshHandle a = Part(model, "A", 3);
    struct Case {
        uint32_t mode;
        size_t normal, casters, receivers;
    };
    // Columns are mode, normal, casters, receivers. Mode 1 casts and is still drawn normally, mode
    // 2 is drawn from the receiver queue instead of the normal one, and mode 3 goes to casters and
    // receivers. Mode 7 is no known mode and falls back to normal.
    const Case withShadows[] = {{0, 1, 0, 0}, {1, 1, 1, 0}, {2, 0, 0, 1}, {3, 0, 1, 1}, {7, 1, 0, 0}};
    for (const Case& c : withShadows) {
        ResetDrawQueues(gfx());
        gfx().shadowsOn = 1;
        Material m = MaterialOf(3);
        m.shadowMode = c.mode;
        SubmitMesh(gfx(), &world, a, m, kPassDoubleSided);
        EXPECT_EQ(Normal(1).size(), c.normal) << "mode " << c.mode;
        EXPECT_EQ(Casters(1).size(), c.casters) << "mode " << c.mode;
        EXPECT_EQ(Receivers(1).size(), c.receivers) << "mode " << c.mode;

        // The same material is submitted again with shadows off, so mode 3, for example, moves
        // from the caster and receiver queues to a single normal entry.
        ResetDrawQueues(gfx());
        gfx().shadowsOn = 0;
        SubmitMesh(gfx(), &world, a, m, kPassDoubleSided);
        EXPECT_EQ(Normal(1).size(), 1u) << "mode " << c.mode << " without shadows";
        EXPECT_TRUE(Casters(1).empty() && Receivers(1).empty());
    }
    EXPECT_FALSE(SubmitMesh(gfx(), &world, a, MaterialOf(3), 4)) << "there are four passes";
    EXPECT_FALSE(SubmitMesh(gfx(), &world, MeshHandle{model.row, -1}, MaterialOf(3), 0)) << "no part";
}

TEST_F(DrawQueues, ReceiversAndCastersDrawWithTheirOwnPrograms)
{
    const MeshHandle a = Part(model, "A", 3);
    gfx().shadowsOn = 1;
    Material receive = MaterialOf(3);
    receive.shadowMode = kShadowModeReceives;
    Material cast = MaterialOf(3);
    cast.shadowMode = kShadowModeCasts;
    SubmitMesh(gfx(), &world, a, cast, kPassOpaque);     // normal and caster queues
    SubmitMesh(gfx(), &world, a, receive, kPassOpaque);  // receiver queue
    log.Take();

    DrawQueue(gfx(), kPassOpaque);
    const std::string forwardVs = "vs " + std::to_string(VertexShaderOf(3, kVertexVariantForward));
    const std::string receiveVs = "vs " + std::to_string(VertexShaderOf(3, kVertexVariantShadowReceive));
    const std::string forwardPs = "ps " + std::to_string(PixelShaderOf(3, kPixelVariantForward));
    const std::string shadowPs = "ps " + std::to_string(PixelShaderOf(3, kPixelVariantShadow));
    // The order matters here: the normal queue is walked before the receiver queue, each with its
    // own vertex and pixel program.
    EXPECT_EQ(log.Only("vs"), (Calls{forwardVs, receiveVs}));
    EXPECT_EQ(log.Only("ps"), (Calls{forwardPs, shadowPs}));
    EXPECT_EQ(log.Only("draw").size(), 2u);

    log.Take();
    // Nothing is submitted again: the caster entry was filed by the first submit and is still
    // queued, as DrawQueue does not consume it.
    DrawShadowQueue(gfx(), kPassOpaque);
    const std::string castVs = "vs " + std::to_string(VertexShaderOf(3, kVertexVariantShadowCast));
    EXPECT_EQ(log.Only("vs"), Calls{castVs});
    EXPECT_EQ(log.Only("draw"), Calls{"draw 3 x1"});
    EXPECT_TRUE(log.Only("tex 0").empty() && log.Only("blend").empty()) << "casters bind no material state";
    EXPECT_EQ(log.Only("target").size(), 1u) << "the shadow pass begins";

    log.Take();
    DrawShadowQueue(gfx(), kPassDoubleSided);
    EXPECT_EQ(log.Take(), Calls{}) << "an empty caster queue does not even begin the pass";
}

TEST_F(DrawQueues, MissingTexturesBindNothingAndOversizedIndicesAreSkippedOnce)
{
    const MeshHandle a = Part(model, "A", 3);
    // -1 is no texture and 9999 lies past the end of the table. Both submits must succeed, with
    // the view slot stored as -1.
    const int32_t ids[] = {-1, 9999};
    for (int32_t id : ids) {
        ResetDrawQueues(gfx());
        ASSERT_TRUE(SubmitMesh(gfx(), &world, a, MaterialOf(3, id), kPassOpaque));
        EXPECT_EQ(DrawStateViewSlot1(Normal(0)[0].state), -1);
        // Puts something in slot 0 first. Only changes are recorded, so the unbinding call would
        // not show if the slot were already empty.
        gfx().device->BindTexture(kSlotMaterial0, 777);
        log.Take();
        DrawQueue(gfx(), kPassOpaque);
        EXPECT_EQ(log.Only("tex 0"), Calls{"tex 0 0"}) << "texture id " << id;
    }

    // A mesh buffer index beyond the key's 12 bits.
    GraphicsDevice& device = *gfx().device;
    const float vertices[4] = {0, 0, 0, 1};
    const uint32_t index = 0;
    // Uses up mesh buffer indices until the next model's buffer lies beyond what a key can hold.
    // The assertion inside the loop ends the test if a creation fails, so it cannot spin forever.
    while (device.MeshBufferCount() < kDrawFieldNone + 2)
        ASSERT_GE(device.CreateMeshBuffers(vertices, 16, 1, &index, 1), 0);
    const MeshHandle far = MakeModel("Far.obj", {"F"});
    const MeshHandle f = Part(far, "F", 0);
    ASSERT_TRUE(f.IsValid());
    ASSERT_GT(rows().GetPart(f)->bufferIndex, static_cast<int32_t>(kDrawFieldNone));
    ResetDrawQueues(gfx());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SubmitMesh(gfx(), &world, f, MaterialOf(0), kPassOpaque));
    EXPECT_FALSE(SubmitMesh(gfx(), &world, f, MaterialOf(0), kPassOpaque));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Normal(0).empty());
    // Both submits are refused but only one line is printed, so a mesh submitted every frame does
    // not flood the error output.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(DrawQueues, KeysPackAndReadBack)
{
    const uint32_t key = PackDrawKey(7, 300);
    EXPECT_EQ(DrawKeyShaderType(key), 7);
    EXPECT_EQ(DrawKeyMeshBuffer(key), 300);
    const uint32_t state = PackDrawState(12, -1, 2);
    EXPECT_EQ(DrawStateViewSlot1(state), 12);
    EXPECT_EQ(DrawStateViewSlot2(state), -1);
    EXPECT_EQ(DrawStateBlend(state), 2);
    // A six-bit -1 is stored as 63, all bits set. Without sign extension it would read back as 63
    // instead of -1.
    EXPECT_EQ(DrawStateBlend(PackDrawState(0, 0, -1)), -1) << "six bits read back sign-extended";
    EXPECT_EQ(DrawDepthStencil(PackDrawDepth(3)), 3);
}

TEST_F(DrawQueues, LightsUploadWithTheShadowLightFirstAndTheShadowCameraOnTheFocus)
{
    GraphicsMgr& g = gfx();
    const Vector3 down{0.0f, 1.0f, 0.0f};  // toward the light: the light is above
    AddDirectionalLight(g, Vector3{1, 0, 0}, Color{1, 0, 0, 1}, 1.0f);
    AddDirectionalLight(g, Vector3{0, 0, 1}, Color{0, 1, 0, 1}, 1.0f);
    AddShadowDirectionalLight(g, down, Vector3{0, 0, 1}, Color{0, 0, 1, 1}, 0.5f);
    // Ten point lights and six spots exceed the limits of eight and four. Each point light's x is
    // its number, so x = 7 in the last entry shows that the first eight were kept in order.
    for (int i = 0; i < 10; ++i)
        AddPointLight(g, Vector3{static_cast<float>(i), 0, 0}, Color{1, 1, 1, 1}, 5.0f, 1.0f);
    for (int i = 0; i < 6; ++i)
        AddSpotLight(g, Vector3{}, Vector3{0, -1, 0}, Color{1, 1, 1, 1}, 5.0f, 1.0f, 0.0f);
    // Focus and distance must be set before UploadLights, which builds the shadow camera from
    // them.
    g.shadowFocus = Vector3{10.0f, 0.0f, 5.0f};
    g.shadowDistance = 100.0f;
    UploadLights(g);

    const FrameConstants& f = g.device->frame;
    EXPECT_EQ(f.directionalCount, 2);
    EXPECT_EQ(f.directional[0].direction, down) << "the shadow light goes first";
    EXPECT_FLOAT_EQ(f.directional[0].intensity, 0.5f);
    // The shadow light was added third. It takes entry 0, the light along (1, 0, 0) that stood
    // there falls past the limit of two, and (0, 0, 1) keeps entry 1.
    EXPECT_EQ(f.directional[1].direction, (Vector3{0, 0, 1})) << "the first plain light takes its place";
    EXPECT_EQ(f.pointCount, 8);
    EXPECT_EQ(f.point[7].position.x, 7.0f);
    EXPECT_EQ(f.spotCount, 4);
    // A cone angle of 0 is stored as its cosine, 1.
    EXPECT_FLOAT_EQ(f.spot[0].cosCone, 1.0f);
    EXPECT_EQ(f.shadowsOn, 1u);
    EXPECT_TRUE(g.resources->directionalLights.empty() && g.resources->pointLights.empty() &&
                g.resources->spotLights.empty());

    // The shadow camera looks down on the focus from half the shadow distance above it: the
    // focus is at the centre of the map, halfway through its depth range.
    const Matrix4x4& vp = g.device->Camera(CameraSlot::Main).shadowViewProjection;
    const Vector4 clip = vp.Transform(Vector4{10.0f, 0.0f, 5.0f, 1.0f});
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
    // Depth is linear between the near plane and the shadow distance. The camera stands 50 from
    // the focus, so a near plane of 0.1 would give 49.9 / 99.9, just under one half.
    EXPECT_NEAR(clip.z / clip.w, (50.0f - kShadowNear) / (100.0f - kShadowNear), 1e-5f);
    // This point is 40 above the focus, thus only 10 from the shadow camera, and must get a
    // smaller depth.
    const Vector4 above = vp.Transform(Vector4{10.0f, 40.0f, 5.0f, 1.0f});
    EXPECT_LT(above.z / above.w, clip.z / clip.w) << "nearer the light is nearer the shadow camera";
}

TEST_F(DrawQueues, GUIQuadsAndSystemImagesWriteOneInstanceEach)
{
    GraphicsMgr& g = gfx();
    g.BeginGUIPass();
    Matrix4x4 m = Matrix4x4::Translation(1.0f, 2.0f, 3.0f);
    log.Take();
    DrawGUIQuad(g, m, Vector2{0.25f, 0.5f}, Vector2{0.75f, 1.0f}, Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(log.Only("quad"), Calls{"quad 4 x1"});
    EXPECT_EQ(log.Only("instances"), Calls{"instances 96"});
    // The 96 bytes are 24 floats: colour in 0 to 3, matrix in 4 to 19, the two texture corners in
    // 20 to 23. The scratch buffer still holds them after the draw.
    float values[24];
    std::memcpy(values, g.scratch.data(), sizeof values);
    EXPECT_FLOAT_EQ(values[0], 0.1f);
    EXPECT_FLOAT_EQ(values[3], 0.4f);
    EXPECT_FLOAT_EQ(values[4 + 3], 1.0f) << "the matrix as given, translation in float 3";
    EXPECT_FLOAT_EQ(values[20], 0.25f);
    EXPECT_FLOAT_EQ(values[23], 1.0f);

    log.Take();
    DrawSystemImage(g, m, Color{1, 1, 1, 1}, 1);
    const GpuId reflection = g.device->Backend()->TargetColourTexture(g.device->ReflectionTarget());
    EXPECT_EQ(log.Only("tex 0"), Calls{"tex 0 " + std::to_string(reflection)});
    std::memcpy(values, g.scratch.data(), sizeof values);
    // The v coordinates run from 1 at the first corner to 0 at the second.
    EXPECT_FLOAT_EQ(values[21], 1.0f) << "a target is sampled upside down to show it upright";
    EXPECT_FLOAT_EQ(values[23], 0.0f);

    log.Take();
    DrawSystemImage(g, m, Color{1, 1, 1, 1}, 7);
    // An image number with no texture behind it leaves the bindings untouched, but the quad is
    // still drawn.
    EXPECT_TRUE(log.Only("tex").empty());
    EXPECT_EQ(log.Only("quad").size(), 1u);
}

TEST_F(DrawQueues, TheWaterPlaneDrawsOnceWithItsTexturesAndExtraValues)
{
    GraphicsMgr& g = gfx();
    // The plane's mesh must exist before DrawWaterSurface can draw it.
    rows().CreateWaterPlane(g.waterPlane);
    ASSERT_TRUE(g.waterPlane.IsValid());
    const int32_t a = AddTexture("water.png", 601);
    const int32_t b = AddTexture("foam.png", 602);
    const Matrix4x4 water = Matrix4x4::Scaling(100.0f, 1.0f, 100.0f);
    log.Take();
    DrawWaterSurface(g, water, a, b, Vector2{0.5f, 0.25f}, 3.0f, 4.0f);
    EXPECT_EQ(log.Only("draw"), Calls{"draw 98304 x1"});
    EXPECT_EQ(log.Only("tex 0"), Calls{"tex 0 601"});
    // The second texture goes to slot 8, not to slot 1 as with ordinary materials.
    EXPECT_EQ(log.Only("tex 8"), Calls{"tex 8 602"});
    EXPECT_EQ(log.Only("tex 9").size(), 1u);
    EXPECT_EQ(log.Only("tex 10").size(), 1u);
    float extra[2];
    // The last two arguments, 3 and 4, lie side by side from offset 72, so changing the instance
    // layout before them breaks this check.
    std::memcpy(extra, g.scratch.data() + 72, sizeof extra);
    EXPECT_FLOAT_EQ(extra[0], 3.0f);
    EXPECT_FLOAT_EQ(extra[1], 4.0f);

    BindWaterLayerTextures(g, a, -1);
    // The count is 2 even with -1 as the second id, so it is not a count of valid textures.
    EXPECT_EQ(g.device->waterPixel.layerCount, 2);
}

}  // namespace
