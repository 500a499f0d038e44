#pragma once
// The base of the logo screens (FadeLogo, QuendryLogo): the skip inputs, read for player 0 and
// acting when released, and the scene that a skip loads. Both publish these last, as the group
// SkipProperties: "SkipSceneName", then "SkipButton0" to "SkipButton4" (Escape, Enter, Space and
// the pad's A and Start buttons by default).
#include <string>

#include "game/Gameplay.h"

class LogoScreen : public GameplayComponent {
public:
    static void SkipProperties(PropertyAdder& add)
    {
        add.Add<&LogoScreen::m_skipSceneName>("SkipSceneName")
            .Add<&LogoScreen::m_skipButton0>("SkipButton0")
            .Add<&LogoScreen::m_skipButton1>("SkipButton1")
            .Add<&LogoScreen::m_skipButton2>("SkipButton2")
            .Add<&LogoScreen::m_skipButton3>("SkipButton3")
            .Add<&LogoScreen::m_skipButton4>("SkipButton4");
    }

    // Whether any skip input was released this frame by player 0.
    bool SkipReleased() const;

    std::string m_skipSceneName = "mainmenu.scn";
    InputBinding m_skipButton0{"ESCAPE"};
    InputBinding m_skipButton1{"ENTER"};
    InputBinding m_skipButton2{"SPACE"};
    InputBinding m_skipButton3{"X_BTN_A"};
    InputBinding m_skipButton4{"X_BTN_START"};
};
