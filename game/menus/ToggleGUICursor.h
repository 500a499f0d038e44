#pragma once
// Shows or hides the mouse pointer when it starts: the system cursor (through the input manager,
// which records whether it is shown) and the GUI manager's cursor image, both to "Toggle State".
#include "game/Gameplay.h"

class ToggleGUICursor : public GameComponent<ToggleGUICursor, "ToggleGUICursor"> {
public:
    static void RegisterProperties();
    void Start() override;

    bool m_toggleState = false;
};
