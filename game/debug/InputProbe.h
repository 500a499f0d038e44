#pragma once
// A debug component for checking devices by hand: watches up to four bindings and prints, per
// player, every press and release and every change of axis; a press of the first binding also
// rumbles that player's pad for a moment.
#include "game/Gameplay.h"

class InputProbe : public GameComponent<InputProbe, "InputProbe"> {
public:
    static constexpr int kBindings = 4;
    static constexpr int kPlayers = 4;

    static void RegisterProperties();
    void Update(float dt) override;

    InputBinding m_binding1;
    InputBinding m_binding2;
    InputBinding m_binding3;
    InputBinding m_binding4;
    float m_rumble = 0.5f;  // motor level of the press rumble, 0 for none

private:
    const InputBinding* Binding(int index) const;
    Vector2 m_lastAxis[kBindings][kPlayers] = {};
};
