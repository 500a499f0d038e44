#pragma once
// What the main window needs of the X window system beyond what SDL offers: a window's class
// name, another program's top-level window found by class and title, bringing a window to the
// front through the window manager, and reading back what a window shows. Every call is a no-op
// returning false (or 0) when the window is not on X or no X display opens.
//
// Windows are named by their X id (0 for none); sdlWindow is an SDL_Window*. Main thread only.
#include <cstdint>
#include <string>

struct ImageRGBA8;

// The X id of an SDL window; 0 when it is not an X window.
uint64_t X11WindowId(void* sdlWindow);

// Sets the window's class hint (both the instance and the class part) to className.
bool X11SetWindowClass(void* sdlWindow, const std::string& className);

// The first top-level window on the display whose class (either part of the class hint) is
// className and whose title (_NET_WM_NAME, else WM_NAME) is title; 0 when there is none.
uint64_t X11FindTopLevelWindow(const std::string& className, const std::string& title);

// Brings the window to the front: with a window manager, its active-window request (sent as for
// a direct user action) and a raise of the window, which the manager restacks; without one, the
// window is raised and given the keyboard focus directly. An iconified window is restored.
bool X11BringToFront(uint64_t window);

// Gives the window the keyboard focus when it is viewable (a window that the manager has not yet
// mapped cannot take it, and asking would end the program through the default X error handler);
// false when it is not an X window, is not viewable, or the request failed.
bool X11FocusWindow(void* sdlWindow);

// What the window shows on the screen now, as RGBA (alpha 255), the part inside the screen only.
bool X11CaptureWindow(void* sdlWindow, ImageRGBA8& out);
