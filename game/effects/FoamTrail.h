#pragma once
// The foam trail behind a moving object. Removed from its object by type
// (GameObject::RemoveComponent<FoamTrail>), which runs its OnDestroy.
#include "game/Gameplay.h"

class FoamTrail : public GameComponent<FoamTrail, "FoamTrail"> {
};
