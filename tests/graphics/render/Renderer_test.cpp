// Renderers and the render system against a recording backend: published properties and mesh
// binding, index reuse, submission by render style, the transparent order, the draw steps' states
// and the overlay pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/SceneReader.h"
#include "engine/graphics/render/RenderSettings.h"
#include "engine/graphics/render/OverlayPass.h"
#include "engine/graphics/device/PipelineStates.h"
#include "tests/support/EngineOnScreen.h"
#include "tests/graphics/RenderTestSupport.h"

namespace {

using rendertest::RecordedScene;
using Calls = std::vector<std::string>;

// Compares the text, not the pointers, and takes the first match. The -1 for an unknown name is a
// result in its own right: one test uses it to prove that a property is not published.
int PropertyIndex(const Serializable& s, const char* name)
{
    for (int i = 0; i < s.PropertyCount(); ++i)
        if (std::string(s.PropertyName(i)) == name)
            return i;
    return -1;
}

// Sets a property the way text input does, by name through the component's Serializable. The
// ASSERT checks leave only this helper, so after a failed lookup the calling test carries on with
// the failure already recorded.
void Read(Component& c, const char* name, const std::string& text)
{
    Serializable* s = nullptr;
    c.GetSerializable(s);
    ASSERT_NE(s, nullptr);
    const int i = PropertyIndex(*s, name);
    ASSERT_GE(i, 0) << name;
    std::stringstream scratch;
    s->ReadProperty(i, text, scratch);
}

// Counterpart of Read. ASSERT macros need a void function, so a failed lookup is reported through
// the return value instead: the marker text cannot be mistaken for an empty string, which is a
// valid result for a texture property.
std::string Write(Component& c, const char* name)
{
    Serializable* s = nullptr;
    c.GetSerializable(s);
    // A component that gave no Serializable takes the same path as an unknown name, so the null
    // pointer is never followed.
    const int i = s ? PropertyIndex(*s, name) : -1;
    if (i < 0)
        return "<no property>";
    std::stringstream scratch;
    std::string out;
    s->WriteProperty(i, out, scratch);
    return out;
}

class RenderSystemTest : public RecordedScene {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function only. Without the check
        // below, the model would be made on a half-built fixture.
        RecordedScene::SetUp();
        if (HasFatalFailure())
            return;
        model = MakeModel("Shapes.obj", {"Box", "Ball"});
    }
    // Gives the live queue for a pass, not a copy, so a reference held by a test sees later
    // submissions and resets.
    std::vector<DrawCommand>& Normal(int pass) { return gfx().resources->normalQueues[pass]; }

    MeshHandle model;
};

TEST_F(RenderSystemTest, PublishesItsPropertiesUnderItsTypeName)
{
    Renderer* r = AddRenderer("r", {}, MeshHandle{}, 0);
    EXPECT_STREQ(r->TypeName(), "Renderer");
    const char* names[] = {"Active",     "ShaderType", "MeshPath",    "MeshName",       "Texture1",
                           "Texture2",   "BlendState", "RenderStyle", "Color",          "UV1",
                           "CastShadows", "ReceiveShadows", "DepthStencilState", "WaterReflect"};
    for (const char* n : names)
        EXPECT_GE(PropertyIndex(*r, n), 0) << n;
    // Guards the other direction: a name outside the list must not be found.
    EXPECT_EQ(PropertyIndex(*r, "Pausable"), -1);
    EXPECT_EQ(r->m_material.colour, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(r->m_material.waterReflect);
}

TEST_F(RenderSystemTest, ShaderTypeTextOutsideTheSetsReadsAsZero)
{
    Renderer* r = AddRenderer("r", {}, MeshHandle{}, 0);
    struct Case {
        const char* text;
        int32_t stored;
    };
    // 13 is the highest value kept and 14 the first refused. Since "14" is read while 13 is
    // stored, the expected 0 shows that refused text overwrites the old value instead of leaving
    // it. The closing "4" shows that a valid value is still taken after refusals.
    const Case cases[] = {{"5", 5}, {"13", 13}, {"14", 0}, {"-1", 0}, {"4", 4}};
    for (const Case& c : cases) {
        Read(*r, "ShaderType", c.text);
        EXPECT_EQ(r->m_material.shaderType, c.stored) << c.text;
    }
}

TEST_F(RenderSystemTest, MeshPathAndNameBindAPartBuiltForTheShaderType)
{
    Renderer* r = AddRenderer("r", {}, MeshHandle{}, 0);
    // The order matters for what is checked: the shader type picks the format the part is built
    // in, the path picks the model, and only then can the name find a part in it.
    Read(*r, "ShaderType", "3");
    Read(*r, "MeshPath", "Shapes.obj");
    EXPECT_EQ(r->m_mesh.row, model.row);
    // A path alone leaves the handle half bound: the row is known but no part is chosen yet.
    EXPECT_EQ(r->m_mesh.part, -1);
    Read(*r, "MeshName", "Box");
    ASSERT_TRUE(r->m_mesh.IsValid());
    // Kept for comparison after the renderer has moved on to another part.
    const MeshHandle box = r->m_mesh;
    EXPECT_EQ(rows().GetPart(box)->format, 3);
    EXPECT_EQ(Write(*r, "MeshPath"), "Shapes.obj");
    EXPECT_EQ(Write(*r, "MeshName"), "Box");

    // The same name keeps the part and its holders.
    const int32_t holders = rows().GetPart(box)->count;
    Read(*r, "MeshName", "Box");
    EXPECT_EQ(r->m_mesh, box);
    EXPECT_EQ(rows().GetPart(box)->count, holders);

    // Another shader type takes the part built for it and lets the old one go.
    Read(*r, "ShaderType", "0");
    // Only the shader type is read here, yet the mesh changes with it: the renderer has to find
    // "Box" again in format 0. The old part's count must fall by exactly one, or repeated changes
    // would leak holders.
    EXPECT_EQ(r->m_material.shaderType, 0);
    ASSERT_TRUE(r->m_mesh.IsValid());
    EXPECT_NE(r->m_mesh, box);
    EXPECT_EQ(rows().GetPart(r->m_mesh)->format, 0);
    EXPECT_EQ(rows().GetPart(box)->count, holders - 1);

    // A part the model does not have leaves the part half at -1: not drawn.
    Read(*r, "MeshName", "Nothing");
    EXPECT_EQ(r->m_mesh.row, model.row);
    EXPECT_EQ(r->m_mesh.part, -1);
    // Render style 0 would land in queue 0, so an empty queue there shows that the missing part,
    // not the style, kept the renderer out.
    renderers.SubmitRenderers();
    EXPECT_TRUE(Normal(0).empty());
}

TEST_F(RenderSystemTest, TexturesThatAreEmptyOrMissingStoreTheFallbackId)
{
    Renderer* r = AddRenderer("r", {}, MeshHandle{}, 0);
    // Starts from a non-zero id so that the 0 expected below must come from the read and not from
    // a default.
    r->m_material.texture1 = 5;
    Read(*r, "Texture1", "");
    EXPECT_EQ(r->m_material.texture1, 0);
    r->m_material.texture2 = 5;
    // The missing file is expected to be reported on stderr. Capturing it lets the test check that
    // the message names the file.
    testing::internal::CaptureStderr();
    Read(*r, "Texture2", "no-such-texture.png");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r->m_material.texture2, 0);
    EXPECT_NE(err.find("no-such-texture.png"), std::string::npos) << err;
    // A negative id has no texture name to give, so it is written as empty text.
    r->m_material.texture1 = -1;
    EXPECT_EQ(Write(*r, "Texture1"), "");
}

TEST_F(RenderSystemTest, ValuePropertiesRoundTripThroughText)
{
    Renderer* r = AddRenderer("r", {}, MeshHandle{}, 0);
    // These fractions are exact in binary, so the stored floats can be compared with == and print
    // back as the same text.
    Read(*r, "Color", "0.5 0.25 1 0.75");
    Read(*r, "UV1", "0.5 2");
    Read(*r, "CastShadows", "1");
    Read(*r, "ReceiveShadows", "1");
    Read(*r, "BlendState", "2");
    Read(*r, "RenderStyle", "7");
    Read(*r, "DepthStencilState", "3");
    Read(*r, "WaterReflect", "0");
    EXPECT_EQ(r->m_material.colour, (Color{0.5f, 0.25f, 1.0f, 0.75f}));
    EXPECT_EQ(r->m_material.uvOffset, (Vector2{0.5f, 2.0f}));
    // Both shadow properties share one field: casting is bit 1 and receiving is bit 2, so both
    // give 3. Turning casting off below must clear its own bit only, 3 to 2, and leave receiving
    // on.
    EXPECT_EQ(r->m_material.shadowMode, 3u);
    EXPECT_EQ(r->m_material.blendState, 2);
    EXPECT_EQ(r->m_material.renderStyle, 7) << "stored unchanged";
    EXPECT_EQ(r->m_material.depthStencilState, 3);
    EXPECT_FALSE(r->m_material.waterReflect);
    Read(*r, "CastShadows", "0");
    EXPECT_EQ(r->m_material.shadowMode, 2u);
    EXPECT_EQ(Write(*r, "Color"), "0.5 0.25 1 0.75");
    EXPECT_EQ(Write(*r, "ReceiveShadows"), "1");
}

TEST_F(RenderSystemTest, ARemovedIndexIsReusedWithANewGeneration)
{
    const MeshHandle box = Part(model, "Box", 3);  // the test's own holder
    Renderer* first = renderers.AddComponent(-1);
    // Taken while the renderer is alive, so it carries the generation that removal and reuse have
    // to outdate.
    const CompHandle<Renderer> old = CompHandle<Renderer>::FromComponent(first);
    // Copied out because the record may no longer be read as this renderer once it is removed.
    const int32_t index = first->m_index;
    first->m_mesh = Part(model, "Box", 3);
    ASSERT_EQ(first->m_mesh, box);
    EXPECT_EQ(rows().GetPart(box)->count, 2);
    SystemRow(kTypeRenderer).Remove(&renderers, index);
    EXPECT_EQ(rows().GetPart(box)->count, 1) << "removal released the renderer's holder";
    // Directly after removal two outcomes are accepted: the handle is already invalid, or it still
    // resolves to a record marked as not in use. Only reuse of the index has to make it invalid
    // for certain.
    EXPECT_FALSE(old.IsValid() && old.Get()->m_inUse);

    Renderer* second = renderers.AddComponent(-1);
    // Old and new handle now share an index, so the generation alone tells them apart. Without it,
    // the old handle would silently reach the new renderer.
    EXPECT_EQ(second->m_index, index);
    EXPECT_FALSE(old.IsValid());
    EXPECT_TRUE(CompHandle<Renderer>::FromComponent(second).IsValid());
    // A reused record must start without a mesh; a leftover handle would be released a second time
    // later.
    EXPECT_FALSE(second->m_mesh.IsValid());
    // The pool size is one past the last index, the nearest value that must give null.
    EXPECT_EQ(SystemRow(kTypeRenderer).Get(&renderers, renderers.PoolSize()), nullptr);
}

TEST_F(RenderSystemTest, SubmissionQueuesEachVisibleRendererByRenderStyle)
{
    const MeshHandle box = Part(model, "Box", 3);
    // Each renderer gets its own z, which serves as its label: the checks below read z from the
    // queued world matrix to tell which renderer landed in which queue.
    AddRenderer("opaque", {0, 0, 1}, box, kRenderStyleOpaque);
    AddRenderer("double", {0, 0, 2}, box, kRenderStyleDoubleSided);
    AddRenderer("glass", {0, 0, 3}, box, kRenderStyleTransparent);
    // Style 3 has a queue with the same number, but submission must not use the style as a plain
    // index: this renderer ends up in none of the four queues.
    AddRenderer("odd", {0, 0, 4}, box, 3);
    AddRenderer("hidden", {0, 0, 5}, box, kRenderStyleOpaque)->SetActive(false);
    AddRenderer("no part", {0, 0, 6}, MeshHandle{model.row, -1}, kRenderStyleOpaque);
    // Brings the world matrices up to date before submission, as the queued commands point at
    // them.
    transforms.Update();
    renderers.SubmitRenderers();

    ASSERT_EQ(Normal(0).size(), 1u);
    ASSERT_EQ(Normal(1).size(), 1u);
    ASSERT_EQ(Normal(2).size(), 1u);
    EXPECT_TRUE(Normal(3).empty());
    EXPECT_FLOAT_EQ(Normal(0)[0].world->GetTranslation().z, 1.0f);
    EXPECT_FLOAT_EQ(Normal(1)[0].world->GetTranslation().z, 2.0f);
    EXPECT_FLOAT_EQ(Normal(2)[0].world->GetTranslation().z, 3.0f);
    EXPECT_EQ(renderers.TransparentList().size(), 1u);
}

TEST_F(RenderSystemTest, TransparentRenderersAreSubmittedFarthestFromTheCameraFirst)
{
    const MeshHandle box = Part(model, "Box", 3);
    // A fixed seed repeats the same positions on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    for (int i = 0; i < 200; ++i)
        AddRenderer("glass", {coord(rng), coord(rng), coord(rng)}, box, kRenderStyleTransparent);
    GameObject* eye = scene.CreateObject("eye");
    // The camera stands outside the cube of ±50 that holds the objects, so all of them lie on one
    // side and the farthest ones tend towards high z.
    eye->GetTransform()->SetPosition(Vector3{10.0f, 0.0f, -80.0f});
    eye->AddEngineComponent<Camera>();
    // Transforms come first, then the camera that takes its view from them, then the submission
    // that measures distances from that view. Another order would sort by an outdated position.
    transforms.Update();
    cameras.Update();
    renderers.SubmitRenderers();

    const std::vector<DrawCommand>& queue = Normal(2);
    // Checks the camera position first, so that a stale view is reported as such and not as a
    // sorting error. Neighbours are compared with >=, since equal distances may stand in either
    // order.
    const auto expectFarthestFirst = [&](const Vector3& from) {
        ASSERT_EQ(cameras.View().position, from);
        ASSERT_EQ(queue.size(), 200u);
        for (size_t i = 1; i < queue.size(); ++i)
            ASSERT_GE(Vector3DistanceSquared(from, queue[i - 1].world->GetTranslation()),
                      Vector3DistanceSquared(from, queue[i].world->GetTranslation()))
                << "at " << i;
    };
    expectFarthestFirst(Vector3{10.0f, 0.0f, -80.0f});
    EXPECT_GT(queue.front().world->GetTranslation().z, queue.back().world->GetTranslation().z);

    // From the other side the order turns around.
    eye->GetTransform()->SetPosition(Vector3{10.0f, 0.0f, 80.0f});
    transforms.Update();
    cameras.Update();
    // Empties the queues so that the 200 commands counted next come from the second submission
    // alone.
    ResetDrawQueues(gfx());
    renderers.SubmitRenderers();
    expectFarthestFirst(Vector3{10.0f, 0.0f, 80.0f});
    EXPECT_LT(queue.front().world->GetTranslation().z, queue.back().world->GetTranslation().z);
}

TEST_F(RenderSystemTest, TheDistanceOrderIsAStrictWeakOrderEvenForNotANumber)
{
    // With a plain "greater than", NaN would count as equal to both 1 and 2 while those two
    // differ, which breaks the ordering std::sort requires and makes the sort undefined. Here NaN
    // ranks as farther than a number, and no entry comes before itself.
    TransparentEntry nan;
    nan.distanceSquared = std::numeric_limits<float>::quiet_NaN();
    TransparentEntry near;
    near.distanceSquared = 1.0f;
    EXPECT_TRUE(TransparentFartherFirst(nan, near));
    EXPECT_FALSE(TransparentFartherFirst(near, nan));
    EXPECT_FALSE(TransparentFartherFirst(nan, nan));
}

TEST_F(RenderSystemTest, DrawStepsSetTheirRasterizerStatesAroundTheirPasses)
{
    const MeshHandle box = Part(model, "Box", 3);
    AddRenderer("opaque", {0, 0, 1}, box, kRenderStyleOpaque);
    AddRenderer("double", {0, 0, 2}, box, kRenderStyleDoubleSided);
    AddRenderer("glass", {0, 0, 3}, box, kRenderStyleTransparent);
    transforms.Update();
    renderers.SubmitRenderers();
    // Begins from a state none of the steps uses, so each expected state must have been set by the
    // step itself.
    gfx().SetRasterizerState(static_cast<int32_t>(RasterizerState::Wireframe));

    // Keeps only the rasterizer and draw calls, in logged order, so that each state can be matched
    // to the draws it governs. rfind with position 0 tests for a prefix.
    const auto sequence = [this] {
        std::vector<std::string> out;
        for (const std::string& c : log.calls)
            if (c.rfind("raster", 0) == 0 || c.rfind("draw", 0) == 0)
                out.push_back(c);
        return out;
    };
    const std::string cullBackCw = "raster 2 0";
    const std::string noCull = "raster 0 0";
    const std::string cullBackCcw = "raster 2 1";

    // Drops what was logged during preparation; the sequence below then holds this step's calls
    // only.
    log.Take();
    renderers.DrawOpaque();
    EXPECT_EQ(sequence(), (Calls{cullBackCw, "draw 3 x1", noCull, "draw 3 x1"}));

    log.Take();
    // The one transparent renderer is drawn twice from a single queue entry, once for each
    // winding, so its back faces are already in the target when its front faces blend over them.
    renderers.DrawTransparent();
    EXPECT_EQ(sequence(), (Calls{cullBackCcw, "draw 3 x1", cullBackCw, "draw 3 x1"}))
        << "faces turned away from the camera first, then those turned to it";

    // Shadow casters: nothing casts, so only the state is set.
    log.Take();
    renderers.DrawShadowCasters();
    EXPECT_EQ(sequence(), Calls{noCull});
}

TEST_F(RenderSystemTest, LevelClearReleasesEveryMeshAndEmptiesThePool)
{
    const MeshHandle box = Part(model, "Box", 3);
    // Counted with the test's own holder included. That holder also keeps the part alive after the
    // clear, so its count can still be read.
    const int32_t before = rows().GetPart(box)->count;
    for (int i = 0; i < 3; ++i) {
        Renderer* r = AddRenderer("r", {}, MeshHandle{}, 0);
        // The holder taken by Part passes to the renderer, which has to release it when the pool
        // is cleared.
        r->m_mesh = Part(model, "Box", 3);
    }
    EXPECT_EQ(rows().GetPart(box)->count, before + 3);
    scene.Clear();
    renderers.Clear();
    EXPECT_EQ(renderers.PoolSize(), 0);
    EXPECT_EQ(rows().GetPart(box)->count, before);
    EXPECT_TRUE(renderers.TransparentList().empty());
}

TEST_F(RenderSystemTest, TheOverlayDrawsWhatIsQueuedInWireframeAndForgetsIt)
{
    OverlayPass overlay;
    const MeshHandle box = Part(model, "Box", 3);
    Renderer* r = AddRenderer("r", {}, box, kRenderStyleOpaque);
    transforms.Update();
    overlay.enabled = true;
    // Leaves blending on beforehand, so the overlay has to turn it off itself. The log is emptied
    // afterwards, so this call is not counted.
    gfx().device->SetBlendState(1);

    log.Take();
    overlay.Draw();
    EXPECT_TRUE(log.Only("draw").empty());
    EXPECT_EQ(log.Only("blend").size(), 1u) << "blending off";
    ASSERT_FALSE(log.rasterizers.empty());
    EXPECT_EQ(log.rasterizers.back().fill, FillMode::Wireframe);

    // Renderers are queued by pool index, which is looked up only when drawing. That is why an
    // index outside the pool can be queued and has to be skipped there.
    overlay.QueueRenderer(static_cast<uint32_t>(r->m_index));
    overlay.QueueRenderer(9999);  // outside the pool: skipped
    overlay.QueueMesh(Matrix4x4::Identity(), box);
    log.Take();
    overlay.Draw();
    // Three entries were queued and two are drawn: the valid renderer and the loose mesh.
    EXPECT_EQ(log.Only("draw"), (Calls{"draw 3 x1", "draw 3 x1"}));
    EXPECT_TRUE(overlay.renderers.empty() && overlay.meshes.empty());
    // The renderer was never submitted, so its draw came straight from the overlay and not through
    // the normal queues.
    EXPECT_TRUE(Normal(0).empty());

    overlay.enabled = false;
    // Queued while disabled: it must neither be drawn now nor wait for the overlay to be enabled
    // again, or entries would pile up.
    overlay.QueueMesh(Matrix4x4::Identity(), box);
    log.Take();
    overlay.Draw();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(overlay.meshes.empty()) << "emptied whether enabled or not";
}

TEST_F(RenderSystemTest, SceneRenderSettingsReachTheGraphicsManagerOnlyWhenGiven)
{
    GraphicsDevice& device = *gfx().device;
    // The values filled in here differ from those expected before applying, so each check can tell
    // an applied setting from an untouched one.
    SceneRenderSettings settings;
    settings.ambientLight = Color{0.2f, 0.3f, 0.4f, 1.0f};
    settings.depthColor = Color{0.5f, 0.6f, 0.7f, 0.0f};
    settings.specularIntensity = 3.0f;
    settings.specularExponent = 12.0f;
    settings.shadowDistance = 250.0f;
    settings.shadowResolution = 0;

    ApplySceneRenderSettings(settings);  // not present: nothing changes
    EXPECT_EQ(device.clearColour, Color{});
    EXPECT_FLOAT_EQ(gfx().shadowDistance, GraphicsMgr::kDefaultShadowDistance);

    settings.present = true;  // an older scene's block: no specular values
    // Remembered because specular values have a flag of their own: the 3.0 in the settings must be
    // ignored while only the whole block is marked as present.
    const float intensityBefore = device.frame.specularIntensity;
    ApplySceneRenderSettings(settings);
    EXPECT_EQ(device.frame.ambient, settings.ambientLight);
    EXPECT_EQ(device.clearColour, (Color{0.5f, 0.6f, 0.7f, 0.0f}));
    EXPECT_FLOAT_EQ(device.frame.specularIntensity, intensityBefore);
    EXPECT_FLOAT_EQ(gfx().shadowDistance, 250.0f);
    EXPECT_FLOAT_EQ(device.ShadowMapSize(), 64.0f) << "no resolution gives the smallest map";

    settings.hasSpecular = true;
    ApplySceneRenderSettings(settings);
    EXPECT_FLOAT_EQ(device.frame.specularIntensity, 3.0f);
    EXPECT_FLOAT_EQ(device.frame.specularExponent, 12.0f);
}

TEST(OverlayMarker, ResetKeepsTheExtraValuesAndTheHandleGeneration)
{
    OverlayPass overlay;
    EXPECT_EQ(overlay.marker.scale, (Vector3{5, 5, 5}));
    EXPECT_EQ(overlay.colour, (Color{0, 1, 0, 1}));
    // Moves each field away from its reset value first, so the checks show which are restored and
    // which survive. For the handle the two halves part ways: index 4 becomes -1, while generation
    // 12 stays.
    overlay.marker.scale = Vector3{1, 1, 1};
    overlay.marker.extra = Vector3{7, 8, 9};
    overlay.marker.weight = 3.0f;
    overlay.marker.object = ObjectHandle(4, 12);
    overlay.ResetMarker();
    EXPECT_EQ(overlay.marker.scale, (Vector3{5, 5, 5}));
    EXPECT_EQ(overlay.marker.weight, 1.0f);
    EXPECT_EQ(overlay.marker.extra, (Vector3{7, 8, 9}));
    EXPECT_EQ(overlay.marker.object.index, -1);
    EXPECT_EQ(overlay.marker.object.generation, 12);
}

}  // namespace

// ---- the showcase scene on the GL driver -------------------------------------------------------

namespace showcase {

using onscreen::kHeight;
using onscreen::kWidth;

// Channels from 0 to 1; they are multiplied by 255 only when compared with pixels read from the
// frame.
struct Rgb {
    float r, g, b;
};

class ShowcaseFrame : public onscreen::EngineOnScreenTest {};

// Projects known world points through the scene's camera and compares the pixels there with
// colours worked out by hand, so placement, lighting, blending and culling are all tested on a
// real frame.
TEST_F(ShowcaseFrame, KnownObjectsShowInTheirColoursWhereTheCameraPutsThem)
{
    harness().LoadScene("Assets\\Scenes\\Showcase.scn");
    harness().Step(3);  // frame constants (ambient) reach the programs a frame late

    Camera* camera = engine().Cameras().GetCurrentCamera();
    ASSERT_NE(camera, nullptr) << "the scene's camera is current";
    std::vector<uint8_t> rgba;
    // All probes sample this one copy of the frame, which can also be written out if one of them
    // fails.
    ASSERT_TRUE(ReadFrame(rgba));

    const Rgb background{0.1f, 0.15f, 0.3f};
    const Rgb farGlass{1.0f, 0.9f, 0.0f};
    const Rgb nearGlass{0.1f, 0.4f, 1.0f};
    // Blends at half opacity. Far glass over the background gives red 0.5 + 0.05 = 0.55, and near
    // glass over that gives 0.05 + 0.275 = 0.325. Drawn the wrong way round, red would be 0.55,
    // about 57 levels off, so that probe also proves the transparent order.
    const auto over = [](const Rgb& src, const Rgb& dst) {
        return Rgb{src.r * 0.5f + dst.r * 0.5f, src.g * 0.5f + dst.g * 0.5f, src.b * 0.5f + dst.b * 0.5f};
    };
    struct Probe {
        const char* what;
        Vector3 world;
        Rgb expected;
    };
    // The floor's channels are surface colour times (ambient + sun colour × intensity × cosine).
    // For red: 0.55 × (0.6 + 0.6 × 0.799) = 0.594, about 151 of 255.
    const Probe probes[] = {
        {"red box (unlit)", {-3.5f, -0.5f, 0.0f}, {0.9f, 0.1f, 0.1f}},
        {"green sphere (unlit)", {3.5f, -0.25f, 0.0f}, {0.1f, 0.8f, 0.2f}},
        // Ambient light plus the sun (intensity 0.6, its direction 0.799 up from the floor).
        {"floor (ambient light and the sun)",
         {0.0f, -1.0f, -6.0f},
         {0.55f * (0.6f + 0.6f * 0.7990019f), 0.6f * (0.6f + 0.95f * 0.6f * 0.7990019f),
          0.55f * (0.65f + 0.85f * 0.6f * 0.7990019f)}},
        {"back wall (double-sided, facing away)", {2.0f, 1.8f, 4.0f}, {0.95f, 0.6f, 0.1f}},
        {"far glass alone", {1.8f, 4.4f, 2.0f}, over(farGlass, background)},
        {"near glass alone", {-1.8f, 4.4f, -1.0f}, over(nearGlass, background)},
        {"near glass over far glass", {0.0f, 4.4f, -1.0f}, over(nearGlass, over(farGlass, background))},
        {"sky (the scene's depth colour)", {-6.0f, 6.0f, 2.0f}, background},
    };
    // Collected over the loop because EXPECT does not stop the test: every wrong colour is
    // reported, and the frame is written once at the end.
    bool allNear = true;
    for (const Probe& p : probes) {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenPixel(*camera, p.world, x, y)) << p.what << " is off the screen";
        const onscreen::Rgb8 px = FramePixel(rgba, x, y);
        // In levels of 255 per channel, enough to absorb rounding but far below the differences
        // between the probed colours.
        const float tolerance = 4.0f;
        const bool near = std::abs(px[0] - p.expected.r * 255.0f) <= tolerance &&
                          std::abs(px[1] - p.expected.g * 255.0f) <= tolerance &&
                          std::abs(px[2] - p.expected.b * 255.0f) <= tolerance;
        allNear = allNear && near;
        EXPECT_TRUE(near) << p.what << " at (" << x << ", " << y << "): " << px[0] << " " << px[1] << " " << px[2]
                          << ", expected " << p.expected.r * 255.0f << " " << p.expected.g * 255.0f
                          << " " << p.expected.b * 255.0f;
    }
    // The variable only has to exist, whatever its value, to keep the frame of a passing run as
    // well.
    if (!allNear || std::getenv("TW_KEEP_FRAME"))
        std::printf("showcase frame: %s\n", onscreen::WriteFramePpm(rgba, "tw-showcase", "frame").c_str());

    // The back wall faces away from the camera: drawn single-sided, its faces are culled.
    GameObject* wall = FindGameObject("Back Wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->GetRenderer(), nullptr);
    // Changing the style alone is enough, since it is read again when the next frame is submitted.
    // The point that showed the orange wall must now show the background behind it.
    wall->GetRenderer()->m_material.renderStyle = kRenderStyleOpaque;
    harness().Step();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenPixel(*camera, Vector3{2.0f, 1.8f, 4.0f}, x, y));
    const onscreen::Rgb8 px = Pixel(x, y);
    // A negative channel signals a failed read, so it is ruled out before the colours are
    // compared.
    ASSERT_GE(px[0], 0) << "the back buffer cannot be read";
    EXPECT_NEAR(px[0], background.r * 255.0f, 4.0f);
    EXPECT_NEAR(px[1], background.g * 255.0f, 4.0f);
    EXPECT_NEAR(px[2], background.b * 255.0f, 4.0f);
}

}  // namespace showcase
