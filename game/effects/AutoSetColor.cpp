/*
 * Registers the marker component, which has no behaviour to define here.
 */
#include "game/effects/AutoSetColor.h"

TW_REGISTER_COMPONENT(AutoSetColor);
