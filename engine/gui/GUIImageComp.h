#pragma once
// A GUI component holding a GUIImage: placement, texture, colour and sprite-sheet animation.
#include "engine/gui/GUIComp.h"

class GUIImage;

class GUIImageComp : public GameComponent<GUIImageComp, "GUIImageComp", GUIComp> {
public:
    GUIImageComp();
    static void RegisterProperties();

    // The image, or null once it is gone.
    GUIImage* Image() const { return ImageElement(); }
};
