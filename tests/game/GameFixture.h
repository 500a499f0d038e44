#pragma once
// Gameplay component tests on the headless engine: an empty level already running, new objects
// with components added by hand (they start in the next Step, as components of a loaded scene
// do), at the gameplay tests' frame time (GameTest).
#include "game/GameTest.h"

class GameFixture : public GameTest {
protected:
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
};
