/*
 * Registers the component type; the data lives in the class itself.
 */
#include "game/behaviours/TargetPosition.h"

TW_REGISTER_COMPONENT(TargetPosition);
