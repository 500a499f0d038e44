#pragma once
// The main window layer over SDL2: the video subsystem, one top-level window with an OpenGL
// context, full screen as a borderless desktop-sized window, the desktop size, a non-blocking
// event pump and message boxes. Nothing of SDL shows in this header.
//
// Everything here runs on the main thread. The window is created hidden; the application shell
// shows it once start-up is done. The GL context belongs to the window and lives until
// DestroyGLContext or Destroy, so the graphics device can shut down before the window goes.
#include <cstdint>
#include <string>

struct ImageRGBA8;

// One event of the main window, translated from the window system's own.
struct WindowEvent {
    enum class Type : uint8_t {
        Quit,         // the program is asked to end (no window of it is left, or the session ends)
        Close,        // the user closed the main window
        FocusGained,  // the main window got the keyboard focus
        FocusLost,    // the main window lost it
        Minimised,
        Restored,     // back from minimised or maximised
        Resized,      // the client area has a new size (width, height)
    };
    Type type = Type::Quit;
    int width = 0;
    int height = 0;
};

enum class MessageBoxIcon : uint8_t { Information, Error };

// Starts SDL's video subsystem; calls are counted and each StartVideo needs one StopVideo. SDL
// is told to leave the signal handlers to the program. False, with one line on stderr, when
// there is no video driver.
bool StartVideo();
void StopVideo();

// The size of the desktop of the primary display; false when the window system cannot tell
// (no display, or a driver without one such as the offscreen driver).
bool DesktopSize(int& width, int& height);

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window hidden, with an OpenGL-capable surface: title in UTF-8, client area
    // clientWidth x clientHeight, at (0, 0), and on X the window class className when one is
    // given (a second start of the game finds the window by class and title). Starts the video
    // subsystem itself (and stops it in Destroy). False with one line on stderr on failure.
    bool Create(const std::string& title, int clientWidth, int clientHeight, const std::string& className = {});
    // Takes hold of the top-level window of another program with this class and title (X only),
    // to bring it to the front and to own a message box. It stays the other program's: Destroy
    // only lets go of it. False when no such window is found.
    bool AttachToRunning(const std::string& className, const std::string& title);
    // Destroys the context (if any) and the window (an attached window is only let go). Safe to
    // call twice.
    void Destroy();
    bool IsOpen() const { return m_window != nullptr; }
    // The window system's id of this window (0 when closed); the input devices follow it.
    uint32_t Id() const;

    // An OpenGL 3.3 core context, made current, with vertical sync off. Tries 3.3 core first,
    // then 3.3 core forward-compatible, then whatever the driver gives when that is 3.3 or
    // newer. False with one line on stderr when none works.
    bool CreateGLContext();
    void DestroyGLContext();
    bool HasGLContext() const { return m_context != nullptr; }
    bool MakeCurrent();
    void SwapBuffers();

    void Show();
    void Hide();
    void Restore();
    void Minimise();
    void Raise();
    // Asks for the keyboard focus (the window system may refuse; nothing is reported).
    void Focus();
    // Brings the window to the front through the window manager (X only; see X11BringToFront);
    // false when the window system cannot.
    bool BringToFront();

    // On: borderless, top-most, at (0, 0), the desktop size (the current size when the desktop
    // size is unknown). Off: framed, not top-most, at (0, 0), client area clientWidth x
    // clientHeight. Either way the window is shown. Never an exclusive video mode.
    void SetFullscreen(bool on, int clientWidth, int clientHeight);
    bool IsFullscreen() const { return m_fullscreen; }

    bool IsVisible() const;
    bool IsMinimised() const;
    bool IsBordered() const;
    bool IsTopMost() const;
    void ClientSize(int& width, int& height) const;
    // The size in pixels that GL draws to (differs from the client size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    void Position(int& x, int& y) const;
    // What the window shows on the screen now (X only; tests and diagnostics); false when nothing
    // can be read.
    bool Capture(ImageRGBA8& out) const;

    // Takes the next waiting event of this window or the program without blocking; false when
    // none is waiting. Events of other windows and input events are consumed and dropped (the
    // input layer reads its devices on its own).
    bool PollEvent(WindowEvent& out);

    // The SDL window, for the rest of the platform layer only.
    void* NativeHandle() const { return m_window; }

private:
    void* m_window = nullptr;   // SDL_Window*
    void* m_context = nullptr;  // SDL_GLContext
    bool m_ownsVideo = false;
    bool m_fullscreen = false;
};

// A modal message box with an OK button. Without a display (or when the window system refuses),
// "caption: text" goes to stderr instead. owner may be null.
void ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxIcon icon,
                    const Window* owner = nullptr);
