#pragma once
// Places an object (MoveObject; the step's own object when empty) at a point set in the frame of
// another (TargetObject): PositionOffset along the target's world right, up and forward axes from
// its position, then that world point scaled component by component by PositionMultiplier (so a
// multiplier of (1, 0, 1) puts it at height 0). It can first turn the object toward the target
// (FaceTarget, with the target's own up; the Euler angles then scaled by RotationMultiplier) and
// at the end add MoveRotationOffset to its Euler angles. It acts once, in its first update after
// its trigger, and ends; without its objects it moves nothing and still ends. Names are looked up
// in the whole scene (the newest object of that name).
#include "game/scenarios/ScenarioStep.h"

class RelativeShiftScenario : public GameComponent<RelativeShiftScenario, "RelativeShiftScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    // The move itself; false when an object was missing and nothing moved.
    bool Shift();

    std::string m_moveObject;
    std::string m_targetObject;
    Vector3 m_positionOffset{};
    Vector3 m_positionMultiplier{1.0f, 1.0f, 1.0f};
    Vector3 m_moveRotationOffset{};
    Vector3 m_rotationMultiplier{1.0f, 1.0f, 1.0f};
    bool m_moveToTarget = true;
    bool m_faceTarget = false;
};
