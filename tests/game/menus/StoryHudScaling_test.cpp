// The story HUD of the level interface laid out on back buffers of 1280 x 720, 1920 x 1080 and
// 3840 x 2160 (a graphics device on a backend that draws nothing): every element takes the same
// share of the screen at each size (the GUI's screen-ratio placement, as the ship HUD's), the
// narrative rows stay inside their panel as the font grows with the screen, the marker stands
// over the target with its distance beside it or the arrow at the left edge, and the grown tool
// tip covers its share of the middle. Then drawn for real at 1280 x 720: the letterbox's bars
// black at the top and the bottom of the frame, the tip's board in the middle. TW_KEEP_FRAME=1
// keeps the drawn frames as files for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/render/Camera.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUIScreen.h"
#include "engine/gui/GUIText.h"
#include "engine/gui/GUITextComp.h"
#include "game/levels/NarrativeMgr.h"
#include "game/levels/QuestIndicator.h"
#include "game/menus/CinematicMgr.h"
#include "game/menus/GamePause.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/menus/QuestLogMgr.h"
#include "game/menus/ToolTipUI.h"
#include "game/GameTest.h"
#include "game/common/LevelEvents.h"
#include "support/EngineHarness.h"
#include "support/SceneSource.h"
#include "tests/support/FakeGraphicsBackend.h"

namespace {

struct Size {
    int width;
    int height;
};

// A rectangle in back-buffer pixels, y from the top.
struct Rect {
    float left, top, right, bottom;
    bool Inside(const Rect& o, float slack = 1.0f) const
    {
        return left >= o.left - slack && right <= o.right + slack && top >= o.top - slack && bottom <= o.bottom + slack;
    }
};

// The level interface with a camera looking along +Z, the ship behind it and the quest target 20
// ahead.
const char* const kScene = R"(include "LevelUI.pf"
    object "QuestTarget"
        position 0 0 20
object "Eye"
    component Camera
        FieldOfVision = 60
        NearClipDist = 0.5
        FarClipDist = 300
object "PlayerShip"
    position 0 0 -5
)";

class StoryHud : public ::testing::Test {
protected:
    // A real GL window (drawn) or a device that draws nothing (laid out only), at that size;
    // false when there is no GL context for a real one.
    bool StartAt(Size size, bool drawn)
    {
        W = static_cast<float>(size.width);
        H = static_cast<float>(size.height);
        EngineHarness::Options options;
        options.window = drawn;
        options.width = size.width;
        options.height = size.height;
        harness = std::make_unique<EngineHarness>(options);
        if (!harness->Ok())
            return false;
        if (!drawn)
            return GraphicsMgr::Instance().Init(std::make_unique<FakeGraphicsBackend>(), nullptr, size.width, size.height);
        return GraphicsMgr::Instance().device != nullptr;
    }
    void TearDown() override
    {
        game_pause::ReleaseAll();
        harness.reset();
    }
    void Step(int n = 1) { harness->Step(n, kStepDt); }

    template <class T>
    static T* Get(const char* name)
    {
        return ComponentOf<T>(name);
    }
    // The pixels an image covers, from the matrix it is drawn with.
    static Rect RectOf(const GUIImageComp* image)
    {
        const GUIDisplayElem* e = image->DisplayElement();
        float xs[4], ys[4];
        int i = 0;
        for (float u : {-1.0f, 1.0f})
            for (float v : {-1.0f, 1.0f}) {
                const Vector4 p = e->matrix.Transform(Vector4{u, v, 0.0f, 1.0f});
                xs[i] = p.x * 0.5f;
                ys[i++] = p.y * 0.5f;
            }
        const Vector2 screen = GUIScreenSize();
        return Rect{*std::min_element(xs, xs + 4), screen.y - *std::max_element(ys, ys + 4),
                    *std::max_element(xs, xs + 4), screen.y - *std::min_element(ys, ys + 4)};
    }
    // The pixels the glyphs of a text cover; all zero for an empty text.
    static Rect RectOf(const GUITextComp* text)
    {
        Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        const Vector2 screen = GUIScreenSize();
        text->Text()->VisitGlyphs(*FontLibrary::Instance(), screen, [&](const GUIGlyphQuad& q) {
            r.left = std::min(r.left, (q.centreX - q.halfWidth) * 0.5f);
            r.right = std::max(r.right, (q.centreX + q.halfWidth) * 0.5f);
            r.top = std::min(r.top, screen.y - (q.centreY - q.halfHeight) * 0.5f);
            r.bottom = std::max(r.bottom, screen.y - (q.centreY + q.halfHeight) * 0.5f);
        });
        return r.right < r.left ? Rect{} : r;
    }
    // The image's rectangle as shares of the screen.
    Rect Share(const GUIImageComp* image) const
    {
        const Rect r = RectOf(image);
        return Rect{r.left / W, r.top / H, r.right / W, r.bottom / H};
    }
    void ExpectShare(const GUIImageComp* image, Rect want, const char* what) const
    {
        const Rect got = Share(image);
        const float tol = 1.5f / std::min(W, H);
        EXPECT_NEAR(got.left, want.left, tol) << what;
        EXPECT_NEAR(got.top, want.top, tol) << what;
        EXPECT_NEAR(got.right, want.right, tol) << what;
        EXPECT_NEAR(got.bottom, want.bottom, tol) << what;
    }
    std::vector<uint8_t> Frame()
    {
        GraphicsDevice& device = *GraphicsMgr::Instance().device;
        std::vector<uint8_t> rgba;
        device.Backend()->ReadPixels(device.BackBuffer(), 0, 0, static_cast<int>(W), static_cast<int>(H), rgba);
        return rgba;
    }
    // The pixel at shares (x, y) of the frame.
    std::array<int, 3> PixelAt(const std::vector<uint8_t>& rgba, float x, float y) const
    {
        const size_t px = static_cast<size_t>(x * W), py = static_cast<size_t>(y * H);
        const uint8_t* p = &rgba[(py * static_cast<size_t>(W) + px) * 4];
        return {p[0], p[1], p[2]};
    }
    void Keep(const std::vector<uint8_t>& rgba, const char* name) const
    {
        if (!std::getenv("TW_KEEP_FRAME"))
            return;
        const std::string path = std::string("/tmp/tw-story-") + name + ".ppm";
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", static_cast<int>(W), static_cast<int>(H));
            for (size_t i = 0; i + 3 < rgba.size(); i += 4)
                std::fwrite(&rgba[i], 1, 3, f);
            std::fclose(f);
            std::printf("story frame: %s\n", path.c_str());
        }
    }

    // Loads the scene and runs it until the transit screen has uncovered the level; then a page of
    // the narrative box (the longest line a row may hold in it), the first quest, the marker woken,
    // the letterbox in.
    void ShowTheHud()
    {
        ASSERT_TRUE(source.Load(*harness, kScene)) << source.Error();
        PauseMenuMgr* menu = nullptr;
        for (int i = 0; i < 64 && !(menu && menu->CurrentState() == PauseMenuMgr::kRunning); ++i) {
            Step();
            menu = Get<PauseMenuMgr>("UI_PauseMenu");
        }
        ASSERT_TRUE(menu && menu->CurrentState() == PauseMenuMgr::kRunning) << "the transit screen is gone";
        NarrativeMgr* box = Get<NarrativeMgr>("NarrativeContainer");
        box->QueueLines({NarrativeLine{10, 5.0f, "Ahoy, crew of the Tidewright!", 0, AudioClip(), "Said"},
                         NarrativeLine{10, 5.0f, "---This is how long 1 line can be--", 0, AudioClip(), "Said"}},
                        false);
        Get<QuestLogMgr>("QuestLog")->SetQuest("FIND THE BUOY", true);
        QueueLevelEvent(LEVEL_EVENT_START, "QuestLogShow");
        QueueLevelEvent(LEVEL_EVENT_END, "QuestMarkerOn");
        Get<CinematicMgr>("CinematicMgr")->Enter(0.25f);
        Step(16);
        ASSERT_EQ(box->CurrentState(), NarrativeMgr::kPageShown);
        ASSERT_EQ(Get<QuestLogMgr>("QuestLog")->m_interpolateOffset, 0.0f);
    }
    // Opens a tool tip and steps until its prompt shows.
    void OpenTip()
    {
        ToolTipUI* tips = Get<ToolTipUI>("ToolTipUI");
        tips->AddToolTip("ToolTip_QuestMarker.png", "Tip", "Tip done");
        QueueLevelEvent(LEVEL_EVENT_END, "Tip");
        for (int i = 0; i < 40 && tips->CurrentState() != ToolTipUI::kPrompting; ++i)
            Step();
        ASSERT_EQ(tips->CurrentState(), ToolTipUI::kPrompting);
        EXPECT_TRUE(game_pause::EnginePaused());
    }

    std::unique_ptr<EngineHarness> harness;
    SceneSource source;
    float W = 0.0f;
    float H = 0.0f;
};

TEST_F(StoryHud, EveryElementTakesItsShareOfTheScreenAtEverySize)
{
    for (const Size size : {Size{1280, 720}, Size{1920, 1080}, Size{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_TRUE(StartAt(size, false));
        ShowTheHud();

        // The shares the level interface gives them, the same at every size.
        ExpectShare(Get<GUIImageComp>("TopBorder"), {0.0f, 0.0f, 1.0f, 0.16f}, "top bar");
        ExpectShare(Get<GUIImageComp>("BottomBorder"), {0.0f, 0.84f, 1.0f, 1.0f}, "bottom bar");
        ExpectShare(Get<GUIImageComp>("Text_Overlay"), {0.14f, 0.14f, 0.52f, 0.31f}, "narrative panel");
        ExpectShare(Get<GUIImageComp>("Toven_Speak_1"), {0.035f, 0.1361f, 0.135f, 0.3139f}, "portrait");
        ExpectShare(Get<GUIImageComp>("QuestLogPanel"), {0.735f, 0.1f, 0.985f, 0.23f}, "quest panel");
        // The text rows inside the panel, the font growing with the screen; the portrait inside its
        // frame, the quest inside the log.
        const Rect panel = RectOf(Get<GUIImageComp>("Text_Overlay"));
        for (const char* row : {"Row_1", "Row_2"}) {
            const Rect r = RectOf(Get<GUITextComp>(row));
            EXPECT_TRUE(r.Inside(panel)) << row;
            EXPECT_GT(r.bottom - r.top, 0.02f * H) << row;
        }
        EXPECT_TRUE(RectOf(Get<GUIImageComp>("Toven_Speak_1")).Inside(RectOf(Get<GUIImageComp>("Port_Overlay"))));
        EXPECT_TRUE(RectOf(Get<GUIImageComp>("Find the buoy")).Inside(RectOf(Get<GUIImageComp>("QuestLogPanel"))));

        // The marker over the target ahead, with its distance beside it.
        GUIImageComp* marker = Get<GUIImageComp>("OnScreenUI");
        ASSERT_TRUE(marker->IsActive());
        ExpectShare(marker, {0.4875f, 0.4556f, 0.5125f, 0.5444f}, "marker over the middle");
        EXPECT_EQ(Get<GUITextComp>("DistTextUI")->GetText(), "25m");
        const Rect distance = RectOf(Get<GUITextComp>("DistTextUI"));
        EXPECT_GT(distance.left, 0.5f * W);
        EXPECT_LT(distance.right, 0.6f * W);
        EXPECT_GT(distance.top, 0.5f * H);

        // The target off to the left: the arrow at the left edge, at the target's height.
        FindGameObject("QuestTarget")->GetTransform()->SetPosition(Vector3{-40.0f, 0.0f, 10.0f});
        Step(2);
        ASSERT_TRUE(Get<GUIImageComp>("OffScreenUI")->IsActive());
        EXPECT_FALSE(marker->IsActive());
        ExpectShare(Get<GUIImageComp>("OffScreenUI"), {0.0125f, 0.4689f, 0.0475f, 0.5311f}, "the arrow");

        // The tool tip grown to its share of the middle.
        OpenTip();
        ExpectShare(Get<GUIImageComp>("UI_ToolTipImg"), {0.25f, 0.2f, 0.75f, 0.7f}, "the tip's picture");
        ExpectShare(Get<GUIImageComp>("UI_ToolTipCont"), {0.35f, 0.7467f, 0.65f, 0.8133f}, "the prompt");
        game_pause::ReleaseAll();
        harness.reset();
    }
}

TEST_F(StoryHud, TheLetterboxAndTheTipAreDrawn)
{
    if (!StartAt(Size{1280, 720}, true))
        GTEST_SKIP() << "no GL context on this machine";
    ShowTheHud();
    std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    Keep(frame, "hud");
    EXPECT_EQ(PixelAt(frame, 0.7f, 0.05f), (std::array<int, 3>{0, 0, 0})) << "the top bar";
    EXPECT_EQ(PixelAt(frame, 0.7f, 0.95f), (std::array<int, 3>{0, 0, 0})) << "the bottom bar";
    OpenTip();
    Step();
    frame = Frame();
    Keep(frame, "tip");
    // The board's dark blue, left of its pictures.
    const std::array<int, 3> board = PixelAt(frame, 0.2656f, 0.45f);
    EXPECT_LT(board[0], 60);
    EXPECT_GT(board[2], board[0]);
}

}  // namespace
