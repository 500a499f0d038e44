#pragma once
// Recolours, on request, every Renderer below the object named ParentName with SameColor's red,
// green and blue, each Renderer keeping its own alpha; the named object's own Renderer is left
// alone. The player ship calls it on its own object's component:
//
//     if (SetAllRenderSameColor* paint = ship->GetComponent<SetAllRenderSameColor>())
//         paint->ApplyColor();
//
// It may be called any number of times, also before Start; the component never calls it itself.
// Without an object of that name nothing changes (an empty ParentName finds only an object with an
// empty name).
#include <string>

#include "game/Gameplay.h"

class SetAllRenderSameColor : public GameComponent<SetAllRenderSameColor, "SetAllRenderSameColor"> {
public:
    static void RegisterProperties();

    void ApplyColor();

    Color m_sameColor{};
    std::string m_parentName;
};
