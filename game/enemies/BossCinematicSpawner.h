#pragma once
// Brings the boss into a level: at start it places a copy of BossSpawnPrefab at its own world
// position and gives the copy's rigid body a constant acceleration of FallSpeed toward the object
// named TargetName, which is looked up in the hierarchy of the spawner's parent (the parent
// included). It does not stop the boss at the target; whatever the boss meets there does. It acts
// once and then idles.
//
// Without a parent, a target, a prefab copy or a rigid body on the copy's root it says so once on
// stderr; a copy already made stays where its prefab put it. A target at the spawner's own
// position gives no acceleration.
#include <string>

#include "game/Gameplay.h"

class BossCinematicSpawner : public GameComponent<BossCinematicSpawner, "BossCinematicSpawner"> {
public:
    static void RegisterProperties();
    void Start() override;

    int32_t m_bossSpawnPrefab = -1;
    std::string m_targetName = "BossLocation";
    float m_fallSpeed = 5.0f;
};
