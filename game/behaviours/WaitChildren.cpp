/*
 * Gathers the object's children anew every update and destroys the object when the list comes back
 * empty.
 */
#include "game/behaviours/WaitChildren.h"

TW_REGISTER_COMPONENT(WaitChildren);

void WaitChildren::Update(float)
{
    Transform* own = GetTransform();
    TransformSystem* transforms = Transforms();
    if (!own || !transforms)
        return;
    // The list is reused between updates, so old entries must go before the emptiness test.
    m_children.clear();
    transforms->GetTransforms(own->m_children, m_children);
    if (!m_children.empty())
        return;
    SetActive(false);
    GetGameObject()->Destroy();
}
