#pragma once
// A GUI component holding a GUIButton: the image properties plus the button's hover tracking
// (read through Button()).
#include "engine/gui/GUIComp.h"

class GUIButton;

class GUIButtonComp : public GameComponent<GUIButtonComp, "GUIButtonComp", GUIComp> {
public:
    GUIButtonComp();
    static void RegisterProperties();

    // The button, or null once it is gone.
    GUIButton* Button() const;
};
