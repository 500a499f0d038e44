#pragma once
// Gameplay component tests on the headless engine: an empty level already running, new objects
// with components added by hand (they start in the next Step, as components of a loaded scene
// do), a fixed frame time of 1/64 s, and the scene change the level has asked for.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "support/EngineHarness.h"

class GameFixture : public ::testing::Test {
protected:
    // A frame time that sums without rounding, so timers end on the frame their arithmetic says.
    static constexpr float kDt = 1.0f / 64.0f;

    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.Step();  // level start with no scene: the level runs from here
    }

    // A new root object with a new component of class T (null when it cannot be added).
    template <class T>
    T* Add(const char* objectName)
    {
        GameObject* object = GetSceneMgr()->CreateObject(objectName);
        return object ? object->AddComponent<T>() : nullptr;
    }
    // The same on a new child object of parent.
    template <class T>
    T* AddUnder(GameObject* parent, const char* objectName)
    {
        GameObject* object = GetSceneMgr()->CreateObject(objectName);
        if (!object || !parent)
            return nullptr;
        object->GetTransform()->SetParentObject(parent);
        return object->AddComponent<T>();
    }

    void Step(int frames = 1) { harness.Step(frames, kDt); }

    // The scene change asked for since the last load ("" when none).
    static std::string RequestedScene()
    {
        const SceneMgr* scene = GetSceneMgr();
        return scene && scene->IsSceneChangeRequested() ? scene->PendingScenePath() : std::string();
    }

    EngineHarness harness;
};
