#pragma once
// A buoy that bursts when it is rammed: a contact that begins with a collider of layer 11 (the
// ship's collision spheres, which lead its ram) throws each of the buoy's direct children (its
// pieces) away from the hitter and upward. The main direction is the horizontal direction from the
// hitter's collider to the buoy's own, raised by half its length (straight up when the two are
// level on top of each other); each piece gets it spread by AngleSpread (Random::SpreadDirection)
// and a push of Force, give or take up to ForceSpread, as a world-space impulse on its RigidBody,
// which is switched on. The piece's DestroyOnWater is switched on too, and the buoy's own
// TimedDestroy: place those inactive, with the pieces' bodies. Every further hit pushes the pieces
// that are left again; other layers do nothing.
#include <vector>

#include "game/Gameplay.h"

class TimedDestroy;

class BouyDestructible : public GameComponent<BouyDestructible, "BouyDestructible"> {
public:
    static void RegisterProperties();
    void Start() override;
    void OnCollisionEnter(Collision3D* other) override;

    // Throws the pieces along direction (a unit world vector).
    void Burst(const Vector3& direction);

    float m_force = 70.0f;
    float m_forceSpread = 10.0f;
    float m_angleSpread = 1.0f;

private:
    std::vector<CompHandle<Transform>> m_pieces;
    CompHandle<TimedDestroy> m_timedDestroy;
};
