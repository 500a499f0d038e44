/*
 * Start applies m_toggleState to both pointers, writing the system cursor only when its recorded
 * state differs; ShowPointer does nothing without a GUI manager or cursor image.
 */
#include "game/menus/ToggleGUICursor.h"

void ToggleGUICursor::RegisterProperties()
{
    AddProperty<&ToggleGUICursor::m_toggleState>("Toggle State");
}

TW_REGISTER_COMPONENT(ToggleGUICursor);

void ToggleGUICursor::Start()
{
    InputMgr& input = Input();
    if (input.CursorShown() != m_toggleState)
        input.SetCursorShown(m_toggleState);
    ShowPointer(m_toggleState);
}

void ToggleGUICursor::ShowPointer(bool shown)
{
    GUIMgr* gui = GUIMgr::Instance();
    if (GUIImage* cursor = gui ? gui->GetCursorImage() : nullptr)
        cursor->active = shown ? 1 : 0;
}
