#pragma once
// The shared part of DestroyOnAir and DestroyOnWater: once the object's world height passes a
// limit (the subclass's test), the feedback prefab appears at the object's world position, the
// object's particle system stops emitting (the particles already out live on) and, DestroyDelay
// seconds later, the object is destroyed. It triggers once and never watches again.
#include "game/Gameplay.h"

class HeightDestroy : public GameplayComponent {
public:
    // "OnDestroyFeedback", "DestroyDelay": placed after the subclass's limit.
    static void FeedbackProperties(PropertyAdder& add)
    {
        add.Add<&HeightDestroy::m_onDestroyFeedback, kPropPrefab>("OnDestroyFeedback")
            .Add<&HeightDestroy::m_destroyDelay>("DestroyDelay");
    }

    void Start() override;
    void Update(float dt) override;

    bool IsTriggered() const { return m_triggered; }

    int32_t m_onDestroyFeedback = -1;  // prefab index, -1 none
    float m_destroyDelay = 0.0f;       // seconds from the trigger to the destruction

protected:
    // Whether a world height is past the limit.
    virtual bool Beyond(float worldY) const = 0;

private:
    void Trigger(const Vector3& worldPosition);

    bool m_triggered = false;
    float m_delayTimer = 0.0f;
};
