#pragma once
// A player ship's side of the arena engagement: every update it has the level manager taunt the
// idle enemies within TauntRange and grant up to MaxAggroCount of the enemies waiting for this
// player an attack slot. Enemies engaged by this player wait between PrepRange and AggroRange.
// The level manager numbers the players it makes; a player ship placed in the scene (still
// numbered 0 at start) joins the level manager and takes the number it is given. With number 0
// it does nothing.
#include <cstdint>

#include "game/Gameplay.h"

class LevelManager;

class PlayerEngageController : public GameComponent<PlayerEngageController, "PlayerEngageController"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    int32_t m_playerNumber = 0;
    float m_aggroRange = 1.0f;
    float m_prepRange = 1.0f;
    float m_tauntRange = 1.0f;
    int32_t m_maxAggroCount = 4;

private:
    ComponentRef<LevelManager> m_levelManager{"LevelManager"};
};
