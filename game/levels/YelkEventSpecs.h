#pragma once
// The placement data of one event template of a level-event spawner (YelkEventSpawner). A
// template is a direct child of the spawner's object named after the event's prefab without its
// ".pf" (the template "EventRaceController" places Assets/Prefabs/EventRaceController.pf); this component
// only carries the values the spawner compiles, and does nothing itself:
// - Radius: the circle the event occupies on the sea plane, round its prefab's root;
// - Difficulty: copied into the compiled entry, read by nothing further;
// - NonRepeatable: a restart (YelkEventRestart) may leave the event out once it was completed;
// - FaceWorldCenter: the placed instance is turned so that its forward axis points at the centre
//   of the level's events (when the level has world bounds);
// - IntroLookAt, IntroLookFrom: names, inside the prefab, of the point the intro camera looks at
//   and of the point it looks from (either may be empty or missing: the spawner makes them).
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class YelkEventSpecs : public GameComponent<YelkEventSpecs, "YelkEventSpecs"> {
public:
    static void RegisterProperties();

    float m_radius = 1.0f;
    int32_t m_difficulty = 0;
    bool m_nonRepeatable = false;
    bool m_faceWorldCenter = false;
    std::string m_introLookAt;
    std::string m_introLookFrom;
};
