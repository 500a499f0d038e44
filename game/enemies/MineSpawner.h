#pragma once
// Drops a mine into the sea. Its object has one child, a falling body whose RigidBody and Renderer
// start switched off. CheckDuration seconds after start both are switched on and the body falls
// under its rigid body's settings; in a later frame in which the body's world height is 0 or less
// (the water line), MinePrefab and SplashPrefab are placed where the body is and the spawner
// removes itself with its body. A spawner whose collider keeps touching anything (a continuing
// contact) removes itself without a mine. Without a child it does nothing and says so once.
#include <cstdint>

#include "game/Gameplay.h"

class MineSpawner : public GameComponent<MineSpawner, "MineSpawner"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionStay(Collision3D* other) override;

    bool IsChecking() const { return m_checking; }

    int32_t m_splashPrefab = -1;
    int32_t m_minePrefab = -1;
    float m_checkDuration = 0.1f;

private:
    CompHandle<Renderer> m_bodyRenderer;
    CompHandle<RigidBody> m_bodyRigidBody;
    CompHandle<Transform> m_body;
    bool m_checking = true;
    float m_timer = 0.0f;
};
