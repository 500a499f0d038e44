#pragma once
// The headless engine with a scene written in the source form by the test, at a fixed dt that
// binary fractions hold exactly (so timings land on whole frames), and small look-ups.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "support/EngineHarness.h"
#include "support/SceneSource.h"

inline constexpr float kStepDt = 1.0f / 16.0f;

class BehaviourScene : public ::testing::Test {
protected:
    // Compiles and loads the scene; the components start in the first Step.
    void Load(const std::string& text)
    {
        ASSERT_TRUE(harness.Ok());
        ASSERT_TRUE(source.Load(harness, text)) << source.Error();
    }
    void Step(int n = 1) { harness.Step(n, kStepDt); }

    static GameObject* Find(const char* name) { return FindGameObject(name); }
    static int Count(const char* name)
    {
        std::vector<GameObject*> found;
        return GetSceneMgr() ? GetSceneMgr()->FindObjects(name, found) : 0;
    }
    // The named object's component of class T; null when either is missing.
    template <class T>
    static T* Get(const char* name)
    {
        GameObject* object = FindGameObject(name);
        return object ? object->GetComponent<T>() : nullptr;
    }

    EngineHarness harness;
    SceneSource source;
};
