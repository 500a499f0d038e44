#include "engine/gui/GUIButton.h"

#include <cmath>
#include <ostream>

#include "engine/core/InputMgr.h"
#include "engine/gui/GUIScreen.h"

namespace {

// The collider extent after a change of scale from old to s. A collider of an element whose
// scale was 0 cannot be rescaled by the ratio; it takes the new scale, as at construction.
float RescaledCollider(float collider, float oldScale, float newScale)
{
    if (oldScale == 0.0f || !std::isfinite(oldScale))
        return newScale;
    return collider * (newScale / oldScale);
}

}  // namespace

GUIButton::GUIButton()
{
    guiType = kGUITypeButton;
    colliderWidth = scale.x;
    colliderHeight = scale.y;
}

void GUIButton::Update(float dt)
{
    const InputMgr* input = g_inputMgr;
    const Vector2 mouse = input ? Vector2{input->CursorBackBufferX(), input->CursorBackBufferY()} : Vector2{};
    UpdateHover(mouse);
    GUIImage::Update(dt);
}

void GUIButton::UpdateHover(const Vector2& mouse)
{
    const Vector2 screen = GUIScreenSize();
    const float centreX = position.x * screen.x;
    const float centreY = position.y * screen.y;
    const bool inside = std::fabs(mouse.x - centreX) <= colliderWidth * 0.5f &&
                        std::fabs(mouse.y - centreY) <= colliderHeight * 0.5f;
    if (inside)
        hoverState = hoverState == kGUIHoverOutside ? kGUIHoverEntered : kGUIHoverInside;
    else
        hoverState = hoverState == kGUIHoverInside ? kGUIHoverLeft : kGUIHoverOutside;
}

void GUIButton::SetScale(const Vector2& s)
{
    colliderWidth = RescaledCollider(colliderWidth, scale.x, s.x);
    colliderHeight = RescaledCollider(colliderHeight, scale.y, s.y);
    GUIImage::SetScale(s);
}

void GUIButton::Print(std::ostream& out) const
{
    GUIImage::Print(out);
    out << "Button Collider Dimensions: \n" << colliderWidth << "\n" << colliderHeight << "\n";
}
