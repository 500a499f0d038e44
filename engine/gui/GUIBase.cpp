/*
 * Gives GUI elements their default behaviour and, for display elements, turns placement into the
 * quad's matrix. The setters of the display element only store a value and raise transformDirty;
 * its next Update rebuilds the matrix once, however many setters ran. Code that writes the fields
 * directly has to raise the flag or call UpdateTransform itself.
 */
#include "engine/gui/GUIBase.h"

#include <cmath>
#include <ostream>

#include "engine/gui/GUIScreen.h"

namespace {

constexpr float kBaseHitBox = 50.0f;

}  // namespace

// ---- GUIBase -------------------------------------------------------------------------------------

void GUIBase::Update(float dt) { (void)dt; }

void GUIBase::OnRemove() {}

bool GUIBase::ContainsPoint(const Vector2& point) const
{
    return std::fabs(point.x - position.x) <= kBaseHitBox && std::fabs(point.y - position.y) <= kBaseHitBox;
}

void GUIBase::SetPosition(const Vector2& p) { position = p; }

void GUIBase::SetPixelOffset(const Vector2& offset) { pixelOffset = offset; }

Vector2 GUIBase::GetPixelOffset() const { return pixelOffset; }

void GUIBase::Move(const Vector2& v) { position += v; }

void GUIBase::Print(std::ostream& out) const
{
    out << "\n"
        << "GUI Type: \n" << guiType << "\n"
        << "Name: \n" << name << "\n"
        << "Position : \n" << position.x << "\n" << position.y << "\n"
        << "Z Order : \n" << zOrder << "\n";
}

void GUIBase::UpdateTransform() {}

// ---- GUIDisplayElem ------------------------------------------------------------------------------

GUIDisplayElem::GUIDisplayElem()
{
    guiType = kGUITypeDisplay;
    // The flag starts at 0, so Update would not build the first matrix. The qualified call names
    // the version that runs, since overrides of derived classes are not reached from a
    // constructor.
    GUIDisplayElem::UpdateTransform();
}

void GUIDisplayElem::Update(float dt)
{
    (void)dt;
    if (transformDirty) {
        UpdateTransform();
        transformDirty = 0;
    }
}

void GUIDisplayElem::SetPosition(const Vector2& p)
{
    position = p;
    transformDirty = 1;
}

void GUIDisplayElem::SetPixelOffset(const Vector2& offset)
{
    pixelOffset = offset;
    transformDirty = 1;
}

void GUIDisplayElem::Move(const Vector2& v)
{
    position += v;
    transformDirty = 1;
}

void GUIDisplayElem::SetScale(const Vector2& s)
{
    scale = s;
    transformDirty = 1;
}

void GUIDisplayElem::SetPixelScale(const Vector2& s)
{
    pixelScale = s;
    transformDirty = 1;
}

void GUIDisplayElem::SetRotation(float radians)
{
    rotation = radians;
    transformDirty = 1;
}

void GUIDisplayElem::UpdateTransform()
{
    const Vector2 screen = GUIScreenSize();
    // The centre is passed as twice its pixel distance from the left and bottom edges. On a 1000 x
    // 500 screen, position (0.5, 0.25) with offset (10, 20) gives cx = 2 * 510 = 1020 and cy = 2 *
    // (375 - 20) = 710.
    const float cx = 2.0f * (position.x * screen.x + pixelOffset.x);
    const float cy = 2.0f * ((1.0f - position.y) * screen.y - pixelOffset.y);
    const float sx = scale.x * screen.x + pixelScale.x;
    const float sy = -(scale.y * screen.y + pixelScale.y);
    matrix = GUIQuadMatrix(cx, cy, sx, sy, rotation);
}
