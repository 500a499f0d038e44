#include "game/effects/FoamTrail.h"

TW_REGISTER_COMPONENT(FoamTrail);
