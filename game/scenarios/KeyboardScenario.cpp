/*
 * Counts the moments a key goes down by comparing two keyboard states, so a key already held at
 * the trigger does not count until it is released and pressed again.
 */
#include "game/scenarios/KeyboardScenario.h"

void KeyboardScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&KeyboardScenario::GetKey, &KeyboardScenario::SetKey>("Key");
    AddProperty<&KeyboardScenario::m_pressCount>("Press Count");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(KeyboardScenario);

const char* KeyboardScenario::GetKey() const
{
    // The text is kept in a member so that the returned pointer outlives the call; the next GetKey
    // overwrites it.
    m_keyName = InputMgr::KeyboardNameByCode(m_keyCode);
    return m_keyName.c_str();
}

void KeyboardScenario::SetKey(const char* name)
{
    if (!name)
        return;
    const int32_t code = InputMgr::KeyboardCodeByName(name);
    if (code != kNoKey)
        m_keyCode = code;
}

void KeyboardScenario::StartArmed()
{
    // At 2 of 2 another press would make 3 and miss the equality in Update, so a finished step
    // goes inactive.
    if (m_counter == m_pressCount)
        SetActive(false);
}

void KeyboardScenario::Update(float)
{
    if (!m_isTriggered)
        return;
    const KeyboardMouseDevices& keys = Input().KeyboardMouse();
    if (keys.KeyWasDown(m_keyCode) || !keys.KeyDown(m_keyCode))
        return;
    if (m_pressCount == 0) {
        Publish(LEVEL_EVENT_UPDATE, m_stringId);
        return;
    }
    if (++m_counter == m_pressCount)
        End();
}
