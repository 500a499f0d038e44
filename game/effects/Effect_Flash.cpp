/*
 * Start takes the Renderer before it may begin the run; Update steps the run and destroys the
 * object only when StepRun returns true and DestroyOnComplete is set.
 */
#include "game/effects/Effect_Flash.h"

void Effect_Flash::RegisterProperties()
{
    AddProperties(&ColourRun::RunProperties);
    AddProperty<&Effect_Flash::m_startOnAwake>("StartOnAwake");
    AddProperty<&Effect_Flash::m_destroyOnComplete>("DestroyOnComplete");
}

TW_REGISTER_COMPONENT(Effect_Flash);

void Effect_Flash::Start()
{
    TakeRenderer();
    if (m_startOnAwake)
        BeginRun();
}

void Effect_Flash::Update(float dt)
{
    if (StepRun(dt) && m_destroyOnComplete)
        GetGameObject()->Destroy();
}
