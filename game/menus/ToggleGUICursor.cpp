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
    GUIMgr* gui = GUI();
    if (GUIImage* cursor = gui ? gui->GetCursorImage() : nullptr)
        cursor->active = m_toggleState ? 1 : 0;
}
