/*
 * Answers whether a named action is down, pressed or released, and its two-axis value, by asking
 * the owning manager about the bound device inputs. The yes/no queries stop at the first binding
 * that says yes. IsValidActionBinding is the check the settings loader applies before it stores a
 * binding. An action without an owner reads as idle.
 */
#include "engine/core/InputAction.h"

#include "engine/core/InputMgr.h"

bool IsValidActionBinding(const DeviceBinding& b)
{
    switch (b.kind) {
    case kInputKey:
        return b.code >= 0 && b.code < kKeyStateSize;
    case kInputMouseButton:
        return b.code >= 0 && b.code < kMouseButtonBytes;
    case kInputMouseCursor:
    case kInputNone:
        return b.code == 0;
    case kInputPadButton:
        return b.code >= 0 && b.code <= 13;
    case kInputPadStick:
    case kInputPadTrigger:
        return b.code == 0 || b.code == 1;
    default:
        return false;
    }
}

namespace {

bool Skipped(const DeviceBinding& b) { return b.kind == kInputAction || b.kind == kInputNone; }

}  // namespace

bool InputAction::IsDown(int pad) const
{
    if (!owner)
        return false;
    for (const DeviceBinding& b : bindings)
        if (!Skipped(b) && owner->DeviceDown(b.kind, b.code, pad))
            return true;
    return false;
}

// The edge is judged per binding, not for the action as a whole: with one key held, pressing a
// bound pad button reports pressed again.
bool InputAction::IsPressed(int pad) const
{
    if (!owner)
        return false;
    for (const DeviceBinding& b : bindings)
        if (!Skipped(b) && owner->DevicePressed(b.kind, b.code, pad))
            return true;
    return false;
}

bool InputAction::IsReleased(int pad) const
{
    if (!owner)
        return false;
    for (const DeviceBinding& b : bindings)
        if (!Skipped(b) && owner->DeviceReleased(b.kind, b.code, pad))
            return true;
    return false;
}

Vector2 InputAction::GetAxis(int pad) const
{
    if (!owner)
        return Vector2(0.0f, 0.0f);
    // Opposite inputs cancel: right at 1 with left on a trigger at 0.25 gives x = 0.75.
    auto value = [&](int slot) {
        const DeviceBinding& b = bindings[slot];
        return Skipped(b) ? 0.0f : owner->DeviceValue(b.kind, b.code, pad);
    };
    return Vector2(value(kActionRight) - value(kActionLeft), value(kActionUp) - value(kActionDown));
}
