#pragma once
// An arena enemy's engagement with a player, through its FollowTarget: idle until the level
// manager taunts it, then chasing the player, waiting on wander points around the player, or
// attacking once the player grants it an attack slot. Entering chase, wait and attack raises
// GenericEventType 8, 9 and 10 on the object's own Event component.
//
// - chase (1): follows the player, stopping at the follower's ChaseLimit; waits once the player
//   is within the prep range (strictly).
// - wait (2): follows a wander point, moved to a random spot on the ring between the prep and
//   aggro ranges on the enemy's side of the player (within 45 degrees of its bearing) on entry
//   and every WanderInterval seconds; chases again when the player is not within the prep range.
// - attack (3): follows the player as in chase; when the player is not within the prep range the
//   slot is given back and the enemy waits.
//
// An enemy removed while attacking gives its slot back, and its wander point goes with it. An
// enemy placed in the scene joins the level manager's enemies at start. A player that is gone
// leaves the enemy where it is; an enemy right above the player takes its wander points along +Z.
#include <cstdint>

#include "game/Gameplay.h"

class LevelManager;

class EnemyEngageController : public GameComponent<EnemyEngageController, "EnemyEngageController"> {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kChase = 1;
    static constexpr int32_t kWait = 2;
    static constexpr int32_t kAttack = 3;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    void SetState(int32_t state);
    void NewWanderPoint();
    int32_t State() const { return m_state; }
    Transform* WanderPoint() const;

    float m_wanderInterval = 5.0f;  // seconds
    int32_t m_wayPointPrefab = -1;

    // Written by the level manager when it taunts the enemy.
    CompHandle<Transform> m_chaseTarget;
    int32_t m_playerNumber = 0;
    float m_tauntRange = 0.0f;
    float m_prepRange = 0.0f;
    float m_aggroRange = 0.0f;

private:
    bool TargetWithinPrepRange() const;
    // The follower's chase: the player with its chase limit, or the wander point to its spot.
    void Follow(const CompHandle<Transform>& target, bool useChaseLimit) const;

    CompHandle<Transform> m_own;
    CompHandle<Transform> m_wanderPoint;
    ObjectHandle m_wanderObject;
    ComponentRef<LevelManager> m_levelManager{"LevelManager"};
    float m_wanderTimer = 0.0f;
    int32_t m_state = kIdle;
};
