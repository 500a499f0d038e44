#pragma once
// Places the marker that its object's TargetPosition names (at its target point, turned by its
// orientation) and lives as long as that marker: it removes its own object at the first update
// that finds the marker gone, or at its first update when there is no marker.
#include "game/Gameplay.h"

class BasicTargetting : public GameComponent<BasicTargetting, "BasicTargetting"> {
public:
    void Start() override;
    void Update(float dt) override;

    ObjectHandle m_tracked;  // the marker; null when none was made
};
