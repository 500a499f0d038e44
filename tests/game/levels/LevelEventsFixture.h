#pragma once
// Level-event spawner tests: the scenario fixture (a scene in source form, the level events it
// hears, a fixed dt of 1/64 s) and small look-ups on the spawner's level. The events these tests
// place are the shipped WanderPoint.pf (a root with a float "WanderFloat" below it), named by
// templates "WanderPoint".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/levels/YelkEventSpawner.h"
#include "game/scenarios/ScenarioFixture.h"

class LevelEventsFixture : public ScenarioFixture {
protected:
    // A template child of the spawner: the WanderPoint prefab with this radius and extra lines.
    static std::string Template(float radius, const std::string& more = "")
    {
        return "    object \"WanderPoint\"\n"
               "        component YelkEventSpecs\n"
               "            Radius = " + std::to_string(radius) + "\n" + more;
    }
    static YelkEventSpawner* Spawner(const char* name = "EventSpawner") { return Get<YelkEventSpawner>(name); }
    // The spawned instances, in spawn order (null for one that is gone).
    static std::vector<GameObject*> Spawned(const YelkEventSpawner& spawner)
    {
        std::vector<GameObject*> out;
        for (const ObjectHandle& h : spawner.SpawnedList())
            out.push_back(h.Resolve());
        return out;
    }
    static Vector3 WorldPosition(GameObject* object)
    {
        Transform* t = object ? object->GetTransform() : nullptr;
        return t ? t->GetWorldPosition() : Vector3{-1e9f, -1e9f, -1e9f};
    }

    // The game manager (its layer pairs), and boxes far away on a layer for the events' contacts;
    // with twin, a second collider of the same layer on a child, as a hull with two colliders.
    static std::string LayerPairs() { return "object \"GameManager\"\n    component GameManager\n"; }
    static std::string Visitor(const std::string& name, int layer, bool twin = false)
    {
        std::string s = "object \"" + name + "\"\n"
                        "    position 500 0 0\n"
                        "    component Collision3D\n"
                        "        Type = 1\n"
                        "        Dimensions = 1 1 1\n"
                        "        MaskLayer = " + std::to_string(layer) + "\n";
        if (twin)
            s += "    object \"" + name + " Twin\"\n"
                 "        position 0 0 0.5\n"
                 "        component Collision3D\n"
                 "            Type = 1\n"
                 "            Dimensions = 1 1 1\n"
                 "            MaskLayer = " + std::to_string(layer) + "\n";
        return s;
    }
    // Moves an object between frames and steps until the collision pass has seen it there (the
    // pass reads the world matrices of the frame before).
    void Put(const char* name, const Vector3& at)
    {
        Find(name)->GetTransform()->SetPosition(at);
        Step(2);
    }
    // How many LEVEL_EVENT_END named name were heard.
    int HeardEnd(const std::string& name) const { return recorder.Count("level", LEVEL_EVENT_END, name); }
};
