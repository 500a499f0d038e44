#pragma once
// Turns an object (the source, most often a camera) toward another (the target) once triggered:
// over Duration seconds, each frame moving its look point the frame's share of the remaining time
// from straight ahead (at the target's distance) toward the target, then facing the target every
// frame, so that it follows a moving one. It never ends by itself: a LEVEL_EVENT_END named
// DeactivationId switches it off, without announcing anything.
//
// Both names are looked up in the whole scene (the newest object of that name); an empty
// SourceName is the step's own object. A source or target that is gone is looked up again by name
// in the next update; when none is there the step switches itself off.
#include "game/scenarios/ScenarioStep.h"

class LookAtScenario : public GameComponent<LookAtScenario, "LookAtScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The handler of the deactivation observer.
    void OnDeactivationEvent(const EventType& event);

    const char* GetDeactivationId() const { return m_deactivationId.c_str(); }
    // On a started step, an empty (or null) id takes the deactivation observer back and a first
    // non-empty one puts it up; before the start, a null id clears it.
    void SetDeactivationId(const char* id);

    std::string m_sourceName;
    std::string m_targetName;
    Vector3 m_upVector{0.0f, 1.0f, 0.0f};
    float m_duration = 0.0f;  // below FLT_EPSILON the source faces the target at once
    float m_timer = 0.0f;     // time spent turning; held at Duration once there

protected:
    Handler ArmedHandler() const override
    {
        return m_deactivationId.empty() ? nullptr : Bind(&LookAtScenario::OnDeactivationEvent);
    }

private:
    // The Transform of the named object, or the null handle.
    static CompHandle<Transform> Lookup(const std::string& name);

    std::string m_deactivationId;
    CompHandle<Transform> m_source;
    CompHandle<Transform> m_target;
};
