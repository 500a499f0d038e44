/*
 * One update adds the frame time, asks for destruction once Duration is reached and then still
 * writes the scale; a Duration of 0 ends the object on its first update.
 */
#include "game/effects/Effect_TimedScale.h"

#include "game/common/Tween.h"

void Effect_TimedScale::RegisterProperties()
{
    AddProperty<&Effect_TimedScale::m_startScale>("StartScale");
    AddProperty<&Effect_TimedScale::m_endScale>("EndScale");
    AddProperty<&Effect_TimedScale::m_duration>("Duration");
}

TW_REGISTER_COMPONENT(Effect_TimedScale);

void Effect_TimedScale::Update(float dt)
{
    m_elapsed += dt;
    if (m_duration <= m_elapsed)
        GetGameObject()->Destroy();
    if (Transform* transform = GetTransform())
        transform->SetScale(Tween(m_startScale, m_endScale, m_elapsed, m_duration));
}
