/*
 * Hands the three strings set in the scene to the tool-tip player in a single update and then
 * switches itself off.
 */
#include "game/menus/ToolTipUIEvtAdder.h"

#include "game/menus/ToolTipUI.h"

void ToolTipUIEvtAdder::RegisterProperties()
{
    AddProperty<&ToolTipUIEvtAdder::m_texturePath>("TexturePath");
    AddProperty<&ToolTipUIEvtAdder::m_triggerEvtStr>("TriggerEvtStr");
    AddProperty<&ToolTipUIEvtAdder::m_endDispatchEvtStr>("EndDispatchEvtStr");
}

TW_REGISTER_COMPONENT(ToolTipUIEvtAdder);

void ToolTipUIEvtAdder::Update(float dt)
{
    (void)dt;
    const GameObject* object = FindObject("ToolTipUI");
    if (ToolTipUI* player = object ? object->GetComponent<ToolTipUI>() : nullptr; player && !m_triggerEvtStr.empty())
        player->AddToolTip(m_texturePath, m_triggerEvtStr, m_endDispatchEvtStr);
    // Without this, each further update would add the same tip to the player again.
    SetActive(false);
}
