#pragma once
// A headless scene: the logic system, the transform system and the scene manager, with the
// running frame's steps that involve them, and a gameplay component that records its calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/runtime/FrameSteps.h"
#include "support/AttachLogic.h"

// Calls of every RecordingComponent, in order, as "<name>.<call>".
inline std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

inline int& LiveRecordingComponents()
{
    static int count = 0;
    return count;
}

// Not registered with the type registry (tests attach it by hand), so registry contents stay
// those of the program.
class RecordingComponent : public LogicComponent {
public:
    explicit RecordingComponent(std::string name, uint32_t typeId = HashName("RecordingComponent"))
        : m_name(std::move(name))
    {
        m_typeId = typeId;
        ++LiveRecordingComponents();
    }
    ~RecordingComponent() override { --LiveRecordingComponents(); }

    void Start() override { Record("Start", onStart); }
    void EarlyUpdate(float) override { Record("EarlyUpdate", onEarlyUpdate); }
    void Update(float) override { Record("Update", onUpdate); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void OnCollisionEnter(Collision3D*) override { Record("Enter", nullptr); }
    void OnCollisionStay(Collision3D*) override { Record("Stay", nullptr); }
    void OnCollisionExit(Collision3D*) override { Record("Exit", nullptr); }

    // Run after the call is logged; they may delete this component, so nothing touches it after.
    std::function<void()> onStart, onEarlyUpdate, onUpdate, onDestroy;

private:
    void Record(const char* call, const std::function<void()>& hook)
    {
        CallLog().push_back(m_name + "." + call);
        if (hook) {
            const std::function<void()> copy = hook;  // the component may be deleted by the hook
            copy();
        }
    }
    std::string m_name;
};

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture()
    {
        CallLog().clear();
        SetSceneMgr(&scene);
    }
    ~SceneFixture() override
    {
        // Level unload, in the engine's order: the scene first, then every system's clear.
        scene.Clear();
        transforms.Clear();
        logic.Clear();
        SetSceneMgr(nullptr);
    }

    // A recording component added to the logic system and attached to the object (or loose).
    RecordingComponent* AddRecording(GameObject* object, const std::string& name)
    {
        return AttachLogic(logic, object, new RecordingComponent(name));
    }

    // The running frame's steps of these systems, as the engine runs them.
    void RunFrame(float dt = 0.016f)
    {
        const FrameSystems systems{.scene = &scene, .logic = &logic, .transforms = &transforms};
        RunUpdateSteps(systems, dt);
        RunEndOfFrame(systems);
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> out;
        out.swap(CallLog());
        return out;
    }

    LogicSystem logic;
    TransformSystem transforms;
    SceneMgr scene;
};
