#pragma once
// A short-lived blast area (a mine's explosion). It lives at least one whole frame, so that the
// contacts of its first frame are reported, and is removed once more than StartTime seconds have
// passed after that. Each object whose contact with it begins once StartTime has passed, and that
// has a GenericHealth, takes m_damage (set by whoever places the blast). With StartTime 0 it hurts
// what it overlaps in its first frame, once; continuing contacts do not count.
#include <cstdint>

#include "game/Gameplay.h"

class TimedAOEDamage : public GameComponent<TimedAOEDamage, "TimedAOEDamage"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    float m_startTime = 0.0f;
    float m_damage = 0.0f;  // not published: written by the mine that places the blast

private:
    float m_elapsed = 0.0f;
    bool m_firstFrame = true;
};
