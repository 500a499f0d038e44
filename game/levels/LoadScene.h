#pragma once
// The loading scene's last step: after waiting Delay seconds (another component may raise Delay
// meanwhile, to the length of the loading screen's animation), takes the scene path that a menu
// stored under KeyString in the persistent store, erases the key and requests that scene. Until the
// key is there it looks again every frame.
//
// A stored path that names no scene file (an empty text, a level renamed since) would leave the
// player in an empty scene with no way out: such a path is reported in one stderr line and the
// main menu is requested instead.
#include <string>

#include "game/Gameplay.h"

class LoadScene : public GameComponent<LoadScene, "LoadScene"> {
public:
    // The scene requested in place of a stored path that names no scene file.
    static constexpr const char* kFallbackScene = "mainmenu.scn";

    static void RegisterProperties();
    void Update(float dt) override;

    std::string m_keyString = "NextLevelName";
    float m_delay = 0.03125f;
    float m_timer = 0.0f;
};
