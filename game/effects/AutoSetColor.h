#pragma once
// A marker that scenes and prefabs may carry on the objects drawn in a player's colour; it has no
// properties of its own and does nothing.
#include "game/Gameplay.h"

class AutoSetColor : public GameComponent<AutoSetColor, "AutoSetColor"> {
};
