#pragma once
// A record carried by a shot: where it starts, where it goes, the orientation it is spawned with
// and the prefab to spawn. The firing component fills it; the shot's own components read it. It
// has no behaviour and publishes nothing of its own.
#include <cstdint>

#include "game/Gameplay.h"

class TargetPosition : public GameComponent<TargetPosition, "TargetPosition"> {
public:
    Vector3 m_launchPoint{};  // world position the shot starts from
    Vector3 m_targetPoint{};  // world position it goes to
    Quaternion m_orientation{};
    int32_t m_prefab = -1;    // prefab registry index; -1 none
};
