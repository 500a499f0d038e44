/*
 * Registers TexWaterProjector as a component type through the registration macro.
 */
#include "engine/graphics/TexWaterProjector.h"

TW_REGISTER_COMPONENT(TexWaterProjector);
