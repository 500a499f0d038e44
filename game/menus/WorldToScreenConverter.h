#pragma once
// Keeps the GUI image of the object GUIImageObj over the screen position of this object as the
// current camera sees it (screen ratios from the top-left corner, y downward). A point behind the
// camera lands where the projection's division puts it: mirrored through the eye.
//
// Vtx1..Vtx3 and TriangleColor describe a debug triangle that older scenes still carry; nothing
// draws it, so it is read and kept but not queued anywhere.
#include "game/Gameplay.h"

class GUIImageComp;

class WorldToScreenConverter : public GameComponent<WorldToScreenConverter, "WorldToScreenConverter"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    ComponentRef<GUIImageComp> m_image;
    Vector3 m_vtx1{};
    Vector3 m_vtx2{};
    Vector3 m_vtx3{};
    Color m_triangleColor{};
};
