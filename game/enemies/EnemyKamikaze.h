#pragma once
// An enemy that flies straight at the object named "PlayerShip" and blows up on it. At start it
// aims its LockOntoTarget at its "MoveTarget" descendant, which it detaches and keeps on the
// player ship's position every early update (an EnemyMover), and sets its body moving forward at
// Speed (its own frame). The first contact with the player ship (kLayerHull) deals Damage to the
// ship's GenericHealth, when it has one, and explodes it; a shield (kLayerShield) explodes it
// without damage; any other contact is flown through. Exploding places DeathPrefab where it was
// and destroys it, once, however many contacts begin in the same pass. The detached move target
// goes with it.
#include <cstdint>

#include "game/enemies/EnemyMover.h"

class EnemyKamikaze : public GameComponent<EnemyKamikaze, "EnemyKamikaze", EnemyMover> {
public:
    static void RegisterProperties();
    void Start() override;
    void EarlyUpdate(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;
    void Explode();

    float m_speed = 10.0f;  // units per second
    float m_damage = 10.0f;
    int32_t m_deathPrefab = -1;

private:
    CompHandle<Transform> m_player;
};
