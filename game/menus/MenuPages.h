#pragma once
// The pages of the mouse-driven main menu (MainMenuMgr), built in code rather than taken from a
// scene: nine named pages of the GUI manager's page table, each a fixed list of images and
// buttons with their names, textures, sizes, positions from the screen centre and Z orders. The
// element names are how the menu wires its clicks and finds its ticks, so they are exact; a name
// recurs across pages ("Background", "Yes", "No", "Option", "HowToPlay", "Quit") but never within
// one.
//
// Placement: sizes and offsets are in design pixels (GUIScreen.h), the pixels of a 1280 x 720 back
// buffer, so that the pages scale with the screen as the ship HUD does. An element's centre is the
// screen-ratio position (0.5, 0.5) + offset / (1280, 720) and its size the screen ratios
// size / (1280, 720); a button's hit box is that size in the back buffer's pixels, read when the
// page is built. On a 1280 x 720 back buffer every value is the plain pixel one. A two-frame button
// shows the left half of its texture normally and the right half when highlighted
// (GUIImage::NextFrame switches); frames never change by time.
//
// Every page shown over another (how to play, options, credits, the confirmations) also holds the
// image "Dim", a dark veil over the whole screen under the page's own elements.
//
// The page table refuses new pages while its pages are switched on (GUIMgr::kRefused): such a
// page gets the negative result and no element is made.
#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Maths.h"

class GUIMgr;

struct MenuElementDef {
    enum Kind : int32_t { kImage = 0, kButton = 1 };

    const char* name;
    Kind kind;
    const char* texture;
    Vector2 size;    // design pixels
    Vector2 offset;  // design pixels from the screen centre, y down
    int32_t zOrder;
    int32_t frames = 1;  // 2: a sheet of two cells side by side
    float alpha = 1.0f;
};

struct MenuPageDef {
    const char* name;
    std::span<const MenuElementDef> elements;
};

namespace MenuPages {

// Positions in the list BuildAll returns, which is also the build order.
enum Position : int32_t {
    kMainMenu = 0,
    kHowToPlayMenu = 1,
    kOptionMenu = 2,
    kCreditsMenu = 3,
    kPauseMenu = 4,
    kConfirmRestart = 5,
    kConfirmReturn = 6,
    kConfirmQuit = 7,
    kConfirmQuitMain = 8,
    kPageCount = 9,
};

using PageList = std::array<int32_t, kPageCount>;

// The nine definitions in build order.
std::span<const MenuPageDef, kPageCount> Definitions();

// Adds the page and its elements to gui; the page index, or the page table's negative answer
// (nothing else made).
int32_t Build(GUIMgr& gui, const MenuPageDef& page);
// Builds the nine pages in order; their indices (negative for a refused page) in that order.
PageList BuildAll(GUIMgr& gui);

}  // namespace MenuPages
