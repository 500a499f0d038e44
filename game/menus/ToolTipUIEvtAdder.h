#pragma once
// Registers one tool tip with the tool-tip player (ToolTipUI on the object "ToolTipUI"): in its
// first update it hands over its picture (TexturePath, a file under the textures folder), the
// LEVEL_EVENT_END name that opens the tip (TriggerEvtStr) and the one raised when the tip has
// closed (EndDispatchEvtStr); then it switches itself off, whether or not there was a player or a
// trigger name to register.
#include <string>

#include "game/Gameplay.h"

class ToolTipUIEvtAdder : public GameComponent<ToolTipUIEvtAdder, "ToolTipUIEvtAdder"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    std::string m_texturePath;
    std::string m_triggerEvtStr;
    std::string m_endDispatchEvtStr{"default"};
};
