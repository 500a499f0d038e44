#pragma once
// Waits for the player after its trigger: counts the frames in which Key went down (it was up in
// the previous keyboard state and is down in the current one, so a held key counts once). After
// Press Count presses it ends; with a count of 0 it announces every press as a LEVEL_EVENT_UPDATE
// and never ends. Key is written as a key name of the input manager's table; a name the table
// does not know keeps the key there was.
#include "game/scenarios/ScenarioStep.h"

class KeyboardScenario : public GameComponent<KeyboardScenario, "KeyboardScenario", ScenarioStep> {
public:
    static constexpr int32_t kNoKey = 222;

    static void RegisterProperties();
    void Update(float dt) override;

    const char* GetKey() const;
    void SetKey(const char* name);
    int32_t KeyCode() const { return m_keyCode; }

    int32_t m_pressCount = 1;
    int32_t m_counter = 0;

protected:
    void StartArmed() override;

private:
    int32_t m_keyCode = kNoKey;
    mutable std::string m_keyName;  // GetKey's text
};
