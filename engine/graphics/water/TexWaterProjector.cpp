/*
 * Registers the projector component, which brings no properties of its own.
 */
#include "engine/graphics/water/TexWaterProjector.h"

TW_REGISTER_COMPONENT(TexWaterProjector);
