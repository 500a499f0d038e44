#pragma once
// A record naming a weapon prefab and the prefab dropped for it; it does nothing itself.
#include <cstdint>

#include "game/Gameplay.h"

class Drop_Weap_Desc : public GameComponent<Drop_Weap_Desc, "Drop_Weap_Desc"> {
public:
    static void RegisterProperties();

    int32_t m_weapon = -1;
    int32_t m_drop = -1;
};
