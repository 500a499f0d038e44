#pragma once
// The splash screen and the start-up hand-over between the main thread and the splash thread.
//
// While the main thread opens the graphics device, the input devices and the first scene, the
// splash thread shows the splash image in a borderless top-most window centred on the primary
// monitor, fades it in, and fades it out and hides it once the main thread says loading is done.
// The two threads meet only in the state word (SplashStateValue), which both sides change by
// compare-and-swap, so neither can overwrite a step the other has taken.
//
// Main thread, in order: StartSplashThread, WaitUntilDrawn, (start the engine, queue the first
// scene), Close (returns once the splash is closed), Join.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/ImageFile.h"
#include "engine/platform/SplashWindow.h"

// Values of the state word.
enum SplashStateValue : int32_t {
    kSplashIdle = 0,           // not started
    kSplashStarting = 1,       // splash thread starting
    kSplashWindowCreated = 2,  // splash window created
    kSplashDrawn = 3,          // splash drawn (set by whichever thread gets there first)
    kSplashClosing = 4,        // loading finished, splash asked to close
    kSplashClosed = 5,         // splash faded out and hidden
};

// The splash section of the launch settings; the splash thread keeps its own copy.
struct SplashSettings {
    std::string className = "GameSplash";
    std::string windowName = "PlimSplash";
    std::string imagePath;  // as written in the settings; '\' separators are accepted
};

// Pause between two fade passes: a display frame while a window shows, a short sleep with the
// null window (so the thread never spins a processor while the main thread loads).
struct SplashTiming {
    std::chrono::microseconds frameInterval{16000};
    std::chrono::microseconds idleInterval{1000};
};

inline constexpr uint8_t kSplashFadeStep = 17;
inline constexpr int kSplashDefaultCentreX = 640;
inline constexpr int kSplashDefaultCentreY = 360;
inline constexpr int kSplashDefaultSize = 512;
inline constexpr int kSplashBorder = 192;  // the created window is this much larger than the image

// One fade-in pass: +17 up to 255 (0, 17, ..., 238, 255 in 15 passes). One fade-out pass: -17
// down to 0.
uint8_t SplashFadeInStep(uint8_t alpha);
uint8_t SplashFadeOutStep(uint8_t alpha);

class SplashHandshake {
public:
    // Makes the splash window; called on the splash thread. Null or empty gives the null window.
    using WindowFactory = std::function<std::unique_ptr<SplashWindow>()>;

    explicit SplashHandshake(SplashTiming timing = {});
    ~SplashHandshake();  // closes the splash if still open and joins the thread
    SplashHandshake(const SplashHandshake&) = delete;
    SplashHandshake& operator=(const SplashHandshake&) = delete;

    // Starts the splash thread when the state word is 0 (0 -> 1); otherwise does nothing and
    // returns false. When no thread can be started the state goes straight to 5 (one stderr
    // line) and the game starts without a splash.
    bool StartSplashThread(const SplashSettings& settings, WindowFactory makeWindow);

    // Main thread: waits until the splash is drawn (state 3 or later), taking the step 2 -> 3
    // itself if it gets there first. Returns at once when the splash was never started.
    void WaitUntilDrawn();

    // Main thread, once loading is finished: asks the splash to close (3 -> 4) and waits until it
    // has (state 5). Returns at once when the splash was never started or is closed already.
    void Close();

    // Waits for the splash thread to end (after Close). Safe to call more than once.
    void Join();

    int32_t State() const { return m_state.load(std::memory_order_acquire); }
    bool Started() const { return m_started.load(std::memory_order_acquire); }

private:
    void SplashThreadMain(SplashSettings settings, WindowFactory makeWindow);
    void CentreOnPrimaryMonitor();
    void SplashRedraw();
    bool Advance(int32_t from, int32_t to);
    void PausePass() const;

    std::atomic<int32_t> m_state{kSplashIdle};
    std::atomic<bool> m_started{false};
    std::thread m_thread;
    SplashTiming m_timing;

    // Owned and used by the splash thread only.
    std::unique_ptr<SplashWindow> m_window;
    ImageRGBA8 m_image;
    uint8_t m_alpha = 0;
    int m_centreX = kSplashDefaultCentreX;
    int m_centreY = kSplashDefaultCentreY;
    std::chrono::microseconds m_passInterval{0};
};
