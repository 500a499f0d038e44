#pragma once
// A GUI image that tracks the mouse over a collider box centred on its position.
//
// hoverState, per update: 0 the cursor entered this frame, 1 inside, 2 the cursor left this
// frame, 3 outside. The collider is colliderWidth x colliderHeight pixels centred on
// (position.x W, position.y H) from the top-left corner; the pixel offset plays no part.
#include <cstdint>
#include <iosfwd>

#include "engine/gui/GUIImage.h"

enum GUIHoverState : int32_t {
    kGUIHoverEntered = 0,
    kGUIHoverInside = 1,
    kGUIHoverLeft = 2,
    kGUIHoverOutside = 3,
};

class GUIButton : public GUIImage {
public:
    GUIButton();

    // The hover test against the mouse, then the image update.
    void Update(float dt) override;
    // Rescales the collider by the change of scale, then stores the scale.
    void SetScale(const Vector2& s) override;
    void Print(std::ostream& out) const override;

    // The hover step for a mouse point in back-buffer pixels (Update passes the input manager's).
    void UpdateHover(const Vector2& mouse);

    int32_t hoverState = kGUIHoverOutside;
    float colliderWidth = 1.0f;
    float colliderHeight = 1.0f;
};
