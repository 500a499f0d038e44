/*
 * Holds nothing but the registration that makes the component type known.
 */
#include "game/effects/LaserBeamScale.h"

TW_REGISTER_COMPONENT(LaserBeamScale);
