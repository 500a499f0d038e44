#pragma once
// Scales its object from StartScale to EndScale over Duration and destroys it at the end of the
// frame in which Duration has passed; that frame still writes the end scale.
#include "game/Gameplay.h"

class Effect_TimedScale : public GameComponent<Effect_TimedScale, "Effect_TimedScale"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    Vector3 m_startScale{1.0f, 1.0f, 1.0f};
    Vector3 m_endScale{0.0f, 0.0f, 0.0f};
    float m_duration = 1.0f;  // the scaling, and the object's lifetime

private:
    float m_elapsed = 0.0f;
};
