// The shipped Characters scene played as its header says: the four sailors (the keyboard's and
// pads 2 to 4) walk from the raft along the jetty to the quay, each jumping once on the way, one
// of them walking into the quay's far rail and being pushed back; the game camera keeps all four
// in the picture the whole way; C looks through the follow camera trailing the gull that H flies
// and then the free-fly camera; the cheats spawn a gunboat and a barge round the anchored ship and
// clear them (the level hears "Enemy sunk" twice); F9 leaves for Behaviours.scn through the pause
// menu and the loading scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/AppShell.h"
#include "game/GameTest.h"
#include "game/behaviours/CharacterController.h"
#include "game/behaviours/GameCamera.h"
#include "game/behaviours/PlimCamera.h"
#include "game/levels/PersistentStore.h"
#include "game/ship/GenericEffectStatus.h"
#include "support/EventRecorder.h"

namespace {

constexpr int kW = 0x11, kA = 0x1E, kS = 0x1F, kD = 0x20, kSpace = 0x39;
constexpr int kHome = 0xC7, k7 = 0x08, k8 = 0x09, k9 = 0x0A, kF9 = 0x43, kC = 0x2E, kH = 0x23;
constexpr float kDeck = 0.5f;

// Where a sailor may stand: the raft, the jetty and the quay (feet inside, with the half width of
// a sailor's collider to spare at the rails).
bool OnTheBoards(const Vector3& p)
{
    const float m = 0.3f;
    const bool raft = std::fabs(p.x) <= 4 + m && std::fabs(p.z) <= 4 + m;
    const bool jetty = p.x >= 4 - m && p.x <= 26 + m && std::fabs(p.z) <= 1.5f + m;
    const bool quay = p.x >= 26 - m && p.x <= 36 + m && std::fabs(p.z) <= 6 + m;
    return raft || jetty || quay;
}

struct Sailor {
    GameObject* object = nullptr;
    int player = 0;
    std::vector<Vector3> route;  // waypoints on the boards (x, z)
    std::size_t next = 0;
    float jumpAtX = 0.0f;  // jumps once when it first walks past this x
    bool jumped = false;
    float top = 0.0f;  // the highest its feet went
    float farthestX = -100.0f;
    bool knocked = false;

    Vector3 At() const { return object->GetTransform()->GetWorldPosition(); }
};

class CharactersSceneTest : public GameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        PersistentStore::Instance().Erase("NextLevelName");
        for (int pad = 1; pad <= 3; ++pad)
            harness.input().connected[pad] = true;
        LoadFile("Assets\\Scenes\\Characters.scn");
        ASSERT_TRUE(trace.ListenLevel());
        for (GameObject* object : All("Sailor")) {
            auto* controller = object->GetComponent<CharacterController>();
            ASSERT_NE(controller, nullptr);
            Sailor s;
            s.object = object;
            s.player = static_cast<int>(controller->m_playerIndex);
            sailors.push_back(s);
        }
        ASSERT_EQ(sailors.size(), 4u);
        std::sort(sailors.begin(), sailors.end(), [](const Sailor& a, const Sailor& b) { return a.player < b.player; });
    }
    void TearDown() override
    {
        GameTest::TearDown();
        ResetAppShellForTests();
    }

    void Key(int code, bool down) { harness.input().Key(code, down); }
    void TapKey(int code)
    {
        Key(code, true);
        Step();
        Key(code, false);
        Step();
    }
    void ReleaseAll()
    {
        for (uint8_t& k : harness.input().keys)
            k = 0;
        for (PadState& pad : harness.input().pads)
            pad = PadState{};
    }

    // Sets this frame's input of every sailor toward its next waypoint. The game camera looks
    // along +X: forward walks +X, right walks -Z.
    void Steer()
    {
        for (Sailor& s : sailors) {
            const Vector3 p = s.At();
            float forward = 0.0f, right = 0.0f;
            while (s.next < s.route.size()) {
                const Vector3 d = s.route[s.next] - Vector3{p.x, 0.0f, p.z};
                const float length = std::sqrt(d.x * d.x + d.z * d.z);
                if (length < 0.3f) {
                    ++s.next;
                    continue;
                }
                forward = d.x / length;
                right = -d.z / length;
                break;
            }
            const bool jump = !s.jumped && p.x > s.jumpAtX;
            s.jumped = s.jumped || jump;
            if (s.player == 0) {
                Key(kW, forward > 0.38f);
                Key(kS, forward < -0.38f);
                Key(kD, right > 0.38f);
                Key(kA, right < -0.38f);
                Key(kSpace, jump);
            } else {
                PadState& pad = harness.input().pads[s.player];
                pad.leftX = static_cast<int16_t>(right * 32767.0f);
                pad.leftY = static_cast<int16_t>(forward * 32767.0f);
                pad.buttons = jump ? kPadA : 0;
            }
        }
    }

    // Every sailor inside the game camera's picture.
    void ExpectAllInView(int frame)
    {
        const ::Camera* camera = Get<::Camera>("GameCamChild");
        ASSERT_NE(camera, nullptr);
        for (const Sailor& s : sailors)
            for (const float up : {0.0f, 1.6f}) {  // feet and cap
                const Vector3 v = camera->WorldToScreen(s.At() + Vector3{0, up, 0});
                EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f && v.z > 0.0f)
                    << "sailor " << s.player + 1 << " out of the picture at frame " << frame << ": " << v.x << " "
                    << v.y;
            }
    }

    EventRecorder trace{harness};
    std::vector<Sailor> sailors;
};

TEST_F(CharactersSceneTest, TheCrewWalksAndJumpsToTheQuayUnderTheGameCameraAndTheCheatsWork)
{
    ExpectQuietStderr();
    Step();  // the scene's components start
    // The start: the sailors on the raft, the game camera's rig over their middle.
    for (const Sailor& s : sailors) {
        EXPECT_NEAR(s.At().y, kDeck, 1e-4f);
        EXPECT_LE(std::fabs(s.At().x), 4.0f);
    }
    ASSERT_NE(Get<GameCamera>("GameCamera"), nullptr);
    EXPECT_EQ(Get<GameCamera>("GameCamera")->Tracked().size(), 4u) << "the camera tracks every sailor";

    // Routes: onto the jetty in two lanes, along it, onto the quay. The last one walks on into the
    // quay's far rail, which keeps pushing it back.
    sailors[0].route = {{2.5f, 0, 0.6f}, {27, 0, 0.6f}, {29, 0, 3}};
    sailors[1].route = {{2.5f, 0, -0.6f}, {27, 0, -0.6f}, {29, 0, -3}};
    sailors[2].route = {{4.5f, 0, 0.6f}, {27, 0, 0.6f}, {32, 0, 2}};
    sailors[3].route = {{4.5f, 0, -0.6f}, {27, 0, -0.6f}, {37, 0, -1}};
    for (std::size_t i = 0; i < sailors.size(); ++i)
        sailors[i].jumpAtX = 8.0f + 3.0f * static_cast<float>(i);

    const int kFrames = 12 * 64;
    const bool failedBefore = HasFailure();
    for (int frame = 0; frame < kFrames; ++frame) {
        Steer();
        Step();
        for (Sailor& s : sailors) {
            const Vector3 p = s.At();
            EXPECT_TRUE(OnTheBoards(p)) << "sailor " << s.player + 1 << " off the boards at frame " << frame << ": "
                                        << p.x << " " << p.z;
            // Never through the boards: a landing sinks it at most one frame of its fall.
            EXPECT_GT(p.y, kDeck - 0.2f) << "sailor " << s.player + 1 << " at frame " << frame;
            s.top = std::max(s.top, p.y);
            s.farthestX = std::max(s.farthestX, p.x);
            s.knocked = s.knocked || s.object->GetComponent<GenericEffectStatus>()->Holds(kEffectKnockback);
        }
        if (frame >= 48)
            ExpectAllInView(frame);
        if (!failedBefore && HasFailure())
            break;  // one frame's failures tell the story
    }
    ReleaseAll();
    Step(8);
    for (const Sailor& s : sailors) {
        const Vector3 p = s.At();
        EXPECT_GT(p.x, 26.0f) << "sailor " << s.player + 1 << " reached the quay";
        EXPECT_TRUE(s.jumped) << "sailor " << s.player + 1;
        EXPECT_GT(s.top, kDeck + 0.5f) << "sailor " << s.player + 1 << " jumped up";
        EXPECT_NEAR(p.y, kDeck, 0.2f) << "sailor " << s.player + 1 << " landed on the boards";
        EXPECT_FALSE(s.object->GetComponent<CharacterController>()->IsJumping()) << "sailor " << s.player + 1;
    }
    EXPECT_TRUE(sailors[3].knocked) << "the far rail pushed the fourth sailor back";
    EXPECT_LT(sailors[3].farthestX, 36.0f);

    // C looks through the follow camera; H flies the gull off toward the quay and the camera
    // trails it; C again looks through the free-fly camera, and once more through the game camera.
    CameraSystem& cameras = harness.engine().Cameras();
    const int gameView = cameras.GetCurrentCameraIndex();
    EXPECT_EQ(gameView, Get<::Camera>("GameCamChild")->m_index);
    TapKey(kC);
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), Get<::Camera>("FollowCam")->m_index);
    const Vector3 gull = Find("Plim")->GetTransform()->GetWorldPosition();
    Key(kH, true);
    Step(64);
    Key(kH, false);
    Step(128);
    const Vector3 flown = Find("Plim")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(flown.x - gull.x, 10.0f, 0.3f) << "a second of H: 10 units toward +X";
    EXPECT_TRUE(Get<PlimCamera>("FollowCam")->IsMoving());
    const Vector3 lens = Find("FollowCam")->GetTransform()->GetWorldPosition();
    const float across = std::hypot(lens.x - flown.x, lens.z - flown.z);
    EXPECT_GE(across, 6.0f - 0.1f);
    EXPECT_LE(across, 9.0f + 0.1f) << "the follow camera trails the gull from its ring";
    TapKey(kC);
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), Get<::Camera>("FreeFlyCam")->m_index);
    TapKey(kC);
    EXPECT_EQ(cameras.GetCurrentCameraIndex(), gameView);

    // The cheats: a gunboat and a barge 9 units from the anchored ship, then both cleared.
    const Vector3 ship = Find("PlayerShip")->GetTransform()->GetWorldPosition();
    Key(kHome, true);
    TapKey(k7);
    TapKey(k8);
    Key(kHome, false);
    ASSERT_EQ(Count("Enemy_Ship"), 1);
    ASSERT_EQ(Count("Enemy_Mortar_Ship"), 1);
    const Vector3 barge = Find("Enemy_Mortar_Ship")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(std::hypot(barge.x - ship.x, barge.z - ship.z), 9.0f, 1e-3f);
    Step(64);
    const Vector3 gunboat = Find("Enemy_Ship")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(std::hypot(gunboat.x - ship.x, gunboat.z - ship.z), 9.0f, 1.5f) << "circling the ship";
    Key(kHome, true);
    TapKey(k9);
    Key(kHome, false);
    Step(kEventDelay + 1);
    EXPECT_EQ(Count("Enemy_Ship") + Count("Enemy_Mortar_Ship"), 0);
    EXPECT_EQ(trace.Count("level", LEVEL_EVENT_END, "Enemy sunk"), 2) << ::testing::PrintToString(trace.Lines());

    // F9: the pause menu covers the level and hands Behaviours.scn to the loading scene.
    TapKey(kF9);
    std::string requested;
    for (int i = 0; i < 3 * 64 && requested.empty(); ++i) {
        Step();
        requested = RequestedScene();
    }
    EXPECT_EQ(requested, "Assets\\Scenes\\loadlevel.scn");
    std::string next;
    EXPECT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\Behaviours.scn");

    // The level heard the two sinkings and nothing else by name.
    std::vector<std::string> named;
    for (const auto& e : trace.Entries())
        if (!e.name.empty())
            named.push_back(e.name);
    EXPECT_EQ(named, (std::vector<std::string>{"Enemy sunk", "Enemy sunk"})) << ::testing::PrintToString(trace.Lines());
}

}  // namespace
