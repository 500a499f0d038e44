/*
 * Names, finds, raises, focuses and captures windows through Xlib requests. Setting the class and
 * capturing use SDL's own connection, while searching, raising and focusing open a short-lived
 * one. X errors arrive later than the requests that cause them, so work on windows that may vanish
 * runs inside an error trap, whose count is one static shared by the process. Small property
 * readers underneath turn server data into window lists, titles and states.
 */
#include "engine/platform/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "engine/platform/ImageFile.h"
#include "engine/platform/X11Pixels.h"

namespace {

// While alive, X errors on the display are counted instead of ending the program (a window of
// another program may go away between two requests).
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : m_display(display)
    {
        // Errors of requests sent earlier may still be on their way; the round trip delivers them
        // to the old handler, so they are not charged to this trap.
        XSync(m_display, False);
        s_errors = 0;
        m_previous = XSetErrorHandler(&Count);
    }
    ~ErrorTrap()
    {
        // Collects the errors of the last requests while Count is still installed; restoring the
        // handler first would let a late one reach the previous handler.
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool Failed()
    {
        // Requests sit in Xlib's buffer and are not answered one by one, so the count means
        // nothing until the server has processed them all.
        XSync(m_display, False);
        return s_errors != 0;
    }

private:
    static int Count(Display*, XErrorEvent*)
    {
        ++s_errors;
        return 0;
    }

    // An X error handler is a plain function pointer without user data, so the count is static.
    // The constructor zeroes it, so a second trap inside a live one would wipe the outer count:
    // keep one at a time.
    static inline int s_errors = 0;
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

// A display connection of its own, closed when it goes.
class OwnDisplay {
public:
    OwnDisplay() : m_display(XOpenDisplay(nullptr)) {}
    ~OwnDisplay()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    Display* Get() const { return m_display; }

private:
    Display* m_display;
};

bool NativeOf(void* sdlWindow, Display*& display, ::Window& window)
{
    if (!sdlWindow)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return display != nullptr && window != 0;
}

// One property as bytes; false when the window has none of that type.
bool ReadProperty(Display* display, ::Window window, Atom property, Atom type, long maxItems,
                  std::vector<unsigned char>& out, int& format, unsigned long& count)
{
    out.clear();
    Atom actualType = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    format = 0;
    count = 0;
    // The length counts 32-bit units whatever the format, so 4096 admits 4096 windows or 16384
    // bytes of text; anything longer is cut off. A property of another type still returns Success,
    // with no items, hence the check of actualType below.
    if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType, &format, &count,
                           &after, &data) != Success) {
        return false;
    }
    const bool ok = data && actualType == type && count > 0;
    if (ok) {
        // Format-32 items arrive as longs.
        const size_t itemBytes = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        out.assign(data, data + count * itemBytes);
    }
    if (data)
        XFree(data);
    return ok;
}

bool ReadWindows(Display* display, ::Window window, const char* name, long maxCount, std::vector<::Window>& out)
{
    out.clear();
    // Asks without creating the atom: if no program has interned the name, no window can carry the
    // property.
    const Atom atom = XInternAtom(display, name, True);
    if (!atom)
        return false;
    std::vector<unsigned char> bytes;
    int format = 0;
    unsigned long count = 0;
    if (!ReadProperty(display, window, atom, XA_WINDOW, maxCount, bytes, format, count) || format != 32)
        return false;
    const long* values = reinterpret_cast<const long*>(bytes.data());
    for (unsigned long i = 0; i < count; ++i)
        out.push_back(static_cast<::Window>(values[i]));
    return true;
}

std::string Title(Display* display, ::Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::vector<unsigned char> bytes;
    int format = 0;
    unsigned long count = 0;
    // An absent or empty _NET_WM_NAME falls through to the older WM_NAME.
    if (ReadProperty(display, window, netName, utf8, 4096, bytes, format, count) && format == 8)
        return std::string(bytes.begin(), bytes.end());
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

bool Matches(Display* display, ::Window window, const std::string& className, const std::string& title)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool classMatches = (hint.res_class && className == hint.res_class) ||
                              (hint.res_name && className == hint.res_name);
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return classMatches && Title(display, window) == title;
}

// A window manager runs when the root names a check window that names itself back.
bool WindowManagerRuns(Display* display, ::Window root)
{
    // The root's property can outlive the manager that set it, so the id may be dead or reused;
    // asking the named window to confirm catches both. The dead case raises an X error, so callers
    // hold an ErrorTrap.
    std::vector<::Window> check;
    if (!ReadWindows(display, root, "_NET_SUPPORTING_WM_CHECK", 1, check) || check.empty())
        return false;
    std::vector<::Window> self;
    return ReadWindows(display, check[0], "_NET_SUPPORTING_WM_CHECK", 1, self) && !self.empty() &&
           self[0] == check[0];
}

bool Iconified(Display* display, ::Window window)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", True);
    if (!wmState)
        return false;
    std::vector<unsigned char> bytes;
    int format = 0;
    unsigned long count = 0;
    // WM_STATE serves as both the property's name and its type. Success guarantees at least one
    // item, so reading element 0 below is in range.
    if (!ReadProperty(display, window, wmState, wmState, 2, bytes, format, count) || format != 32)
        return false;
    return reinterpret_cast<const long*>(bytes.data())[0] == IconicState;
}

// Runs act on the window with the given id over a display connection of its own, X errors
// trapped; false when there is no such window, when act declines, or when a request failed.
template <typename Act>
bool OnWindowOwnDisplay(uint64_t id, Act act)
{
    if (id == 0)
        return false;
    // Declared before the trap so that it is destroyed after it: the trap's last XSync needs an
    // open connection.
    OwnDisplay own;
    Display* display = own.Get();
    if (!display)
        return false;
    ErrorTrap trap(display);
    const ::Window window = static_cast<::Window>(id);
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(display, window, &attrs))
        return false;
    if (!act(display, window, attrs))
        return false;
    // Failed also pushes out whatever act left in the buffer, so act needs no flush of its own.
    return !trap.Failed();
}

}  // namespace

uint64_t X11WindowId(void* sdlWindow)
{
    Display* display = nullptr;
    ::Window window = 0;
    return NativeOf(sdlWindow, display, window) ? static_cast<uint64_t>(window) : 0;
}

bool X11SetWindowClass(void* sdlWindow, const std::string& className)
{
    Display* display = nullptr;
    ::Window window = 0;
    if (className.empty() || !NativeOf(sdlWindow, display, window))
        return false;
    // The hint fields are non-const pointers, so they get a mutable terminated copy; it only has
    // to live until XSetClassHint returns.
    std::vector<char> name(className.begin(), className.end());
    name.push_back('\0');
    XClassHint hint{};
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, window, &hint);
    XFlush(display);
    return true;
}

uint64_t X11FindTopLevelWindow(const std::string& className, const std::string& title)
{
    OwnDisplay own;
    Display* display = own.Get();
    if (!display)
        return 0;
    ErrorTrap trap(display);
    const ::Window root = DefaultRootWindow(display);

    // The window manager's list of its clients, when it keeps one; else the root's children and,
    // under a manager that frames its clients, their children.
    std::vector<::Window> candidates;
    ReadWindows(display, root, "_NET_CLIENT_LIST", 4096, candidates);
    if (candidates.empty()) {
        ::Window rootReturn = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
            for (unsigned int i = 0; i < count; ++i) {
                // For a frame F around a client C this adds F, then C. A frame without a matching
                // class hint simply fails Matches later.
                candidates.push_back(children[i]);
                ::Window* inner = nullptr;
                unsigned int innerCount = 0;
                if (XQueryTree(display, children[i], &rootReturn, &parent, &inner, &innerCount) && inner) {
                    candidates.insert(candidates.end(), inner, inner + innerCount);
                    XFree(inner);
                }
            }
            XFree(children);
        }
    }
    // A window that vanished since the listing fails its class read and is passed over; the trap
    // absorbs the error.
    for (::Window w : candidates)
        if (Matches(display, w, className, title))
            return static_cast<uint64_t>(w);
    return 0;
}

bool X11BringToFront(uint64_t id)
{
    return OnWindowOwnDisplay(id, [](Display* display, ::Window window, const XWindowAttributes& attrs) {
        const ::Window root = DefaultRootWindow(display);
        if (Iconified(display, window))
            XMapRaised(display, window);
        if (WindowManagerRuns(display, root)) {
            // Source 2: the request stands for a direct action of the user (who just started the
            // game again), so a manager that guards against focus stealing lets it through.
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2;
            e.xclient.data.l[1] = CurrentTime;
            e.xclient.data.l[2] = 0;
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
            // Some managers only focus an activated window; the raise reaches them as a request
            // to restack it on top.
            XRaiseWindow(display, window);
        } else {
            XRaiseWindow(display, window);
            // Focusing an unviewable window is a BadMatch error, which the trap would turn into
            // false. The state tested is the one read before the mapping above.
            if (attrs.map_state == IsViewable)
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
        }
        return true;
    });
}

bool X11FocusWindow(void* sdlWindow)
{
    // Window ids are valid across connections, so the SDL window can be addressed from a separate
    // one. Id 0, for a window not on X, is turned away at once.
    return OnWindowOwnDisplay(X11WindowId(sdlWindow),
                              [](Display* display, ::Window window, const XWindowAttributes& attrs) {
                                  if (attrs.map_state != IsViewable)
                                      return false;
                                  XSetInputFocus(display, window, RevertToParent, CurrentTime);
                                  return true;
                              });
}

bool X11CaptureWindow(void* sdlWindow, ImageRGBA8& out)
{
    // Cleared first, so early failures leave an empty image. An X error noticed at the end returns
    // false with pixels already in out; go by the return value.
    out.Clear();
    Display* display = nullptr;
    ::Window window = 0;
    if (!NativeOf(sdlWindow, display, window))
        return false;
    ErrorTrap trap(display);
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(display, window, &attrs) || attrs.map_state != IsViewable)
        return false;
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    // Gives the window's origin in root coordinates, negative when the window hangs over the left
    // or top edge.
    XTranslateCoordinates(display, window, attrs.root, 0, 0, &rootX, &rootY, &child);
    // Only the part inside the screen can be read.
    const int left = rootX < 0 ? -rootX : 0;
    const int top = rootY < 0 ? -rootY : 0;
    // Edges are in window coordinates. On a 1920-wide screen, an 800-wide window at rootX -100
    // gives left 100 and right 800; at rootX 1500 it gives left 0 and right 420.
    const int right = std::min(attrs.width, WidthOfScreen(attrs.screen) - rootX);
    const int bottom = std::min(attrs.height, HeightOfScreen(attrs.screen) - rootY);
    if (right <= left || bottom <= top)
        return false;
    XImage* shot = XGetImage(display, window, left, top, static_cast<unsigned>(right - left),
                             static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!shot)
        return false;
    X11ImageToRGBA(shot, attrs.visual, out);
    XDestroyImage(shot);
    return !trap.Failed();
}
