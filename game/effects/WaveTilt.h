#pragma once
// Rides its object (the wave pivot) on the sea and lies the descendant named ShipWavePivot (the
// body; the pivot itself when it carries that name) on the slope of the waves under it: the pivot
// keeps its heading and takes the wave height at its x and z, and the body's world orientation
// follows the water one unit ahead and one unit to the right (exactly so for a body that is a
// direct child of a pivot without a parent).
#include <string>

#include "game/Gameplay.h"

class WaveTilt : public GameComponent<WaveTilt, "WaveTilt"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    std::string m_shipWavePivot = "ShipBody";

private:
    CompHandle<Transform> m_body;
};
