/*
 * Passes each frame through three tests: the step is triggered, the main binding is pressed, and
 * the second binding, if it has a name, is held. Frames that pass raise the counter or, with a
 * count of 0, go out as updates. Several pads pressing in one frame count once, because Qualifies
 * gives a single yes or no.
 */
#include "game/scenarios/InputScenario.h"

void InputScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&InputScenario::m_input>("Input");
    AddProperty<&InputScenario::m_inputXboxAll>("InputXboxAll");
    AddProperty<&InputScenario::m_inputSecondary>("InputSecondary");
    AddProperty<&InputScenario::m_inputSecondaryXboxAll>("InputSecondaryXboxAll");
    AddProperty<&InputScenario::m_inputCount>("Input Count");
    AddProperty<&InputScenario::m_counter>("Input Counter[Read Only]");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(InputScenario);

void InputScenario::StartArmed()
{
    // A loaded counter that already meets the count must not go on: at 3 of 3 the next press would
    // make 4, and the equality test in Update would miss it.
    if (m_counter == m_inputCount)
        SetActive(false);
}

bool InputScenario::Qualifies(const InputBinding& binding, bool allPads, bool held) const
{
    auto test = [&](int pad) { return held ? binding.IsDown(pad) : binding.IsPressed(pad); };
    if (!allPads)
        return test(0);
    const PadStates& pads = Input().Pads();
    for (int pad = 0; pad < kMaxPads; ++pad)
        if (pads.Connected(pad) && test(pad))
            return true;
    return false;
}

void InputScenario::Update(float)
{
    if (!m_isTriggered || m_input.GetName().empty())
        return;
    if (!Qualifies(m_input, m_inputXboxAll, false))
        return;
    if (!m_inputSecondary.GetName().empty() && !Qualifies(m_inputSecondary, m_inputSecondaryXboxAll, true))
        return;
    if (m_inputCount == 0) {
        Publish(LEVEL_EVENT_UPDATE, m_stringId);
        return;
    }
    if (++m_counter == m_inputCount)
        End();
}
