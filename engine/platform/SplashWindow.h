#pragma once
// The splash window layer: a borderless, top-most, click-through window that shows one image over
// black at a constant opacity, driven entirely from the splash thread. CreateSplashWindow opens an Xlib
// window on a connection of its own; without a display it gives the null window, which shows
// nothing and lets the splash run its state word and fade steps alone.
#include <cstdint>
#include <memory>
#include <string>

struct ImageRGBA8;

// Screen rectangle: top-left corner and size in pixels.
struct SplashRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Makes Xlib safe for several threads. The entry point calls it first, before SDL starts or
// anything else talks to the X server; calling it again does nothing.
void SplashPrepareThreads();

class SplashWindow {
public:
    virtual ~SplashWindow() = default;

    // False for the null window, which never shows anything.
    virtual bool Shows() const = 0;

    // The primary monitor's rectangle and its work area (the part not taken by panels).
    virtual bool PrimaryMonitor(SplashRect& out) = 0;
    virtual bool WorkArea(SplashRect& out) = 0;

    // Creates the window, hidden, with its class name and title, at the given corner and size.
    virtual bool Create(const std::string& className, const std::string& title, const SplashRect& rect) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    // Handles waiting window-system events without blocking; false once the window system is gone.
    virtual bool PumpEvents() = 0;

    // Shows image composited over opaque black at the constant opacity alpha (0 to 255), and
    // moves and sizes the window to rect.
    virtual void Redraw(const ImageRGBA8& image, const SplashRect& rect, uint8_t alpha) = 0;

    // Reads back what the window shows now (diagnostics); false when nothing can be read.
    virtual bool Capture(ImageRGBA8& out)
    {
        (void)out;
        return false;
    }
};

// The Xlib window when a display opens, else the null window.
std::unique_ptr<SplashWindow> CreateSplashWindow();
std::unique_ptr<SplashWindow> CreateNullSplashWindow();
