#pragma once
// A GUI quad showing one of the graphics device's own targets. textureId selects it: 0 the shadow
// map, 1 the water reflection target, 2 the water-projector target; -1 draws nothing.
#include "engine/gui/GUIBase.h"

class GUISysImage : public GUIDisplayElem {
public:
    void Draw() override;
};
