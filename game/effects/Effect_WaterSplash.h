#pragma once
// The wake of a ship: switches the two wake emitters below its object ("waterSportLeft" and
// "waterSportRight", each a particle system) on while the ship moves and off while it stands.
// The ship is the nearest ancestor named ParentWithRigidBody; it moves while its RigidBody's
// velocity is not zero. "On" is the "ParticlesPerEmit" the first emitter had at Start, "off" is 0;
// Start sets both to 0. Under a ship named otherwise, or one without a RigidBody, the emitters
// stay off. An emitter name that finds nothing adds nothing.
#include <string>
#include <vector>

#include "game/Gameplay.h"

class Effect_WaterSplash : public GameComponent<Effect_WaterSplash, "Effect_WaterSplash"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    std::string m_parentWithRigidBody = "Enemy_Ship";

private:
    // Writes perEmit to every emitter that is still there.
    void SetEmission(uint32_t perEmit) const;

    CompHandle<RigidBody> m_body;
    std::vector<CompHandle<ParticleSystem>> m_emitters;
    uint32_t m_savedEmission = 0;
};
