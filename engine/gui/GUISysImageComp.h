#pragma once
// A GUI component holding a GUISysImage, which shows one of the graphics device's targets
// ("SysTexture": 0 the shadow map, 1 the water reflection, 2 the water projector; 3 or more is
// stored as -1, which draws nothing).
#include <cstdint>

#include "engine/gui/GUIComp.h"

class GUISysImage;

class GUISysImageComp : public GameComponent<GUISysImageComp, "GUISysImageComp", GUIComp> {
public:
    GUISysImageComp();
    static void RegisterProperties();

    void SetSysTexture(int32_t selector);
    int32_t GetSysTexture() const;
};
