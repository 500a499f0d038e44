/*
 * Checks the drop's height in each update and, once it is too low, leaves a ripple there before
 * lifting the drop.
 */
#include "game/effects/Effect_Rain.h"

void Effect_Rain::RegisterProperties()
{
    AddProperty<&Effect_Rain::m_rippleEffect, kPropPrefab>("RippleEffect");
    AddProperty<&Effect_Rain::m_waterY>("WaterY");
    AddProperty<&Effect_Rain::m_fallY>("FallY");
}

TW_REGISTER_COMPONENT(Effect_Rain);

void Effect_Rain::Update(float)
{
    Transform* own = GetTransform();
    if (!own)
        return;
    Vector3 p = own->GetPosition();
    if (!(p.y < m_waterY))  // a height that is no number is not below
        return;
    if (GameObject* ripple = Instantiate(m_rippleEffect))
        ripple->GetTransform()->SetPosition(p);
    // The lift is added to the height, so with the defaults a drop at -1.5 goes to 198.5.
    p.y += m_fallY;
    own->SetPosition(p);
}
