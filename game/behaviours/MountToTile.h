#pragma once
// Looks up the object named "DM" when it starts (one line on stderr when there is none); it keeps
// nothing and does nothing else.
#include "game/Gameplay.h"

class MountToTile : public GameComponent<MountToTile, "MountToTile"> {
public:
    static constexpr const char* kMasterName = "DM";

    void Start() override;
};
