/*
 * Polls a key each update and hands the next scene's name to the pause-menu manager, found by its
 * object's name.
 */
#include "game/behaviours/Cheat_SkipLevel.h"

#include "game/menus/PauseMenuMgr.h"

void Cheat_SkipLevel::RegisterProperties()
{
    AddProperty<&Cheat_SkipLevel::m_activationKey>("ActivationKey");
    AddProperty<&Cheat_SkipLevel::m_pauseMenuName>("PauseMenuName");
    AddProperty<&Cheat_SkipLevel::m_nextLevel>("NextLevel");
}

TW_REGISTER_COMPONENT(Cheat_SkipLevel);

void Cheat_SkipLevel::Update(float)
{
    if (!m_activationKey.IsPressed(0) || m_pauseMenuName.empty())
        return;
    // Looked up at each press, so no pointer to the menu is kept between frames.
    const GameObject* menuObject = FindObject(m_pauseMenuName.c_str());
    if (PauseMenuMgr* menu = menuObject ? menuObject->GetComponent<PauseMenuMgr>() : nullptr)
        menu->LoadLevel(m_nextLevel);
}
