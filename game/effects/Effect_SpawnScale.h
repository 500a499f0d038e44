#pragma once
// Grows or shrinks its object uniformly from StartScale through MidScale (at MidTime) to EndScale
// (at InterpolationTime), from Start when StartOnAwake is set, and with ActivateObjOnComplete
// switches every component of its object on in the update that reaches the end (which writes
// exactly EndScale). It plays once; nothing restarts it. The three scales start at 1.
#include "game/Gameplay.h"

class Effect_SpawnScale : public GameComponent<Effect_SpawnScale, "Effect_SpawnScale"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool IsPlaying() const { return m_playing; }

    float m_startScale = 1.0f;
    float m_midScale = 1.0f;
    float m_endScale = 1.0f;
    float m_midTime = 0.4f;
    float m_interpolationTime = 0.5f;
    bool m_startOnAwake = true;
    bool m_activateObjOnComplete = true;

private:
    float m_timer = 0.0f;
    bool m_playing = false;
    float m_midFraction = 0.0f;  // MidTime / InterpolationTime
};
