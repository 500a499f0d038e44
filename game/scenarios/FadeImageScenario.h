#pragma once
// Fades a GUI image in or out by its colour's alpha: from its trigger, FadeTime counts on from its
// stored value (the trigger does not reset it) up to FadeDuration, and the image of the object
// ImageObject (the newest in the scene; this step's own object when the name is empty) takes the
// alpha FadeTime / FadeDuration when fading in, one minus that when fading out, kept within 0 to 1;
// its other colour components stay. The default FadeTime of -1 so waits a second at alpha 0
// before a one-second fade in. When FadeTime reaches FadeDuration the step publishes its end and
// clears its Active flag, with or without an image. A FadeDuration of 0 or less ends the fade at
// its first update at its final alpha.
#include "game/scenarios/ScenarioStep.h"

class GUIImageComp;

class FadeImageScenario : public GameComponent<FadeImageScenario, "FadeImageScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    // The alpha the image is given at this point of the fade.
    float Alpha() const;

    std::string m_imageObject;
    bool m_fadeIn = false;
    float m_fadeDuration = 1.0f;
    float m_fadeTime = -1.0f;

protected:
    void StartArmed() override { FindImage(); }
    void OnTriggered() override { FindImage(); }

private:
    void FindImage();

    CompHandle<GUIImageComp> m_image;
};
