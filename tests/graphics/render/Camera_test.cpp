// Cameras: the published angle and clip properties with their clamps, view and projection
// against known points (left-handed, depth 0 at the near plane and 1 at the far plane), the
// current-camera rules, the default view without a camera, and the view the graphics manager
// builds from the view state agreeing with the camera's own matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "tests/graphics/RenderTestSupport.h"

namespace {

constexpr float kAspect = 1.77778f;  // the display mode's aspect without a device

class CameraTest : public ::testing::Test {
protected:
    // The fixture works in its constructor and destructor instead of SetUp and TearDown. The
    // members are already built when the constructor body runs and still exist in the destructor
    // body, so the global scene pointer is valid in between.
    CameraTest()
    {
        ComponentTypeRegistry::RegisterAllProperties();
        SetSceneMgr(&scene);
    }
    ~CameraTest() override
    {
        scene.Clear();
        cameras.Clear();
        transforms.Clear();
        SetSceneMgr(nullptr);
    }

    // An object at position turned by the Euler angles (degrees) with a camera.
    Camera* AddCamera(const Vector3& position, const Vector3& degrees = {})
    {
        // Neither the transform nor the camera is updated here, so a test has to call Frame before
        // the matrices and the view reflect the new pose.
        GameObject* o = scene.CreateObject("camera");
        o->GetTransform()->SetPosition(position);
        o->GetTransform()->SetEulerAnglesDegVec(degrees);
        return o->AddEngineComponent<Camera>();
    }
    // The transforms come first, because the cameras take their pose from them. The other way
    // round the view would lag one frame behind.
    void Frame()
    {
        transforms.Update();
        cameras.Update();
    }

    SceneMgr scene;
    TransformSystem transforms;
    CameraSystem cameras;
};

void ReadProperty(Camera& c, const char* name, const std::string& text)
{
    for (int i = 0; i < c.PropertyCount(); ++i) {
        if (std::string(c.PropertyName(i)) == name) {
            std::stringstream scratch;
            c.ReadProperty(i, text, scratch);
            return;
        }
    }
    // A wrong name is recorded as a failure and the test carries on with the old value.
    ADD_FAILURE() << "no property " << name;
}

std::string WriteProperty(const Camera& c, const char* name)
{
    for (int i = 0; i < c.PropertyCount(); ++i) {
        if (std::string(c.PropertyName(i)) == name) {
            std::stringstream scratch;
            std::string out;
            c.WriteProperty(i, out, scratch);
            return out;
        }
    }
    // The marker text cannot equal a number, so a wrong name fails the caller's comparison.
    return "<no property>";
}

TEST_F(CameraTest, AnglesAndClipDistancesAreClampedAsTheyAreRead)
{
    Camera* c = AddCamera({});
    EXPECT_STREQ(c->TypeName(), "Camera");
    EXPECT_FLOAT_EQ(c->m_fieldOfView, 1.0470928f);
    EXPECT_FLOAT_EQ(c->m_near, 0.85f);
    EXPECT_FLOAT_EQ(c->m_far, 1000.0f);
    struct Case {
        const char* property;
        const char* text;
        float stored;
    };
    // Angles are given in degrees and kept in radians, limited to 1.8 and 178.2 degrees. At 0 or
    // 180 the tangent of the half angle, on which the projection rests, would be zero or without
    // bound. Clip distances stay at 0.001 or above, and the far one stops at 4000.
    const Case cases[] = {
        {"FieldOfVision", "60", 1.0471975f}, {"FieldOfVision", "0", 0.03141593f},
        {"FieldOfVision", "180", 3.1101768f}, {"FieldOfVision", "-30", 0.03141593f},
        {"NearClipDist", "0", 0.001f},       {"NearClipDist", "2.5", 2.5f},
        {"FarClipDist", "10000", 4000.0f},   {"FarClipDist", "-1", 0.001f},
    };
    for (const Case& k : cases) {
        ReadProperty(*c, k.property, k.text);
        // Picks the field that belongs to the property just read.
        const float stored = std::string(k.property) == "FieldOfVision" ? c->m_fieldOfView
                             : std::string(k.property) == "NearClipDist" ? c->m_near
                                                                          : c->m_far;
        EXPECT_NEAR(stored, k.stored, 1e-6f) << k.property << " " << k.text;
    }
    ReadProperty(*c, "FieldOfVision", "60");
    EXPECT_EQ(WriteProperty(*c, "FieldOfVision"), "60");
    ReadProperty(*c, "FieldOfVision", "not a number");
    EXPECT_NEAR(c->m_fieldOfView, 1.0471975f, 1e-6f) << "a value that does not parse keeps the old one";
}

TEST_F(CameraTest, ProjectsKnownPointsLeftHandedWithDepthZeroToOne)
{
    Camera* c = AddCamera({0.0f, 0.0f, -10.0f});
    Frame();
    const float n = c->m_near;
    const float f = c->m_far;
    // At distance d the view reaches d * t up and down and d * t * aspect to each side. The camera
    // stands at z -10, so for points at z 0 the distance is 10.
    const float t = std::tan(c->m_fieldOfView / 2.0f);

    struct Case {
        Vector3 point;
        Vector3 screen;
    };
    // Screen positions run from 0 to 1 starting at the top left. Depth is f / (f - n) * (1 - n /
    // d): with near 0.85 and far 1000 it is about 0.916 at distance 10, 0 at d = n and 1 at d = f.
    // A depth of -1 means it is not checked for that point.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, (f / (f - n)) * (1.0f - n / 10.0f)}},  // ahead: the centre
        {{0, 0, -10.0f + n}, {0.5f, 0.5f, 0.0f}},                       // on the near plane
        {{0, 0, -10.0f + f}, {0.5f, 0.5f, 1.0f}},                       // on the far plane
        {{0, 10.0f * t, 0}, {0.5f, 0.0f, -1.0f}},                       // top edge (+Y up)
        {{10.0f * t * kAspect, 0, 0}, {1.0f, 0.5f, -1.0f}},             // right edge (+X right)
        {{-5.0f * t * kAspect, -5.0f * t, 0}, {0.25f, 0.75f, -1.0f}},   // lower left quarter
    };
    for (const Case& k : cases) {
        const Vector3 s = c->WorldToScreen(k.point);
        EXPECT_NEAR(s.x, k.screen.x, 1e-4f) << k.point.x << " " << k.point.y << " " << k.point.z;
        EXPECT_NEAR(s.y, k.screen.y, 1e-4f) << k.point.x << " " << k.point.y << " " << k.point.z;
        if (k.screen.z >= 0.0f) {
            EXPECT_NEAR(s.z, k.screen.z, 1e-4f) << k.point.z;
        }
    }
}

TEST_F(CameraTest, ATurnedCameraLooksAlongItsTransformsForward)
{
    Camera* c = AddCamera({5.0f, 2.0f, 0.0f}, {0.0f, 90.0f, 0.0f});
    Frame();
    const Transform* t = c->GetTransform();
    ASSERT_NE(t, nullptr);
    const Vector3 eye{5.0f, 2.0f, 0.0f};
    // Turning +90 degrees about +Y in a left-handed frame takes +Z (forward) to +X.
    EXPECT_NEAR(t->GetForward().x, 1.0f, 1e-5f);
    const Vector3 ahead = c->WorldToScreen(eye + t->GetForward() * 20.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    // A step along the transform's right has to raise x and a step along its up has to lower y,
    // since y grows downwards on the screen. Together they rule out a mirrored or upside-down
    // view.
    EXPECT_GT(c->WorldToScreen(eye + t->GetForward() * 20.0f + t->GetRight()).x, 0.5f);
    EXPECT_LT(c->WorldToScreen(eye + t->GetForward() * 20.0f + t->GetUp()).y, 0.5f);
    EXPECT_LT(c->WorldToScreen(eye + Vector3{20.0f, 0.0f, 1.0f}).x, 0.5f) << "+Z is to the left now";
}

TEST_F(CameraTest, NearAndFarThatCrossStillGiveAFiniteProjection)
{
    Camera* c = AddCamera({});
    c->SetNearClip(5.0f);
    // With near and far equal, f / (f - n) would divide by zero, so the projection has to work
    // with a distance of its own.
    c->SetFarClip(5.0f);
    Frame();
    for (float v : c->GetProjection().m)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(c->WorldToScreen(Vector3{0, 0, 5.0f}).z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c->m_far, 5.0f) << "the stored value stays as set";
    // Now far lies in front of near. The near plane still counts as depth 0, and a point just
    // 0.001 behind it must already lie above that.
    c->SetFarClip(1.0f);
    Frame();
    EXPECT_GT(c->WorldToScreen(Vector3{0, 0, 5.001f}).z, 0.0f) << "depth still grows away from the eye";
}

TEST_F(CameraTest, TheFirstCameraBecomesCurrentAndLaterOnesDoNot)
{
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), -1);
    Camera* a = AddCamera({1, 0, 0});
    Camera* b = AddCamera({2, 0, 0});
    // The first camera becomes current as soon as it is added, before any update. The view state
    // follows only with the next Frame.
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), a->m_index);
    Frame();
    EXPECT_EQ(cameras.View().position, (Vector3{1, 0, 0}));

    cameras.SetCurrentCameraIndex(b->m_index);
    Frame();
    EXPECT_EQ(cameras.View().position, (Vector3{2, 0, 0}));
    EXPECT_EQ(cameras.GetCurrentCamera(), b);
}

TEST_F(CameraTest, AnUnusableCurrentCameraIsReplacedByTheHighestUsableOne)
{
    Camera* a = AddCamera({1, 0, 0});
    Camera* b = AddCamera({2, 0, 0});
    Camera* c = AddCamera({3, 0, 0});
    Frame();

    // Deactivated: the next update takes the highest active one.
    a->SetActive(false);
    Frame();
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), c->m_index);

    // Removed: at once the highest index still in use, active or not.
    c->SetActive(false);
    cameras.SetCurrentCameraIndex(b->m_index);
    // Removal picks a replacement at once and looks only at whether a record is in use, so it
    // lands on c although c is inactive. The update that follows also asks for an active camera
    // and finds none, which gives -1.
    SystemRow(kTypeCamera).Remove(&cameras, b->m_index);
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), c->m_index);
    Frame();
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), -1) << "no camera is both in use and active";

    // An index that names nothing is replaced by the next update.
    c->SetActive(true);
    // Any number is accepted as the current index, so GetCurrentCamera can return null until the
    // next update, and callers have to expect that.
    cameras.SetCurrentCameraIndex(4711);
    EXPECT_EQ(cameras.GetCurrentCamera(), nullptr);
    Frame();
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), c->m_index);

    a->SetActive(true);
    // The argument names the camera to get away from, not the one to choose. Only a and c are
    // left, so each call has a single possible answer, and it holds without an update.
    cameras.SelectOtherCamera(c->m_index);
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), a->m_index);
    cameras.SelectOtherCamera(a->m_index);
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), c->m_index);
}

TEST_F(CameraTest, WithoutACameraTheViewFallsBackToTheDefault)
{
    Camera* c = AddCamera({4, 5, 6}, {0, 45, 0});
    ReadProperty(*c, "FieldOfVision", "30");
    Frame();
    EXPECT_EQ(cameras.View().position, (Vector3{4, 5, 6}));
    EXPECT_NEAR(cameras.View().fieldOfView, 30.0f * kDegToRad, 1e-6f);
    EXPECT_NEAR(cameras.View().forward.x, std::sqrt(0.5f), 1e-5f);

    // Level unload: the records go, the view stays until the next update resets it.
    scene.Clear();
    cameras.Clear();
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), -1);
    // Clearing the cameras leaves the view state alone, so code that reads it between a level's
    // unload and the next update still sees the last pose.
    EXPECT_EQ(cameras.View().position, (Vector3{4, 5, 6}));
    // With no camera left the update writes the whole default view: at the origin, looking along
    // +Z, with the same angle and clip distances a new camera has.
    cameras.Update();
    const CameraView& v = cameras.View();
    EXPECT_EQ(v.position, (Vector3{0, 0, 0}));
    EXPECT_EQ(v.forward, (Vector3{0, 0, 1}));
    EXPECT_EQ(v.up, (Vector3{0, 1, 0}));
    EXPECT_EQ(v.right, (Vector3{1, 0, 0}));
    EXPECT_FLOAT_EQ(v.fieldOfView, 1.0470928f);
    EXPECT_FLOAT_EQ(v.nearZ, 0.85f);
    EXPECT_FLOAT_EQ(v.farZ, 1000.0f);
    EXPECT_EQ(v.rotation, Quaternion{});
}

// The graphics manager builds its view and projection from the view state; a point must land
// where the camera's own matrices put it.
class CameraOnDevice : public rendertest::RecordedScene {};

TEST_F(CameraOnDevice, TheAppliedViewAgreesWithTheCamerasMatrices)
{
    GameObject* o = scene.CreateObject("camera");
    o->GetTransform()->SetPosition(Vector3{3.0f, 4.0f, -20.0f});
    // Three different angles, so that a swapped order of rotations or a wrong sign in either path
    // moves the points apart.
    o->GetTransform()->SetEulerAnglesDeg(10.0f, -25.0f, 5.0f);
    Camera* c = o->AddEngineComponent<Camera>();
    transforms.Update();
    cameras.Update();
    // The order matters: the transforms feed the camera, the camera system fills the view state,
    // ApplyView hands it to the graphics manager, and the matrix of the main slot is read only
    // after BeginMainPass.
    cameras.ApplyView();
    gfx().device->BeginMainPass();
    const Matrix4x4& deviceViewProjection = gfx().device->Camera(CameraSlot::Main).viewProjection;

    const Vector3 points[] = {{0, 0, 0}, {10, -3, 40}, {-7, 12, 5}};
    for (const Vector3& p : points) {
        const Vector4 expected = c->GetViewProjection().Transform(Vector4{p.x, p.y, p.z, 1.0f});
        const Vector4 actual = deviceViewProjection.Transform(Vector4{p.x, p.y, p.z, 1.0f});
        // Compared after dividing by w, since that is the position that counts; two matrices that
        // differ by a common factor would place the points alike.
        EXPECT_NEAR(actual.x / actual.w, expected.x / expected.w, 1e-4f);
        EXPECT_NEAR(actual.y / actual.w, expected.y / expected.w, 1e-4f);
        EXPECT_NEAR(actual.z / actual.w, expected.z / expected.w, 1e-4f);
    }
    EXPECT_EQ(gfx().device->frame.cameraPosition, (Vector3{3.0f, 4.0f, -20.0f}));
}

}  // namespace
