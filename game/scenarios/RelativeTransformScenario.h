#pragma once
// Slides an object (TargetName, the newest object of that name in the scene; the step's own object
// when empty) by ShiftOffset along its own world right, up and forward axes as they are when the
// step starts, over ShiftDuration seconds, then ends. Start and end are world points fixed at the
// start, so the slide keeps to its straight world line even while the object's parent moves. Only
// the position changes.
//
// The time curves (ShiftEasing, the text read without regard to case): LINEAR; EASE_IN, which
// starts fast and ends slowly (sin(t pi/2)); EASE_OUT, which starts slowly and ends fast
// (1 - cos(t pi/2)); EASE_IN_OUT, the sine ease-in-out. A named target that is gone ends the step
// where it stands.
#include <cstdint>

#include "game/scenarios/ScenarioStep.h"

class RelativeTransformScenario
    : public GameComponent<RelativeTransformScenario, "RelativeTransformScenario", ScenarioStep> {
public:
    enum Easing : int32_t { kLinear = 0, kEaseIn = 1, kEaseOut = 2, kEaseInOut = 3 };

    static void RegisterProperties();
    void Update(float dt) override;

    // Finds the target and fixes the slide's world start and end.
    void PrepareShift();
    // The time curve at fraction t, kept within 0 to 1.
    static float Ease(int32_t easing, float t);

    const char* GetShiftEasing() const;
    // Any text other than the four curves' names selects LINEAR.
    void SetShiftEasing(const char* text);

    float m_shiftDuration = 1.0f;
    float m_shiftTimer = 0.0f;  // not reset when the step starts
    Vector3 m_shiftOffset{};
    int32_t m_shiftEasing = kLinear;
    Vector3 m_shiftStart{};
    Vector3 m_shiftEnd{};
    std::string m_targetName;

protected:
    void StartArmed() override { PrepareShift(); }
    void OnTriggered() override { PrepareShift(); }

private:
    // The target's Transform, looked up again when the one kept is gone; null (and the step ended)
    // when a named target is not there.
    Transform* FindTarget();

    CompHandle<Transform> m_target;
};
