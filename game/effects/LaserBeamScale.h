#pragma once
// A component type that scenes and prefabs may carry on a laser beam; it has no properties of its
// own and does nothing.
#include "game/Gameplay.h"

class LaserBeamScale : public GameComponent<LaserBeamScale, "LaserBeamScale"> {
};
