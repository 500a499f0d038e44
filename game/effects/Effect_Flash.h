#pragma once
// Plays the colour run (ColourRun.h) once on its object's Renderer: from Start when StartOnAwake
// is set (otherwise never), and destroys its object at the end of the frame in which the run ends
// when DestroyOnComplete is set. With defaults and 1/60 s frames each segment lasts 8 updates and
// the run ends in the 32nd update from Start.
#include "game/Gameplay.h"
#include "game/effects/ColourRun.h"

class Effect_Flash : public GameComponent<Effect_Flash, "Effect_Flash", ColourRun> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool m_startOnAwake = true;
    bool m_destroyOnComplete = true;
};
