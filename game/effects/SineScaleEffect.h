#pragma once
// Pulses its object's uniform scale along half a sine wave: BaseValue at the ends of each pulse,
// BaseValue + ScaleFactor in its middle, ScaleDuration seconds a pulse. ScaleTime is the time
// within the pulse and advances as it runs. With Loop the pulses repeat; without, the component
// switches itself off at the end of its one pulse, the scale back at BaseValue.
#include "game/Gameplay.h"

class SineScaleEffect : public GameComponent<SineScaleEffect, "SineScaleEffect"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_baseValue = 1.0f;
    float m_scaleFactor = 1.0f;
    float m_scaleDuration = 1.0f;
    float m_scaleTime = 0.0f;
    bool m_loop = true;

private:
    void Apply();
};
