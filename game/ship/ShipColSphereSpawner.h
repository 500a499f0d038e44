#pragma once
// Builds the ring of collision spheres round the player ship once, at start: NoOfSpheres copies
// of ColSpherePrefab, each of uniform scale CirScale, laid on the ellipse RadiusX by RadiusZ at
// height CirHeight in this object's frame (the first on the local +x axis, then evenly round) and
// made children of this object. It sits on the object with the ShipDriver, below the ship's root,
// which is what the spheres' ShipColSphereReaction brake and push. More than kMaxSpheres are
// never made: a larger NoOfSpheres is read as that, with one line on stderr.
#include <cstdint>

#include "game/Gameplay.h"

class ShipColSphereSpawner : public GameComponent<ShipColSphereSpawner, "ShipColSphereSpawner"> {
public:
    static constexpr int32_t kMaxSpheres = 256;

    static void RegisterProperties();
    void Start() override;

    float m_radiusX = 7.0f;
    float m_radiusZ = 15.0f;
    float m_cirScale = 5.0f;
    float m_cirHeight = 8.0f;
    int32_t m_noOfSpheres = 20;
    int32_t m_colSpherePrefab = -1;  // prefab registry index; -1 none
};
