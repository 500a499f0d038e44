#pragma once
// Shows or hides the mouse pointer when it starts: the system cursor (through the input manager,
// which records whether it is shown) and the GUI manager's cursor image, both to "Toggle State".
//
// The game's pointer is the GUI cursor image (every level starts with it shown and the system
// cursor hidden): it shows in the menus and on screens that take clicks, and is hidden in play.
// ShowPointer is how the menus of a level show it while they are open.
#include "game/Gameplay.h"

class ToggleGUICursor : public GameComponent<ToggleGUICursor, "ToggleGUICursor"> {
public:
    static void RegisterProperties();
    void Start() override;

    // Shows or hides the GUI cursor image (the system cursor is left as it is).
    static void ShowPointer(bool shown);

    bool m_toggleState = false;
};
