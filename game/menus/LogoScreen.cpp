/*
 * Checks the five skip bindings in turn and stops at the first one released.
 */
#include "game/menus/LogoScreen.h"

bool LogoScreen::SkipReleased() const
{
    constexpr int kPlayer = 0;
    for (const InputBinding* button : {&m_skipButton0, &m_skipButton1, &m_skipButton2, &m_skipButton3, &m_skipButton4})
        if (button->IsReleased(kPlayer))
            return true;
    return false;
}
