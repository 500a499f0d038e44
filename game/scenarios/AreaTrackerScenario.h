#pragma once
// Keeps the objects of collision layer MaskId that are inside the collider of its object (from the
// stay callbacks of each frame, each object once however many of its colliders touch), and
// announces, as a LEVEL_EVENT_UPDATE, whether their number is below (LessThanEventName), at
// (EqualToEventName) or above (GreaterThanEventName) TrackCount each time that relation changes and
// the new number has held for EventDelay seconds. An empty name announces nothing, though the
// relation is taken as announced. It starts from "below" with nothing announced, so an area empty
// from the start says nothing. It runs from its trigger until a LEVEL_EVENT_END named
// ScenarioEndId. AreaClearScenario takes its objects.
#include <vector>

#include "game/scenarios/ScenarioStep.h"

class Collision3D;

class AreaTrackerScenario : public GameComponent<AreaTrackerScenario, "AreaTrackerScenario", ScenarioStep> {
public:
    enum Relation : int32_t { kLess = 0, kEqual = 1, kGreater = 2 };

    static void RegisterProperties();
    void Update(float dt) override;
    void OnCollisionStay(Collision3D* other) override;

    float GetEventDelay() const { return m_eventDelay; }
    void SetEventDelay(float delay) { m_eventDelay = delay < 0.0f ? 0.0f : delay; }

    // The objects seen in the last frame whose update has run.
    std::vector<ObjectHandle>& Tracked() { return m_tracked; }

    int32_t m_maskId = -1;
    int32_t m_trackCount = 0;
    int32_t m_lastRelation = kLess;
    int32_t m_referenceCount = 0;
    float m_timer = 0.0f;
    std::string m_lessThanEventName;
    std::string m_equalToEventName;
    std::string m_greaterThanEventName;

protected:
    ScenarioPolicy Policy() const override { return {.endId = true}; }

private:
    std::vector<ObjectHandle> m_tracked;
    std::vector<ObjectHandle> m_collecting;
    float m_eventDelay = 0.0f;
};
