#pragma once
// Ends a body's fall at the sea: in the first update in which its object's world height is at or
// below Height (the water line, 0, unless set), the object is set at that height and its rigid
// body stops for good: velocity and constant acceleration 0 (its spin kept) and gravity off.
// Then the component switches itself off. It brings the boss down into its arena.
#include "game/Gameplay.h"

class StopAtWaterLine : public GameComponent<StopAtWaterLine, "StopAtWaterLine"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float m_height = 0.0f;
};
