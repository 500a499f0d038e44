#pragma once
// The boss's lids and core, on the boss's root object. When the boss opens them (Open, the core
// phase) the children of "Lids" swing about their own z axis at SplitSpeed degrees a second up to
// SplitEndAngle while "BossCore" rises CoreTransAmt above its place, both arriving together; once
// fully open the hull collider (the own Collision3D) moves from layer 3 to layer 14, out of the
// shots' way, and the core's collider (the "Collider" object below "BossCore") is switched on.
// Close (the end of the core phase) puts the hull back on layer 3 and switches the core's collider
// off at once, and the lids and the core go back at the same speed from wherever they are.
//
// An end angle of 0 or less opens in one step: the core is raised at once.
#include <cstdint>
#include <vector>

#include "game/Gameplay.h"

class EnemyBoss_LidSys : public GameComponent<EnemyBoss_LidSys, "EnemyBoss_LidSys"> {
public:
    enum LidState : int32_t { kOpening = 0, kOpen = 1, kClosed = 2, kClosing = 3 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    void Open() { m_lidState = kOpening; }
    void Close();

    int32_t GetLidState() const { return m_lidState; }
    float GetAngle() const { return m_angle; }
    float GetCoreOffset() const { return m_coreOffset; }

    float m_splitSpeed = 1.0f;      // degrees per second
    float m_splitEndAngle = 80.0f;  // degrees
    float m_coreTransAmt = 15.0f;

private:
    // Writes the core's height and every lid's angle.
    void Pose();
    void MoveHull(int32_t layer);

    float m_angle = 0.0f;
    float m_coreSpeed = 0.0f;
    float m_coreOffset = 0.0f;
    CompHandle<Collision3D> m_coreCollider;
    CompHandle<Collision3D> m_hull;
    CompHandle<Transform> m_core;
    std::vector<CompHandle<Transform>> m_lids;
    int32_t m_lidState = kClosed;
};
