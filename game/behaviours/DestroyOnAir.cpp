/*
 * Publishes the upper height limit along with HeightDestroy's feedback properties.
 */
#include "game/behaviours/DestroyOnAir.h"

void DestroyOnAir::RegisterProperties()
{
    AddProperty<&DestroyOnAir::m_maxY>("MaxY");
    AddProperties(&HeightDestroy::FeedbackProperties);
}

TW_REGISTER_COMPONENT(DestroyOnAir);
