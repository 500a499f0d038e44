#pragma once
// Ends when CompleteCount objects of collision layer MaskId or MaskTwoId have stayed inside the
// collider of its object for CompletionDelay seconds (with 0, when the area has stayed empty that
// long). The objects are counted from the stay callbacks of each frame, so an object that arrives
// counts from the frame after its first contact; the time adds up over the frames in which this
// frame's count equals the last frame's and CompleteCount, and is not reset in between.
// With both StandbyId and WakeId set, a LEVEL_EVENT_END named StandbyId pauses the area (it stops
// progressing, while the stay callbacks keep adding to its count) and one named WakeId resumes it.
#include "game/scenarios/ScenarioStep.h"

class Collision3D;

class AreaScenario : public GameComponent<AreaScenario, "AreaScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Update(float dt) override;
    void OnCollisionStay(Collision3D* other) override;

    void OnStandbyEvent(const EventType& event);
    void OnWakeEvent(const EventType& event);

    float GetCompletionDelay() const { return m_completionDelay; }
    void SetCompletionDelay(float delay) { m_completionDelay = delay < 0.0f ? 0.0f : delay; }
    bool UsesStandby() const { return !m_standbyId.empty() && !m_wakeId.empty(); }
    bool IsListeningForStandby() const { return m_standbyObserver.IsListening(); }
    bool IsListeningForWake() const { return m_wakeObserver.IsListening(); }

    int32_t m_maskId = -1;
    int32_t m_maskTwoId = -1;
    int32_t m_completeCount = 0;
    int32_t m_previousCount = 0;
    int32_t m_currentCount = 0;
    float m_accumulated = 0.0f;
    bool m_standby = false;
    std::string m_standbyId;
    std::string m_wakeId;

protected:
    void ListenArmed() override;
    void StopListeningArmed() override;

private:
    float m_completionDelay = 0.0f;
    StepObserver m_standbyObserver;
    StepObserver m_wakeObserver;
};
