// The splash hand-over between the main thread and the splash thread, driven through a fake
// window whose steps can be delayed or held until the main thread has reached a given state.
#include "engine/core/SplashHandshake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/ImageFixtures.h"

namespace {

using namespace std::chrono_literals;

enum class Step { Create, Show, Pump, Redraw, Hide };

// What the splash thread did to its window, in order.
struct FakeLog {
    std::mutex mutex;
    bool created = false;
    SplashRect createdRect;
    std::string className;
    std::string title;
    int shows = 0;
    int hides = 0;
    std::vector<uint8_t> alphas;  // one per redraw
    std::vector<SplashRect> redrawRects;
    bool visible = false;

    std::vector<uint8_t> Alphas()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return alphas;
    }
    size_t RedrawCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return alphas.size();
    }
};

struct FakeOptions {
    bool hasMonitor = true;
    SplashRect monitor{0, 0, 1920, 1080};
    SplashRect workArea{0, 0, 1920, 1040};
    bool createFails = false;
    int pumpFailsAt = -1;  // the pump call (counted from 0) that reports the window system gone
    // Called on the splash thread as each step begins; may sleep or wait on the state word.
    std::function<void(Step, uint8_t alpha)> hook;
};

class FakeSplashWindow final : public SplashWindow {
public:
    FakeSplashWindow(std::shared_ptr<FakeLog> log, FakeOptions options)
        : m_log(std::move(log)), m_options(std::move(options))
    {
    }

    bool Shows() const override { return true; }
    bool PrimaryMonitor(SplashRect& out) override
    {
        out = m_options.monitor;
        return m_options.hasMonitor;
    }
    bool WorkArea(SplashRect& out) override
    {
        out = m_options.workArea;
        return m_options.hasMonitor;
    }
    bool Create(const std::string& className, const std::string& title, const SplashRect& rect) override
    {
        Hook(Step::Create, 0);
        if (m_options.createFails)
            return false;
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->created = true;
        m_log->createdRect = rect;
        m_log->className = className;
        m_log->title = title;
        return true;
    }
    void Show() override
    {
        Hook(Step::Show, 0);
        std::lock_guard<std::mutex> lock(m_log->mutex);
        ++m_log->shows;
        m_log->visible = true;
    }
    void Hide() override
    {
        Hook(Step::Hide, 0);
        std::lock_guard<std::mutex> lock(m_log->mutex);
        ++m_log->hides;
        m_log->visible = false;
    }
    bool PumpEvents() override
    {
        Hook(Step::Pump, 0);
        return m_pumps++ != m_options.pumpFailsAt;
    }
    void Redraw(const ImageRGBA8& image, const SplashRect& rect, uint8_t alpha) override
    {
        Hook(Step::Redraw, alpha);
        EXPECT_FALSE(image.Empty());
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->alphas.push_back(alpha);
        m_log->redrawRects.push_back(rect);
    }

private:
    void Hook(Step step, uint8_t alpha)
    {
        if (m_options.hook)
            m_options.hook(step, alpha);
    }

    std::shared_ptr<FakeLog> m_log;
    FakeOptions m_options;
    int m_pumps = 0;
};

SplashTiming FastTiming()
{
    SplashTiming timing;
    timing.frameInterval = 100us;
    timing.idleInterval = 100us;
    return timing;
}

// Runs body on a helper thread; a hand-over that never completes fails the test instead of
// hanging the test program.
void WithinDeadline(const std::function<void()>& body, std::chrono::seconds limit = 20s)
{
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the splash hand-over did not finish within " << limit.count() << " s";
        std::fflush(stdout);
        _exit(1);
    }
    done.get();
}

void WaitFor(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::sleep_for(50us);
}

// A small image file in a temporary folder, for the splash to load.
class SplashImageFile {
public:
    SplashImageFile(int width = 60, int height = 40)
    {
        m_path = m_folder.File("splash.bmp");
        imagefix::WriteBmp24(m_path, width, height, [](int x, int y) {
            return imagefix::Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200};
        });
    }
    const std::string& Path() const { return m_path; }
    const imagefix::TempFolder& Folder() const { return m_folder; }

private:
    imagefix::TempFolder m_folder;
    std::string m_path;
};

SplashHandshake::WindowFactory FakeFactory(std::shared_ptr<FakeLog> log, FakeOptions options)
{
    return [log, options] { return std::make_unique<FakeSplashWindow>(log, options); };
}

// The whole hand-over as the entry point runs it.
void RunMainSide(SplashHandshake& splash)
{
    splash.WaitUntilDrawn();
    EXPECT_GE(splash.State(), kSplashDrawn);
    splash.Close();
    EXPECT_EQ(splash.State(), kSplashClosed);
    splash.Join();
}

std::vector<uint8_t> FadeInFrom0()
{
    std::vector<uint8_t> values;
    for (int a = 17; a <= 255; a += 17)
        values.push_back(static_cast<uint8_t>(a));
    return values;
}

}  // namespace

TEST(SplashFade, StepsAsGiven)
{
    struct Case {
        uint8_t from;
        uint8_t fadeIn;
        uint8_t fadeOut;
    };
    const Case cases[] = {
        {0, 17, 0}, {17, 34, 0}, {16, 33, 0}, {100, 117, 83}, {238, 255, 221},
        {237, 254, 220}, {238 + 1, 255, 222}, {250, 255, 233}, {255, 255, 238},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplashFadeInStep(c.from), c.fadeIn) << int(c.from);
        EXPECT_EQ(SplashFadeOutStep(c.from), c.fadeOut) << int(c.from);
    }

    // From 0 the fade-in reaches 255 in 15 passes; from 255 the fade-out takes 15.
    uint8_t alpha = 0;
    int passes = 0;
    while (alpha != 255) {
        alpha = SplashFadeInStep(alpha);
        ++passes;
    }
    EXPECT_EQ(passes, 15);
    passes = 0;
    while (alpha != 0) {
        alpha = SplashFadeOutStep(alpha);
        ++passes;
    }
    EXPECT_EQ(passes, 15);
}

TEST(SplashHandshake, FullFadeInThenFadeOutRedrawsEveryStep)
{
    SplashImageFile image;
    auto log = std::make_shared<FakeLog>();
    SplashHandshake splash(FastTiming());
    SplashSettings settings;
    settings.className = "TestSplash";
    settings.windowName = "Test splash";
    settings.imagePath = image.Path();
    ASSERT_TRUE(splash.StartSplashThread(settings, FakeFactory(log, {})));

    WithinDeadline([&] {
        splash.WaitUntilDrawn();
        // Hold until the fade-in has reached full opacity and stayed there a few passes.
        WaitFor([&] {
            const std::vector<uint8_t> a = log->Alphas();
            return std::count(a.begin(), a.end(), 255) >= 3;
        });
        splash.Close();
        EXPECT_EQ(splash.State(), kSplashClosed);
        splash.Join();
    });

    std::vector<uint8_t> alphas = log->Alphas();
    // Drawn once at 0 before the state reaches 3 (unless the main thread took that step first,
    // which skips the draw), then 17, 34, ..., 255, held, then 238 ... 0.
    if (!alphas.empty() && alphas.front() == 0)
        alphas.erase(alphas.begin());
    std::vector<uint8_t> expected;
    for (uint8_t a : FadeInFrom0())
        expected.push_back(a);
    alphas.erase(std::unique(alphas.begin(), alphas.end()), alphas.end());
    for (int a = 238; a >= 0; a -= 17)
        expected.push_back(static_cast<uint8_t>(a));
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(log->className, "TestSplash");
    EXPECT_EQ(log->title, "Test splash");
    EXPECT_EQ(log->shows, 1);
    EXPECT_EQ(log->hides, 1);
    EXPECT_FALSE(log->visible);
}

TEST(SplashHandshake, GeometryFromMonitorAndImage)
{
    struct Case {
        const char* name;
        int imageWidth;
        int imageHeight;
        bool hasMonitor;
        SplashRect monitor;
        SplashRect workArea;
        SplashRect created;
        SplashRect firstRedraw;
    };
    const Case cases[] = {
        {"600x400 on 1920x1080", 600, 400, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040},
         {564, 244, 792, 592}, {660, 320, 600, 400}},
        {"primary monitor to the right", 100, 50, true, {1920, 0, 1280, 1024}, {1920, 30, 1280, 994},
         {1920 + 640 - 146, 512 - 121, 292, 242}, {1920 + 590, 30 + 472, 100, 50}},
        {"no monitor: the default centre", 600, 400, false, {}, {}, {640 - 396, 360 - 296, 792, 592},
         {340, 160, 600, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplashImageFile image(c.imageWidth, c.imageHeight);
        auto log = std::make_shared<FakeLog>();
        FakeOptions options;
        options.hasMonitor = c.hasMonitor;
        options.monitor = c.monitor;
        options.workArea = c.workArea;
        SplashHandshake splash(FastTiming());
        SplashSettings settings;
        settings.imagePath = image.Path();
        ASSERT_TRUE(splash.StartSplashThread(settings, FakeFactory(log, options)));
        WithinDeadline([&] { RunMainSide(splash); });

        const SplashRect& r = log->createdRect;
        EXPECT_EQ(r.x, c.created.x);
        EXPECT_EQ(r.y, c.created.y);
        EXPECT_EQ(r.width, c.created.width);
        EXPECT_EQ(r.height, c.created.height);
        ASSERT_FALSE(log->redrawRects.empty());
        const SplashRect& d = log->redrawRects.front();
        EXPECT_EQ(d.x, c.firstRedraw.x);
        EXPECT_EQ(d.y, c.firstRedraw.y);
        EXPECT_EQ(d.width, c.firstRedraw.width);
        EXPECT_EQ(d.height, c.firstRedraw.height);
    }
}

// Every ordering of the two threads' steps that a test can force ends in state 5, with the
// fade-out starting from whatever alpha the fade-in had reached.
TEST(SplashHandshake, EveryForcedInterleavingCloses)
{
    using Hook = std::function<void(Step, uint8_t)>;
    struct Case {
        const char* name;
        // Builds the fake's hook; it may read the state word and raise gate when it has reached
        // the point the main thread is to wait for.
        Hook (*hook)(SplashHandshake&, std::atomic<bool>& gate);
        bool waitForDrawn;                 // the main thread waits for state 3 before closing
        bool waitForGate;                  // the main thread waits for the gate before closing
        std::vector<uint8_t> alphas;       // the expected tail of the redrawn alphas, when checked
        int pumpFailsAt = -1;
    };
    const Case cases[] = {
        // The window is slow to appear: the main thread is already waiting.
        {"slow create",
         [](SplashHandshake&, std::atomic<bool>&) -> Hook {
             return [](Step step, uint8_t) {
                 if (step == Step::Create)
                     std::this_thread::sleep_for(20ms);
             };
         },
         true, false, {}},
        // The main thread takes 2 -> 3 while the window is being shown; the splash thread then
        // skips its own first draw.
        {"main sets drawn during show",
         [](SplashHandshake& s, std::atomic<bool>&) -> Hook {
             return [&s](Step step, uint8_t) {
                 if (step == Step::Show)
                     WaitFor([&] { return s.State() >= kSplashDrawn; });
             };
         },
         true, false, {}},
        // The splash thread has seen state 2 and is drawing when the main thread takes 2 -> 3,
        // finishes loading and asks to close (3 -> 4): the splash thread's own step to 3 must
        // not undo the 4, or each thread would wait for the other for ever.
        {"main closes during the first draw",
         [](SplashHandshake& s, std::atomic<bool>& gate) -> Hook {
             return [&s, &gate](Step step, uint8_t) {
                 if (step == Step::Redraw && s.State() == kSplashWindowCreated) {
                     gate = true;
                     WaitFor([&] { return s.State() >= kSplashClosing; });
                 }
             };
         },
         false, true, {0}},
        // Loading finishes part-way through the fade-in: the fade-out starts from 85.
        {"close during the fade-in",
         [](SplashHandshake& s, std::atomic<bool>& gate) -> Hook {
             return [&s, &gate](Step step, uint8_t alpha) {
                 if (step == Step::Redraw && alpha == 85) {
                     gate = true;
                     WaitFor([&] { return s.State() >= kSplashClosing; });
                 }
             };
         },
         true, true, {0, 17, 34, 51, 68, 85, 68, 51, 34, 17, 0}},
        // Every step slow: the main thread closes long before the fade-in ends.
        {"every step slow",
         [](SplashHandshake&, std::atomic<bool>&) -> Hook {
             return [](Step, uint8_t) { std::this_thread::sleep_for(2ms); };
         },
         true, false, {}},
        // The window system goes away during the fade-in: the splash closes on its own, and
        // the main thread finds it closed.
        {"window system gone",
         [](SplashHandshake& s, std::atomic<bool>& gate) -> Hook {
             return [&s, &gate](Step step, uint8_t) {
                 if (step == Step::Hide)
                     gate = true;
                 (void)s;
             };
         },
         true, true, {0, 17, 34, 17, 0}, 2},
        // The main thread closes without waiting for the drawn state first.
        {"close without waiting",
         [](SplashHandshake&, std::atomic<bool>&) -> Hook {
             return [](Step step, uint8_t) {
                 if (step == Step::Create || step == Step::Show)
                     std::this_thread::sleep_for(5ms);
             };
         },
         false, false, {}},
    };

    SplashImageFile image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<FakeLog>();
        std::atomic<bool> gate{false};
        SplashHandshake splash(FastTiming());
        FakeOptions options;
        options.hook = c.hook(splash, gate);
        options.pumpFailsAt = c.pumpFailsAt;
        SplashSettings settings;
        settings.imagePath = image.Path();
        ASSERT_TRUE(splash.StartSplashThread(settings, FakeFactory(log, options)));
        WithinDeadline([&] {
            if (c.waitForDrawn) {
                splash.WaitUntilDrawn();
                EXPECT_GE(splash.State(), kSplashDrawn);
            }
            if (c.waitForGate)
                WaitFor([&] { return gate.load(); });
            splash.Close();
            EXPECT_EQ(splash.State(), kSplashClosed);
            splash.Join();
        });
        EXPECT_EQ(log->hides, 1);
        const std::vector<uint8_t> alphas = log->Alphas();
        if (!alphas.empty()) {
            EXPECT_EQ(alphas.back(), 0);
            // The alphas rise by the fade-in steps (holding at 255), then fall by the fade-out steps.
            auto peak = std::max_element(alphas.begin(), alphas.end());
            for (auto it = alphas.begin(); it != peak; ++it)
                EXPECT_EQ(*(it + 1), SplashFadeInStep(*it));
            for (auto it = peak; it + 1 != alphas.end(); ++it)
                EXPECT_TRUE(*(it + 1) == SplashFadeOutStep(*it) || (*it == 255 && *(it + 1) == 255));
        }
        // The draw at 0 before state 3 happens only when the splash thread gets there first.
        auto withoutFirstDraw = [](std::vector<uint8_t> a) {
            if (a.size() > 1 && a.front() == 0)
                a.erase(a.begin());
            return a;
        };
        if (!c.alphas.empty()) {
            EXPECT_EQ(withoutFirstDraw(alphas), withoutFirstDraw(c.alphas));
        }
    }
}

TEST(SplashHandshake, RandomDelaysOnBothSidesAlwaysClose)
{
    SplashImageFile image;
    std::mt19937 rng(12345);
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(run);
        auto seed = rng();
        auto log = std::make_shared<FakeLog>();
        FakeOptions options;
        auto stepRng = std::make_shared<std::mt19937>(seed);
        options.hook = [stepRng](Step, uint8_t) {
            std::this_thread::sleep_for(std::chrono::microseconds((*stepRng)() % 300));
        };
        SplashHandshake splash(FastTiming());
        SplashSettings settings;
        settings.imagePath = image.Path();
        ASSERT_TRUE(splash.StartSplashThread(settings, FakeFactory(log, options)));
        const auto beforeWait = std::chrono::microseconds(rng() % 400);
        const auto beforeClose = std::chrono::microseconds(rng() % 3000);
        WithinDeadline([&] {
            std::this_thread::sleep_for(beforeWait);
            splash.WaitUntilDrawn();
            std::this_thread::sleep_for(beforeClose);
            splash.Close();
            EXPECT_EQ(splash.State(), kSplashClosed);
            splash.Join();
        });
        // No draw at all is right when the main thread closed before the first fade pass.
        const std::vector<uint8_t> alphas = log->Alphas();
        if (!alphas.empty()) {
            EXPECT_EQ(alphas.back(), 0);
        }
        EXPECT_EQ(log->hides, 1);
    }
}

TEST(SplashHandshake, StartsOnceAndNeverStartedNeverWaits)
{
    auto log = std::make_shared<FakeLog>();
    int made = 0;
    SplashHandshake idle(FastTiming());
    WithinDeadline([&] {
        // Nothing started: neither wait blocks and the state stays 0.
        idle.WaitUntilDrawn();
        idle.Close();
        idle.Join();
    });
    EXPECT_EQ(idle.State(), kSplashIdle);
    EXPECT_FALSE(idle.Started());

    SplashHandshake splash(FastTiming());
    auto factory = [&made, log] {
        ++made;
        return std::make_unique<FakeSplashWindow>(log, FakeOptions{});
    };
    EXPECT_TRUE(splash.StartSplashThread({}, factory));
    EXPECT_TRUE(splash.Started());
    EXPECT_FALSE(splash.StartSplashThread({}, factory));
    WithinDeadline([&] { RunMainSide(splash); });
    EXPECT_FALSE(splash.StartSplashThread({}, factory));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(splash.State(), kSplashClosed);
}

TEST(SplashHandshake, MissingImageStillClosesWithOneLine)
{
    imagefix::TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    auto log = std::make_shared<FakeLog>();
    SplashHandshake splash(FastTiming());
    SplashSettings settings;
    // Written the way the settings file writes paths; the splash reads it with '/' separators.
    settings.imagePath = folder.Path() + "\\Textures\\NoSuchSplash.png";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(splash.StartSplashThread(settings, FakeFactory(log, {})));
    WithinDeadline([&] { RunMainSide(splash); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(folder.Path() + "/Textures/NoSuchSplash.png"), std::string::npos) << err;
    // The window keeps the default size with its corner at the centre, and nothing is drawn.
    EXPECT_TRUE(log->created);
    EXPECT_EQ(log->createdRect.x, 960);
    EXPECT_EQ(log->createdRect.y, 540);
    EXPECT_EQ(log->createdRect.width, 512);
    EXPECT_EQ(log->createdRect.height, 512);
    EXPECT_EQ(log->RedrawCount(), 0u);
    EXPECT_EQ(log->hides, 1);
}

TEST(SplashHandshake, BackslashPathsLoad)
{
    SplashImageFile image;
    auto log = std::make_shared<FakeLog>();
    SplashHandshake splash(FastTiming());
    SplashSettings settings;
    settings.imagePath = image.Folder().Path() + "\\splash.bmp";
    ASSERT_TRUE(splash.StartSplashThread(settings, FakeFactory(log, {})));
    WithinDeadline([&] { RunMainSide(splash); });
    EXPECT_GT(log->RedrawCount(), 0u);
    EXPECT_EQ(log->createdRect.width, 60 + 192);
}

TEST(SplashHandshake, BrokenWindowsStillLetTheGameStart)
{
    SplashImageFile image;
    SplashSettings settings;
    settings.imagePath = image.Path();

    struct Case {
        const char* name;
        SplashHandshake::WindowFactory factory;
        int stderrLines;
    };
    auto log = std::make_shared<FakeLog>();
    FakeOptions failing;
    failing.createFails = true;
    const Case cases[] = {
        {"no factory: the null window", nullptr, 0},
        {"factory gives nothing", [] { return std::unique_ptr<SplashWindow>(); }, 0},
        {"the null window", [] { return CreateNullSplashWindow(); }, 0},
        {"window creation fails", FakeFactory(log, failing), 1},
        {"the factory throws",
         []() -> std::unique_ptr<SplashWindow> { throw std::runtime_error("no window for you"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplashHandshake splash(FastTiming());
        testing::internal::CaptureStderr();
        ASSERT_TRUE(splash.StartSplashThread(settings, c.factory));
        WithinDeadline([&] { RunMainSide(splash); });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.stderrLines) << err;
    }
    EXPECT_EQ(log->RedrawCount(), 0u);
}

TEST(SplashHandshake, DestructionClosesAnOpenSplash)
{
    SplashImageFile image;
    auto log = std::make_shared<FakeLog>();
    SplashSettings settings;
    settings.imagePath = image.Path();
    WithinDeadline([&] {
        SplashHandshake splash(FastTiming());
        ASSERT_TRUE(splash.StartSplashThread(settings, FakeFactory(log, {})));
        splash.WaitUntilDrawn();
    });
    EXPECT_EQ(log->hides, 1);
}

TEST(SplashImage, ShippedImageDecodes)
{
    const std::string source = std::string(TW_SOURCE_DIR) + "/content/Assets/Textures/Splash.png";
    ImageRGBA8 image;
    ASSERT_TRUE(DecodeImageFile(source, image));
    EXPECT_EQ(image.width, 480);
    EXPECT_EQ(image.height, 270);
    // The working folder carries it where the launch settings point.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(TW_RUN_DIR) + "/Assets/Textures/Splash.png"));
}
