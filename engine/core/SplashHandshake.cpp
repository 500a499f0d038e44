#include "engine/core/SplashHandshake.h"

#include "engine/core/Path.h"

#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

namespace {

// Waiting on the other thread: a few yields first (the other side is usually one step away),
// then short sleeps, so a wait never spins a processor for long.
class WaitBackoff {
public:
    void Pause()
    {
        if (m_rounds < 64) {
            ++m_rounds;
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

private:
    int m_rounds = 0;
};

}  // namespace

uint8_t SplashFadeInStep(uint8_t alpha)
{
    if (alpha == 255)
        return alpha;
    if (255 - alpha <= kSplashFadeStep)
        return 255;
    return static_cast<uint8_t>(alpha + kSplashFadeStep);
}

uint8_t SplashFadeOutStep(uint8_t alpha)
{
    return alpha < kSplashFadeStep ? 0 : static_cast<uint8_t>(alpha - kSplashFadeStep);
}

SplashHandshake::SplashHandshake(SplashTiming timing) : m_timing(timing) {}

SplashHandshake::~SplashHandshake()
{
    Close();
    Join();
}

bool SplashHandshake::Advance(int32_t from, int32_t to)
{
    int32_t expected = from;
    return m_state.compare_exchange_strong(expected, to, std::memory_order_acq_rel, std::memory_order_acquire);
}

bool SplashHandshake::StartSplashThread(const SplashSettings& settings, WindowFactory makeWindow)
{
    if (!Advance(kSplashIdle, kSplashStarting))
        return false;
    m_started.store(true, std::memory_order_release);
    try {
        m_thread = std::thread(&SplashHandshake::SplashThreadMain, this, settings, std::move(makeWindow));
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "Splash: cannot start the splash thread (%s); starting without a splash\n",
                     error.what());
        Advance(kSplashStarting, kSplashClosed);
        return false;
    }
    return true;
}

void SplashHandshake::WaitUntilDrawn()
{
    WaitBackoff backoff;
    for (;;) {
        const int32_t state = State();
        if (state == kSplashIdle || state >= kSplashDrawn)
            return;
        // The window exists: the main thread may take the step to "drawn" itself (a no-op on
        // the window, which only the splash thread touches).
        if (state == kSplashWindowCreated && Started() && Advance(kSplashWindowCreated, kSplashDrawn))
            return;
        backoff.Pause();
    }
}

void SplashHandshake::Close()
{
    WaitBackoff backoff;
    for (;;) {
        const int32_t state = State();
        if (state == kSplashIdle || state == kSplashClosed)
            return;
        if (state == kSplashWindowCreated && Started())
            Advance(kSplashWindowCreated, kSplashDrawn);
        else if (state == kSplashDrawn)
            Advance(kSplashDrawn, kSplashClosing);
        else
            backoff.Pause();  // starting, or closing: the splash thread has the next step
    }
}

void SplashHandshake::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SplashHandshake::PausePass() const
{
    if (m_passInterval.count() > 0)
        std::this_thread::sleep_for(m_passInterval);
    else
        std::this_thread::yield();
}

void SplashHandshake::CentreOnPrimaryMonitor()
{
    SplashRect monitor;
    if (m_window->PrimaryMonitor(monitor) && monitor.width > 0 && monitor.height > 0) {
        m_centreX = monitor.x + monitor.width / 2;
        m_centreY = monitor.y + monitor.height / 2;
    }
}

void SplashHandshake::SplashRedraw()
{
    if (m_image.Empty())
        return;  // nothing visible without an image
    SplashRect area;
    if (!m_window->WorkArea(area) || area.width <= 0 || area.height <= 0)
        area = {m_centreX - kSplashDefaultCentreX, m_centreY - kSplashDefaultCentreY, 2 * kSplashDefaultCentreX,
                2 * kSplashDefaultCentreY};
    const SplashRect rect{area.x + (area.width - m_image.width) / 2, area.y + (area.height - m_image.height) / 2,
                          m_image.width, m_image.height};
    m_window->Redraw(m_image, rect, m_alpha);
}

void SplashHandshake::SplashThreadMain(SplashSettings settings, WindowFactory makeWindow)
{
    try {
        m_window = makeWindow ? makeWindow() : nullptr;
        if (!m_window)
            m_window = CreateNullSplashWindow();
        m_passInterval = m_window->Shows() ? m_timing.frameInterval : m_timing.idleInterval;

        CentreOnPrimaryMonitor();

        // An empty path means no splash image is configured; a path that does not decode has
        // already been reported by the decoder. Either way the splash shows nothing.
        if (!settings.imagePath.empty())
            DecodeImageFile(ToNativePath(settings.imagePath), m_image);

        SplashRect rect{m_centreX, m_centreY, kSplashDefaultSize, kSplashDefaultSize};
        if (!m_image.Empty()) {
            rect.width = m_image.width + kSplashBorder;
            rect.height = m_image.height + kSplashBorder;
            rect.x = m_centreX - rect.width / 2;
            rect.y = m_centreY - rect.height / 2;
        }

        if (!m_window->Create(settings.className, settings.windowName, rect)) {
            std::fprintf(stderr, "Splash: cannot create the splash window; starting without a splash\n");
            m_window = CreateNullSplashWindow();
            m_passInterval = m_timing.idleInterval;
        }

        Advance(kSplashStarting, kSplashWindowCreated);
        m_window->Show();
        if (State() == kSplashWindowCreated) {
            SplashRedraw();
            Advance(kSplashWindowCreated, kSplashDrawn);  // fails harmlessly when the main thread took it
        }

        // Fade in (then hold) until the main thread asks the splash to close.
        while (State() == kSplashDrawn) {
            if (!m_window->PumpEvents())
                break;
            m_alpha = SplashFadeInStep(m_alpha);
            SplashRedraw();
            PausePass();
        }

        // Fade out from wherever the fade-in got to.
        while (m_alpha != 0) {
            m_alpha = SplashFadeOutStep(m_alpha);
            SplashRedraw();
            PausePass();
        }

        m_image.Clear();
        m_window->Hide();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Splash: the splash failed (%s); starting without a splash\n", error.what());
    }

    // Closed: from "drawn" when the window system went away before the main thread asked, or
    // from "asked to close"; from any earlier step when the splash failed.
    int32_t state = State();
    while (state != kSplashClosed && !m_state.compare_exchange_weak(state, kSplashClosed, std::memory_order_acq_rel,
                                                                     std::memory_order_acquire)) {
    }
    m_window.reset();
}
