// Splash window over Xlib. The window lives on a display connection of its own that only the splash
// thread uses: an override-redirect window (no frame, never focused, above ordinary windows) with
// an empty input region (X Shape extension), so clicks pass through it to what lies beneath. The
// fade goes through _NET_WM_WINDOW_OPACITY when a compositor runs; without one the pixels are
// darkened toward black instead.
#include "engine/platform/SplashWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/platform/ImageFile.h"
#include "engine/platform/X11Pixels.h"

#if __has_include(<X11/extensions/Xrandr.h>)
#include <X11/extensions/Xrandr.h>
// Only the header is needed at build time. FindMonitor loads the library itself at run time, so a
// program built with RandR support still starts on a machine without it.
#define TW_SPLASH_HAVE_XRANDR 1
#else
#define TW_SPLASH_HAVE_XRANDR 0
#endif

// Xlib wants XInitThreads to run before its other calls once more than one thread uses the
// library, so this belongs ahead of any display being opened. The once flag makes repeated or
// simultaneous calls harmless: one runs it and the others wait for it to finish.
void SplashPrepareThreads()
{
    static std::once_flag once;
    std::call_once(once, [] { XInitThreads(); });
}

namespace {

// Stands in when there is no usable display. Create and PumpEvents answer true, so a caller can
// run its usual sequence without treating this as a failure, while the monitor queries answer
// false and leave the rectangle untouched.
class NullSplashWindow final : public SplashWindow {
public:
    bool Shows() const override { return false; }
    bool PrimaryMonitor(SplashRect&) override { return false; }
    bool WorkArea(SplashRect&) override { return false; }
    bool Create(const std::string&, const std::string&, const SplashRect&) override { return true; }
    void Show() override {}
    void Hide() override {}
    bool PumpEvents() override { return true; }
    void Redraw(const ImageRGBA8&, const SplashRect&, uint8_t) override {}
};

// X protocol limits: positions are 16-bit signed, sizes 16-bit unsigned and never 0.
int ClampPosition(int v)
{
    return std::clamp(v, -32768, 32767);
}

int ClampSize(int v)
{
    // Zero and negative sizes become 1, because the server rejects an empty window. The upper cap
    // is the same 32767 that PrepareImage puts on the image.
    return std::clamp(v, 1, 32767);
}

bool Intersect(const SplashRect& a, const SplashRect& b, SplashRect& out)
{
    // Works on edges rather than sizes. A work area {0, 27, 3840, 1053} and a monitor {1920, 0,
    // 1920, 1080} give left 1920, top 27, right 3840 and bottom 1080, so the result is {1920, 27,
    // 1920, 1053}. Rectangles that only touch count as disjoint, and out is then left alone.
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return false;
    out = {left, top, right - left, bottom - top};
    return true;
}

// Owns the connection and everything made on it. Create has to succeed before the other calls have
// an effect: Show, Hide, Redraw and Capture return early without a window. PumpEvents and Redraw
// share m_dirty, through which an expose event leads to the pixels being sent again.
class XlibSplashWindow final : public SplashWindow {
public:
    explicit XlibSplashWindow(Display* display) : m_display(display)
    {
        m_screen = DefaultScreen(m_display);
        m_root = RootWindow(m_display, m_screen);
        m_visual = DefaultVisual(m_display, m_screen);
        m_depth = DefaultDepth(m_display, m_screen);
        m_red = X11Channel(m_visual->red_mask);
        m_green = X11Channel(m_visual->green_mask);
        m_blue = X11Channel(m_visual->blue_mask);
        m_opacityAtom = XInternAtom(m_display, "_NET_WM_WINDOW_OPACITY", False);
        char name[32];
        std::snprintf(name, sizeof(name), "_NET_WM_CM_S%d", m_screen);
        // By convention a running compositor owns the selection _NET_WM_CM_Sn for its screen, so
        // screen 0 is looked up as _NET_WM_CM_S0. The answer is taken once, here, and decides
        // which kind of fade Redraw uses.
        m_compositor = XGetSelectionOwner(m_display, XInternAtom(m_display, name, False)) != 0;
        FindMonitor();
    }

    ~XlibSplashWindow() override
    {
        // The graphics context and the window are released through the connection, so closing it
        // has to come last.
        if (m_image)
            XDestroyImage(m_image);  // frees the pixel buffer too
        if (m_gc)
            XFreeGC(m_display, m_gc);
        if (m_window)
            XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    bool Shows() const override { return true; }

    bool PrimaryMonitor(SplashRect& out) override
    {
        out = m_monitor;
        return true;
    }

    bool WorkArea(SplashRect& out) override
    {
        out = m_workArea;
        return true;
    }

    bool Create(const std::string& className, const std::string& title, const SplashRect& rect) override
    {
        if (m_window)
            return true;
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        attrs.background_pixel = BlackPixel(m_display, m_screen);
        attrs.border_pixel = 0;
        attrs.event_mask = ExposureMask;
        // The clamped rectangle is the one remembered. Redraw clamps its own target before
        // comparing, so an out-of-range request does not look like a move on every frame.
        m_rect = {ClampPosition(rect.x), ClampPosition(rect.y), ClampSize(rect.width), ClampSize(rect.height)};
        m_window = XCreateWindow(m_display, m_root, m_rect.x, m_rect.y, static_cast<unsigned>(m_rect.width),
                                 static_cast<unsigned>(m_rect.height), 0, m_depth, InputOutput, m_visual,
                                 CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
        if (!m_window)
            return false;
        MakeClickThrough();

        // XClassHint takes non-const, zero-terminated strings, hence the writable copy. One buffer
        // serves as both name and class, and it need only live until the properties are set below.
        std::vector<char> resName(className.begin(), className.end());
        resName.push_back('\0');
        XClassHint classHint{};
        classHint.res_name = resName.data();
        classHint.res_class = resName.data();
        Xutf8SetWMProperties(m_display, m_window, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr,
                             &classHint);

        const Atom typeAtom = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
        const Atom splashType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
        // Format 32 means an array of C longs to Xlib, whatever the size of a long. An Atom is an
        // unsigned long, so its address can be passed directly.
        XChangeProperty(m_display, m_window, typeAtom, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&splashType), 1);
        // Set before the window is ever mapped, so under a compositor it stays invisible until
        // Redraw gives it an opacity.
        SetOpacity(0);

        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        XFlush(m_display);
        return m_gc != nullptr;
    }

    void Show() override
    {
        if (!m_window)
            return;
        XMapRaised(m_display, m_window);
        // Waits until the server has handled the request, so the window is mapped when Show
        // returns rather than merely queued to be.
        XSync(m_display, False);
    }

    void Hide() override
    {
        if (!m_window)
            return;
        XUnmapWindow(m_display, m_window);
        XSync(m_display, False);
    }

    bool PumpEvents() override
    {
        // XNextEvent blocks on an empty queue, so XPending is asked before each read and the loop
        // ends as soon as nothing is waiting. Expose only sets the flag; the drawing is left to
        // the next Redraw.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == Expose)
                m_dirty = true;
        }
        return true;
    }

    void Redraw(const ImageRGBA8& image, const SplashRect& rect, uint8_t alpha) override
    {
        if (!m_window || !m_gc || image.Empty())
            return;
        const SplashRect target{ClampPosition(rect.x), ClampPosition(rect.y), ClampSize(rect.width),
                                ClampSize(rect.height)};
        // Requests are sent only when the rectangle really changes. A resize can discard what the
        // window shows, so the pixels are marked for sending again.
        if (target.x != m_rect.x || target.y != m_rect.y || target.width != m_rect.width ||
            target.height != m_rect.height) {
            XMoveResizeWindow(m_display, m_window, target.x, target.y, static_cast<unsigned>(target.width),
                              static_cast<unsigned>(target.height));
            m_rect = target;
            m_dirty = true;
        }
        // An image is recognised by the address and size of its pixels, not by their content, so
        // the compositing in PrepareImage is not repeated for each step of a fade.
        if (image.pixels.data() != m_source || image.width != m_sourceWidth || image.height != m_sourceHeight) {
            if (!PrepareImage(image))
                return;
            m_dirty = true;
        }

        // With a compositor the window's opacity does the fade and the pixels stay as they are;
        // without one the pixels themselves are darkened.
        const uint8_t pixelAlpha = m_compositor ? 255 : alpha;
        // In a fade from 255 to 128 under a compositor, pixelAlpha stays 255 and only the opacity
        // property is sent. Without one, pixelAlpha becomes 128, differs from m_pixelAlpha, and
        // the image is refilled and sent below.
        if (m_compositor && (alpha != m_shownAlpha || m_dirty))
            SetOpacity(alpha);
        if (m_dirty || pixelAlpha != m_pixelAlpha) {
            FillImage(pixelAlpha);
            // The picture goes to the window's top left corner at its own size; nothing here
            // scales it to the window.
            XPutImage(m_display, m_window, m_gc, m_image, 0, 0, 0, 0, static_cast<unsigned>(m_image->width),
                      static_cast<unsigned>(m_image->height));
            m_pixelAlpha = pixelAlpha;
        }
        m_shownAlpha = alpha;
        m_dirty = false;
        XFlush(m_display);
    }

    bool Capture(ImageRGBA8& out) override
    {
        out.Clear();
        if (!m_window)
            return false;
        // Lets the server finish any drawing still queued, so the capture shows the latest Redraw.
        XSync(m_display, False);
        XWindowAttributes attrs{};
        // Reading pixels from a window that is not viewable is a protocol error, so an unmapped
        // window is turned away here.
        if (!XGetWindowAttributes(m_display, m_window, &attrs) || attrs.map_state != IsViewable)
            return false;
        // Only the part of the window inside the screen can be read.
        const SplashRect screen{0, 0, DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
        SplashRect visible;
        if (!Intersect({attrs.x, attrs.y, attrs.width, attrs.height}, screen, visible))
            return false;
        // The window is a child of the root without a border, so attrs holds screen coordinates,
        // and the subtraction turns them back into window ones. A window at x = -50, 400 wide, has
        // visible.x = 0 and width 350, and is read from its column 50.
        XImage* shot = XGetImage(m_display, m_window, visible.x - attrs.x, visible.y - attrs.y,
                                 static_cast<unsigned>(visible.width), static_cast<unsigned>(visible.height),
                                 AllPlanes, ZPixmap);
        if (!shot)
            return false;
        X11ImageToRGBA(shot, m_visual, out);
        XDestroyImage(shot);
        return true;
    }

private:
    // The primary monitor (RandR when the library and the server have it, else the whole screen)
    // and its work area (the desktop's _NET_WORKAREA within that monitor).
    void FindMonitor()
    {
        m_monitor = {0, 0, DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
#if TW_SPLASH_HAVE_XRANDR
        // The library stays loaded: it hooks the connection's close.
        static void* library = dlopen("libXrandr.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (library) {
            using GetMonitors = XRRMonitorInfo* (*)(Display*, Window, Bool, int*);
            using FreeMonitors = void (*)(XRRMonitorInfo*);
            auto getMonitors = reinterpret_cast<GetMonitors>(dlsym(library, "XRRGetMonitors"));
            auto freeMonitors = reinterpret_cast<FreeMonitors>(dlsym(library, "XRRFreeMonitors"));
            int eventBase = 0;
            int errorBase = 0;
            int opcode = 0;
            // The library being installed says nothing about the server, which may lack the
            // extension, so both are checked before the call.
            const bool serverHasIt = XQueryExtension(m_display, "RANDR", &opcode, &eventBase, &errorBase);
            if (getMonitors && freeMonitors && serverHasIt) {
                int count = 0;
                XRRMonitorInfo* monitors = getMonitors(m_display, m_root, True, &count);
                if (monitors) {
                    int chosen = -1;
                    for (int i = 0; i < count; ++i) {
                        if (monitors[i].width <= 0 || monitors[i].height <= 0)
                            continue;
                        // The first monitor with a real size is kept as a fallback, and a primary
                        // one replaces it and ends the search. If none is usable, the whole screen
                        // set above stays.
                        if (chosen < 0 || monitors[i].primary) {
                            chosen = i;
                            if (monitors[i].primary)
                                break;
                        }
                    }
                    if (chosen >= 0)
                        m_monitor = {monitors[chosen].x, monitors[chosen].y, monitors[chosen].width,
                                     monitors[chosen].height};
                    freeMonitors(monitors);
                }
            }
        }
#endif
        // The fallback for every early return below, and for a work area that does not overlap the
        // monitor.
        m_workArea = m_monitor;

        long desktop = 0;
        std::vector<long> current;
        if (ReadCardinals(m_root, "_NET_CURRENT_DESKTOP", 1, current) && !current.empty())
            desktop = current[0];
        std::vector<long> areas;
        if (!ReadCardinals(m_root, "_NET_WORKAREA", 1024, areas))
            return;
        // The property holds x, y, width and height for each desktop in turn. Desktop 2 starts at
        // index 8 and needs 12 values; if only 4 were published, desktop 0 is used instead.
        if (desktop < 0 || static_cast<size_t>(desktop) * 4u + 4u > areas.size())
            desktop = 0;
        if (areas.size() < 4)
            return;
        const size_t at = static_cast<size_t>(desktop) * 4u;
        const SplashRect area{static_cast<int>(areas[at]), static_cast<int>(areas[at + 1]),
                              static_cast<int>(areas[at + 2]), static_cast<int>(areas[at + 3])};
        SplashRect inside;
        if (Intersect(area, m_monitor, inside))
            m_workArea = inside;
    }

    bool ReadCardinals(Window window, const char* name, long maxCount, std::vector<long>& out)
    {
        out.clear();
        // True asks only for an atom that already exists. If nobody has created the name, no
        // window can carry the property, and the round trip for reading it is saved.
        const Atom atom = XInternAtom(m_display, name, True);
        if (!atom)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, atom, 0, maxCount, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) != Success) {
            return false;
        }
        // A property of another type or format is ignored, which leaves out empty and makes the
        // result false. The data still has to be freed in that case.
        if (data && type == XA_CARDINAL && format == 32) {
            // Format-32 properties arrive as an array of long.
            const long* values = reinterpret_cast<const long*>(data);
            out.assign(values, values + count);
        }
        if (data)
            XFree(data);
        return !out.empty();
    }

    // An empty input region: the pointer never lands on the window, so clicks go to the windows
    // beneath. Input regions came with version 1.1 of the Shape extension.
    void MakeClickThrough()
    {
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        if (!XShapeQueryExtension(m_display, &eventBase, &errorBase) || !XShapeQueryVersion(m_display, &major, &minor) ||
            (major < 1 || (major == 1 && minor < 1))) {
            std::fprintf(stderr, "Splash: the display has no input shapes; the splash window takes clicks\n");
            return;
        }
        // Setting a list of zero rectangles makes the region empty. Only the input shape is
        // touched, so the window remains fully visible.
        XShapeCombineRectangles(m_display, m_window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }

    void SetOpacity(uint8_t alpha)
    {
        // The property is a fraction of 0xffffffff.
        const unsigned long value = static_cast<unsigned long>(alpha) * 0x01010101ul;
        XChangeProperty(m_display, m_window, m_opacityAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }

    // Composites image over black once; FillImage scales the result by the fade.
    bool PrepareImage(const ImageRGBA8& image)
    {
        if (m_image) {
            XDestroyImage(m_image);
            m_image = nullptr;
        }
        const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        // The loop below trusts width and height, so a buffer too short for them is refused before
        // anything is read.
        if (image.pixels.size() < count * 4u)
            return false;
        m_overBlack.resize(count * 3u);
        const uint8_t* src = image.pixels.data();
        uint8_t* dst = m_overBlack.data();
        for (size_t i = 0; i < count; ++i, src += 4, dst += 3) {
            const unsigned a = src[3];
            // Adding 127 rounds to the nearest value instead of down: 3 at alpha 128 is 384 + 127
            // = 511, and 511 / 255 gives 2, where plain division would give 1.
            dst[0] = static_cast<uint8_t>((src[0] * a + 127u) / 255u);
            dst[1] = static_cast<uint8_t>((src[1] * a + 127u) / 255u);
            dst[2] = static_cast<uint8_t>((src[2] * a + 127u) / 255u);
        }

        const unsigned width = static_cast<unsigned>(std::min(image.width, 32767));
        const unsigned height = static_cast<unsigned>(std::min(image.height, 32767));
        // Created without data so that Xlib works out bytes_per_line from the width and the 32-bit
        // row padding; the buffer size below depends on it.
        m_image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr, width,
                               height, 32, 0);
        if (!m_image)
            return false;
        // The buffer has to come from the malloc family, because XDestroyImage releases it with
        // the image.
        m_image->data = static_cast<char*>(std::calloc(static_cast<size_t>(m_image->bytes_per_line), height));
        if (!m_image->data) {
            XDestroyImage(m_image);
            m_image = nullptr;
            return false;
        }
        m_source = image.pixels.data();
        m_sourceWidth = image.width;
        m_sourceHeight = image.height;
        return true;
    }

    void FillImage(uint8_t alpha)
    {
        // One table for the whole image saves three divisions a pixel. At alpha 255 each entry
        // maps to itself, and at 0 they are all 0.
        uint8_t scale[256];
        for (unsigned c = 0; c < 256; ++c)
            scale[c] = static_cast<uint8_t>((c * alpha + 127u) / 255u);
        const int width = m_image->width;
        const int height = m_image->height;
        const uint8_t* src = m_overBlack.data();
        // Rows step by the source width, not by the image's, which PrepareImage may have capped.
        const size_t srcStride = static_cast<size_t>(m_sourceWidth) * 3u;
        const uint32_t one = 1;
        const bool hostLsb = *reinterpret_cast<const uint8_t*>(&one) == 1;
        // Whole 32-bit values can be stored only if the image has 32-bit pixels in this machine's
        // byte order. XPutPixel handles the other layouts, more slowly.
        const bool direct = m_image->bits_per_pixel == 32 && (m_image->byte_order == LSBFirst) == hostLsb;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = src + static_cast<size_t>(y) * srcStride;
            auto* out = reinterpret_cast<uint32_t*>(m_image->data + static_cast<size_t>(y) * m_image->bytes_per_line);
            for (int x = 0; x < width; ++x, row += 3) {
                const unsigned long pixel = m_red.Pack(scale[row[0]]) | m_green.Pack(scale[row[1]]) |
                                            m_blue.Pack(scale[row[2]]);
                if (direct)
                    out[x] = static_cast<uint32_t>(pixel);
                else
                    XPutPixel(m_image, x, y, pixel);
            }
        }
    }

    Display* m_display = nullptr;
    int m_screen = 0;
    Window m_root = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    X11Channel m_red;
    X11Channel m_green;
    X11Channel m_blue;
    Atom m_opacityAtom = 0;
    bool m_compositor = false;
    SplashRect m_monitor;
    SplashRect m_workArea;

    Window m_window = 0;
    GC m_gc = nullptr;
    // Where the window was last placed, after clamping.
    SplashRect m_rect;
    XImage* m_image = nullptr;
    std::vector<uint8_t> m_overBlack;  // the image over black, 3 bytes a pixel
    // Only compared, never read through, so the caller's image need not outlive the Redraw that
    // prepared it.
    const uint8_t* m_source = nullptr;  // the pixels m_overBlack was made from
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    // -1 lies outside the 0 to 255 range of a real alpha, so the first Redraw sees both values as
    // changed.
    int m_shownAlpha = -1;
    int m_pixelAlpha = -1;
    bool m_dirty = true;
};

}  // namespace

std::unique_ptr<SplashWindow> CreateNullSplashWindow()
{
    return std::make_unique<NullSplashWindow>();
}

std::unique_ptr<SplashWindow> CreateSplashWindow()
{
    // No DISPLAY is treated as an ordinary run without a desktop and passes silently, while a
    // display that is named but cannot be opened is reported.
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return CreateNullSplashWindow();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "Splash: cannot open the display \"%s\"; starting without a splash window\n", name);
        return CreateNullSplashWindow();
    }
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // The constructor builds its channels from the visual's red, green and blue masks, which are
    // meaningful only for these two classes.
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        std::fprintf(stderr, "Splash: the display \"%s\" has no true-colour visual; starting without a splash window\n",
                     name);
        XCloseDisplay(display);
        return CreateNullSplashWindow();
    }
    // The window takes over the connection and closes it in its destructor; on the earlier path it
    // had to be closed here.
    return std::make_unique<XlibSplashWindow>(display);
}
