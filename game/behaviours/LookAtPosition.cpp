/*
 * Re-aims the object in each update from its two published vectors, so a changed point or up
 * vector applies from the next one.
 */
#include "game/behaviours/LookAtPosition.h"

void LookAtPosition::RegisterProperties()
{
    AddProperty<&LookAtPosition::m_up>("UpVector");
    AddProperty<&LookAtPosition::m_point>("DirVector");
}

TW_REGISTER_COMPONENT(LookAtPosition);

void LookAtPosition::Update(float)
{
    if (Transform* own = GetTransform())
        own->LookAtLocalPoint(m_point, m_up);
}
