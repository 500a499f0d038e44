#pragma once
// A debug key: CheatInput pressed (player 0) puts the player object "Plim" back on this object's
// world position and stops its rigid body; its rotation stays. A parented player is placed
// through its parent's inverse world matrix, so it lands on the point whatever its parent.
#include "game/Gameplay.h"

class RespawnCheat : public GameComponent<RespawnCheat, "RespawnCheat"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    InputBinding m_cheatInput;

private:
    ObjectRef m_player{"Plim"};
};
