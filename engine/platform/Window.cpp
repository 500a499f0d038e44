/*
 * Runs the main window on SDL2: a counted start and stop of SDL's video subsystem, one window with
 * an OpenGL context, and translation of SDL's event queue into WindowEvent. Create and
 * AttachToRunning each take one video count and Destroy gives it back, so SDL stays up while any
 * holder remains. CreateGLContext needs an open window, and the drawing calls need its context.
 * Most other methods forward to SDL or the X11 helpers and do nothing, or report false or zero,
 * while no window is held.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "engine/platform/X11Desktop.h"

namespace {

// Number of StartVideo calls not yet matched by StopVideo; SDL's video subsystem is held while it
// is above zero. It is a plain int because everything here runs on the main thread.
int g_videoUsers = 0;

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// The default framebuffer only receives the finished picture: no depth, no stencil.
void SetSurfaceAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

bool StartVideo()
{
    // Later starts only raise the count. With two windows open it is 2; destroying one leaves 1
    // and SDL running, and destroying the second reaches 0 and quits the subsystem.
    if (g_videoUsers > 0) {
        ++g_videoUsers;
        return true;
    }
    // The program installs its own handlers for terminate and the fatal signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A failed start leaves the count at 0, so a later call tries again and no StopVideo is owed.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "video: cannot start the window system: %s\n", SDL_GetError());
        return false;
    }
    g_videoUsers = 1;
    return true;
}

void StopVideo()
{
    // A stop without a matching start is ignored, which keeps the count from going negative.
    if (g_videoUsers <= 0)
        return;
    if (--g_videoUsers == 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopSize(int& width, int& height)
{
    // Needs the video subsystem running. Whenever the result is false, width and height keep the
    // caller's values.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        width = mode.w;
        height = mode.h;
        return true;
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        width = bounds.w;
        height = bounds.h;
        return true;
    }
    return false;
}

Window::~Window() { Destroy(); }

bool Window::Create(const std::string& title, int clientWidth, int clientHeight, const std::string& className)
{
    // An open window is kept as it is: the title, size and class passed in are ignored.
    if (m_window)
        return true;
    if (!StartVideo())
        return false;
    // Records that this object holds one video count, which Destroy must give back exactly once.
    m_ownsVideo = true;
    if (clientWidth <= 0)
        clientWidth = 1;
    if (clientHeight <= 0)
        clientHeight = 1;

    // SDL's GL attributes are global and outlast a window, so older settings are cleared first.
    // They must be set before SDL_CreateWindow, because on X the window's visual is chosen from
    // them.
    SDL_GL_ResetAttributes();
    SetSurfaceAttributes();
    SDL_Window* w = SDL_CreateWindow(title.c_str(), 0, 0, clientWidth, clientHeight,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        std::fprintf(stderr, "video: cannot create the window \"%s\": %s\n", title.c_str(), SDL_GetError());
        StopVideo();
        m_ownsVideo = false;
        return false;
    }
    m_window = w;
    m_fullscreen = false;
    // Before the window is first shown, which is when a window manager reads the class.
    if (!className.empty())
        X11SetWindowClass(w, className);
    return true;
}

bool Window::AttachToRunning(const std::string& className, const std::string& title)
{
    // Unlike Create, this refuses when a window is already held, so true means that another
    // program's window was just taken.
    if (m_window)
        return false;
    if (!StartVideo())
        return false;
    // Only a window system SDL itself talks to is searched: the window must become an SDL window.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool onX = driver && std::string(driver) == "x11";
    const uint64_t id = onX ? X11FindTopLevelWindow(className, title) : 0;
    // SDL takes the X window id itself, cast to a pointer, not the address of one. An id of 0
    // means no match and skips the call.
    SDL_Window* w = id ? SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(id))) : nullptr;
    if (!w) {
        StopVideo();
        return false;
    }
    m_window = w;
    m_ownsVideo = true;
    return true;
}

void Window::Destroy()
{
    // The order matters: releasing the context still needs the window, and both need SDL, which
    // StopVideo may shut down.
    DestroyGLContext();
    if (m_window) {
        // For an attached window this only frees SDL's record of it.
        SDL_DestroyWindow(Sdl(m_window));
        m_window = nullptr;
    }
    // Clearing the flag keeps a second Destroy from giving back a count that another holder still
    // needs.
    if (m_ownsVideo) {
        StopVideo();
        m_ownsVideo = false;
    }
    m_fullscreen = false;
}

uint32_t Window::Id() const { return m_window ? SDL_GetWindowID(Sdl(m_window)) : 0; }

bool Window::CreateGLContext()
{
    // A second call keeps the existing context and only makes it current again.
    if (m_context)
        return MakeCurrent();
    if (!m_window)
        return false;

    // A major of 0 means that no version, profile or flags are requested.
    struct Attempt {
        int major, minor, profile, flags;
    };
    // 3.3 core; then the same forward-compatible (some drivers give core only that way); then
    // the driver's own choice, accepted when it reaches 3.3.
    const Attempt attempts[] = {
        {3, 3, SDL_GL_CONTEXT_PROFILE_CORE, 0},
        {3, 3, SDL_GL_CONTEXT_PROFILE_CORE, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG},
        {0, 0, 0, 0},
    };
    std::string lastError;
    for (const Attempt& a : attempts) {
        // Wipes the version and profile left by the previous attempt; without this the last
        // attempt would repeat the 3.3 core request instead of taking the driver's default.
        SDL_GL_ResetAttributes();
        SetSurfaceAttributes();
        if (a.major > 0) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, a.flags);
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(Sdl(m_window));
        if (!ctx) {
            lastError = SDL_GetError();
            continue;
        }
        // epoxy_gl_version gives ten times the major version plus the minor, so 3.3 is 33 and 2.1
        // is 21, which is rejected. It reads the current context, so MakeCurrent has to succeed
        // first.
        if (SDL_GL_MakeCurrent(Sdl(m_window), ctx) != 0 || epoxy_gl_version() < 33) {
            lastError = "the driver offers OpenGL below 3.3";
            SDL_GL_MakeCurrent(Sdl(m_window), nullptr);
            SDL_GL_DeleteContext(ctx);
            continue;
        }
        m_context = ctx;
        // The swap interval applies to the current context, so it is set only after MakeCurrent.
        SDL_GL_SetSwapInterval(0);  // no vertical sync; drivers that cannot switch it keep theirs
        return true;
    }
    std::fprintf(stderr, "video: cannot create an OpenGL 3.3 context: %s\n", lastError.c_str());
    return false;
}

void Window::DestroyGLContext()
{
    if (!m_context)
        return;
    // Unbinds only when this context is the current one, leaving another window's context in
    // place.
    if (SDL_GL_GetCurrentContext() == m_context)
        SDL_GL_MakeCurrent(Sdl(m_window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = nullptr;
}

bool Window::MakeCurrent()
{
    if (!m_window || !m_context)
        return false;
    return SDL_GL_MakeCurrent(Sdl(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

void Window::SwapBuffers()
{
    if (m_window && m_context)
        SDL_GL_SwapWindow(Sdl(m_window));
}

void Window::Show()
{
    if (m_window)
        SDL_ShowWindow(Sdl(m_window));
}

void Window::Hide()
{
    if (m_window)
        SDL_HideWindow(Sdl(m_window));
}

void Window::Restore()
{
    if (m_window)
        SDL_RestoreWindow(Sdl(m_window));
}

void Window::Minimise()
{
    if (m_window)
        SDL_MinimizeWindow(Sdl(m_window));
}

void Window::Raise()
{
    if (m_window)
        SDL_RaiseWindow(Sdl(m_window));
}

void Window::Focus()
{
    if (!m_window || !IsVisible())
        return;
    // On X the request goes through a connection of our own with its errors caught: SDL asks as
    // soon as the window is mapped, and while the window manager has not yet shown its frame the
    // server refuses, which the default X error handler answers by ending the program.
    if (X11WindowId(m_window) != 0)
        X11FocusWindow(m_window);
    else
        SDL_SetWindowInputFocus(Sdl(m_window));
}

bool Window::BringToFront()
{
    return m_window && X11BringToFront(X11WindowId(m_window));
}

void Window::SetFullscreen(bool on, int clientWidth, int clientHeight)
{
    if (!m_window)
        return;
    SDL_Window* w = Sdl(m_window);
    m_fullscreen = on;
    if (on) {
        // DesktopSize leaves these untouched on failure, and the window's current size is then
        // used.
        int dw = 0;
        int dh = 0;
        if (!DesktopSize(dw, dh))
            SDL_GetWindowSize(w, &dw, &dh);
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(w, SDL_TRUE);
        SDL_SetWindowSize(w, dw, dh);
        SDL_SetWindowPosition(w, 0, 0);
    } else {
        // SDL rejects sizes below 1, so 0 x 600 becomes 1 x 600.
        if (clientWidth <= 0)
            clientWidth = 1;
        if (clientHeight <= 0)
            clientHeight = 1;
        SDL_SetWindowAlwaysOnTop(w, SDL_FALSE);
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, clientWidth, clientHeight);
        SDL_SetWindowPosition(w, 0, 0);
    }
    SDL_ShowWindow(w);
}

bool Window::IsVisible() const
{
    return m_window && (SDL_GetWindowFlags(Sdl(m_window)) & SDL_WINDOW_SHOWN) != 0;
}

bool Window::IsMinimised() const
{
    return m_window && (SDL_GetWindowFlags(Sdl(m_window)) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::IsBordered() const
{
    // A closed window also gives false, so false alone does not mean borderless.
    return m_window && (SDL_GetWindowFlags(Sdl(m_window)) & SDL_WINDOW_BORDERLESS) == 0;
}

bool Window::IsTopMost() const
{
    return m_window && (SDL_GetWindowFlags(Sdl(m_window)) & SDL_WINDOW_ALWAYS_ON_TOP) != 0;
}

void Window::ClientSize(int& width, int& height) const
{
    // Zeroed first, so a closed window reports 0 x 0 rather than the caller's old values.
    width = 0;
    height = 0;
    if (m_window)
        SDL_GetWindowSize(Sdl(m_window), &width, &height);
}

void Window::DrawableSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (m_window)
        SDL_GL_GetDrawableSize(Sdl(m_window), &width, &height);
}

void Window::Position(int& x, int& y) const
{
    x = 0;
    y = 0;
    if (m_window)
        SDL_GetWindowPosition(Sdl(m_window), &x, &y);
}

bool Window::Capture(ImageRGBA8& out) const
{
    return m_window && X11CaptureWindow(m_window, out);
}

bool Window::PollEvent(WindowEvent& out)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const uint32_t id = Id();
    SDL_Event e;
    // Drops events until one translates, then returns it, so callers repeat until false. With
    // mouse motion, focus gained and a size change queued, the first call gives FocusGained, the
    // second Resized and the third false.
    while (SDL_PollEvent(&e)) {
        // Tested before the window id, because a quit belongs to the program and must arrive even
        // with no window open.
        if (e.type == SDL_QUIT) {
            out = WindowEvent{WindowEvent::Type::Quit, 0, 0};
            return true;
        }
        // The id == 0 test stops a closed window from matching an event that carries window id 0.
        if (e.type != SDL_WINDOWEVENT || e.window.windowID != id || id == 0)
            continue;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out = WindowEvent{WindowEvent::Type::Close, 0, 0};
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out = WindowEvent{WindowEvent::Type::FocusGained, 0, 0};
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out = WindowEvent{WindowEvent::Type::FocusLost, 0, 0};
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            out = WindowEvent{WindowEvent::Type::Minimised, 0, 0};
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            out = WindowEvent{WindowEvent::Type::Restored, 0, 0};
            return true;
        // SDL sends this for size changes made by the program as well as by the user, so
        // SetFullscreen can also lead to a Resized event.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out = WindowEvent{WindowEvent::Type::Resized, e.window.data1, e.window.data2};
            return true;
        default:
            break;
        }
    }
    return false;
}

void ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxIcon icon, const Window* owner)
{
    const Uint32 flags = icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // An owner that is not open has a null handle, which gives a box without a parent.
    SDL_Window* parent = owner ? Sdl(owner->NativeHandle()) : nullptr;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), parent) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}
