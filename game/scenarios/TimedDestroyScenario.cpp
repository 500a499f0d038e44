/*
 * Counts up once triggered, then looks the target up by name, destroys it and ends. The lookup
 * happens when the time is up, so it finds an object created or renamed during the delay.
 */
#include "game/scenarios/TimedDestroyScenario.h"

void TimedDestroyScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&TimedDestroyScenario::m_targetName>("TargetName");
    AddProperty<&TimedDestroyScenario::m_globalTarget>("GlobalTarget");
    AddProperty<&TimedDestroyScenario::m_duration>("Duration");
    AddProperty<&TimedDestroyScenario::m_timer>("Timer[Read Only]");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(TimedDestroyScenario);

GameObject* TimedDestroyScenario::FindTarget() const
{
    if (m_targetName.empty())
        return nullptr;
    if (m_globalTarget)
        return FindObject(m_targetName.c_str());
    // The local search needs a parent to start from; without one the result is null and the step
    // merely ends.
    const Transform* own = GetTransform();
    const Transform* parent = own ? own->GetParent() : nullptr;
    TransformSystem* transforms = Transforms();
    if (!parent || !transforms)
        return nullptr;
    const Transform* found = transforms->FindByName(parent, m_targetName.c_str());
    return found ? found->GetGameObject() : nullptr;
}

void TimedDestroyScenario::Update(float dt)
{
    // The order of the tests matters: CountTo advances the timer, so a waiting step must not reach
    // it.
    if (!m_isTriggered || !CountTo(m_timer, m_duration, dt))
        return;
    // Destroyed at the end of this frame, with everything below it.
    if (GameObject* target = FindTarget())
        target->Destroy();
    End();
}
