/*
 * Publishes the lower height limit along with HeightDestroy's feedback properties.
 */
#include "game/behaviours/DestroyOnWater.h"

void DestroyOnWater::RegisterProperties()
{
    AddProperty<&DestroyOnWater::m_minY>("MinY");
    AddProperties(&HeightDestroy::FeedbackProperties);
}

TW_REGISTER_COMPONENT(DestroyOnWater);
