#pragma once
// A music note's life: fades its Renderer out, from the alpha it had at Start to 0 over
// ExpireTime, while its scale grows by ScaleSpeed per second on each axis. Once the alpha is 0 or
// less nothing changes any more; the object stays. Without a Renderer it does nothing.
#include "game/Gameplay.h"

class MusicEffect : public GameComponent<MusicEffect, "MusicEffect"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_expireTime = 1.25f;
    float m_scaleSpeed = 1.0f;

private:
    CompHandle<Renderer> m_renderer;
    float m_fadeRate = 0.0f;  // alpha lost per second
};
