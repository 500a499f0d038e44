#pragma once
// Generates the level of the spawner on its own object (YelkEventSpawner) once the spawner has
// compiled, leaving out as many of the events marked NonRepeatable as the previous run of the
// level completed. That number is the integer under LastCompleted in the persistent store (the
// pause menu stores it when the level ends); it is erased once read, so the next fresh start
// places every event. Without the key, every compiled event is placed.
//
// It generates once and then switches itself off; on an object without a spawner it switches
// itself off at once. The spawner on the same object should not also have SpawnOnCompile, or the
// level is generated twice.
#include <string>

#include "game/Gameplay.h"

class YelkEventSpawner;

class YelkEventRestart : public GameComponent<YelkEventRestart, "YelkEventRestart"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    // The spawner's order list from its compiled list, largest radius first, less the first n
    // non-repeatable events, n being the integer under key (then erased).
    static void OrderForRestart(YelkEventSpawner& spawner, const std::string& key);

    std::string m_lastCompleted = "LastCompleted";
};
