#pragma once
// The bow splash of the player ship: sets the emission interval ("EmitRate") of its object's
// particle system from the speed of the ShipDriver on "PlayerShipWavePivot", every update:
//     EmitRate = (1 - v / MaxFwdVelocity) x 1.05 + 0.08
// so a ship at rest throws a splash every 1.13 s and one at full speed every 0.08 s. The speed
// ratio is held to [0, 1]: a ship rowed past its top speed (more crew at the helm) splashes as at
// full speed, one backing off as at rest, and a driver without a top speed counts as at rest.
// Start switches the particle system on. When the driver is gone, each update looks for it again
// and sets nothing while there is none.
#include "game/Gameplay.h"

class ShipDriver;

class Effect_SplashFX : public GameComponent<Effect_SplashFX, "Effect_SplashFX"> {
public:
    static void RegisterProperties() {}
    void Start() override;
    void Update(float dt) override;

    // The emission interval for a forward speed and a top speed (see above).
    static float EmitRateFor(float velocity, float maxVelocity);

private:
    CompHandle<ParticleSystem> m_particles;
    ComponentRef<ShipDriver> m_driver{"PlayerShipWavePivot"};
};
