#pragma once
// Launches HotDogPrefab from its own place and world orientation with the world velocity
// (0, FireYSpeed, FireZSpeed), whatever way the spawner faces: once in Start with LaunchOnStart,
// then every SpawnInterval after a StartUpTime delay, for as long as it lives. A prefab whose root
// has no RigidBody is placed and stays where it is.
#include <cstdint>

#include "game/Gameplay.h"

class HotDogSpawner : public GameComponent<HotDogSpawner, "HotDogSpawner"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // One launch; the launched object, null when the prefab gives none.
    GameObject* Launch();

    int32_t m_hotDogPrefab = -1;
    float m_startUpTime = 0.0f;
    float m_spawnInterval = 2.0f;
    float m_fireYSpeed = 5.0f;
    float m_fireZSpeed = 10.0f;
    bool m_launchOnStart = false;

private:
    float m_intervalTimer = 0.0f;
    float m_startUpTimer = 0.0f;
    CompHandle<Transform> m_transform;
};
