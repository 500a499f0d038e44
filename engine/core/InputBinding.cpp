/*
 * Turns a name into a device input or a named action and forwards the per-player queries to it.
 * SetName fixes the kind; device kinds then go straight to the manager, while the action kind
 * passes through Action(), which keeps a cached list position and searches by name again when the
 * list has changed. An action that cannot be found reads as idle.
 */
#include "engine/core/InputBinding.h"

InputBinding::InputBinding(std::string_view name)
{
    SetName(name);
}

bool InputBinding::SetName(std::string_view name)
{
    m_name.assign(name.data(), name.size());
    // A cache left from the previous name would answer for the wrong action.
    m_actionIndex = -1;
    m_actionCheck = kNoCheckValue;
    DeviceBinding b = InputMgr::Instance().ParseBindingName(m_name);
    // A kept action kind now goes with the new name: Action() searches for that name and answers
    // null until such an action exists.
    if (b.kind == kInputNone)
        return false;
    m_kind = b.kind;
    m_code = b.code;
    return true;
}

void InputBinding::ResolveAction() const
{
    const InputAction* a = InputMgr::Instance().FindAction(m_name);
    m_actionIndex = a ? a->index : -1;
    m_actionCheck = a ? a->checkValue : kNoCheckValue;
}

const InputAction* InputBinding::Action() const
{
    if (m_kind != kInputAction)
        return nullptr;
    const std::vector<InputAction>& actions = InputMgr::Instance().Actions();
    // The position alone proves nothing after a reload: a cache of position 2 and check value 7
    // misses once position 2 holds an action with check value 19.
    auto cached = [&]() -> const InputAction* {
        if (m_actionIndex < 0 || static_cast<size_t>(m_actionIndex) >= actions.size())
            return nullptr;
        const InputAction& a = actions[static_cast<size_t>(m_actionIndex)];
        return a.checkValue == m_actionCheck ? &a : nullptr;
    };
    if (const InputAction* a = cached())
        return a;
    ResolveAction();
    return cached();
}

bool InputBinding::IsDown(int pad) const
{
    if (m_kind == kInputAction) {
        const InputAction* a = Action();
        return a && a->IsDown(pad);
    }
    return InputMgr::Instance().DeviceDown(m_kind, m_code, pad);
}

bool InputBinding::IsPressed(int pad) const
{
    if (m_kind == kInputAction) {
        const InputAction* a = Action();
        return a && a->IsPressed(pad);
    }
    return InputMgr::Instance().DevicePressed(m_kind, m_code, pad);
}

bool InputBinding::IsReleased(int pad) const
{
    if (m_kind == kInputAction) {
        const InputAction* a = Action();
        return a && a->IsReleased(pad);
    }
    return InputMgr::Instance().DeviceReleased(m_kind, m_code, pad);
}

Vector2 InputBinding::GetAxis(int pad) const
{
    if (m_kind == kInputAction) {
        const InputAction* a = Action();
        return a ? a->GetAxis(pad) : Vector2(0.0f, 0.0f);
    }
    return InputMgr::Instance().DeviceAxis(m_kind, m_code, pad);
}
