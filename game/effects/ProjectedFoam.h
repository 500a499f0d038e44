#pragma once
// One foam patch on the water (its prefab draws it into the water projector: a Renderer switched
// off, a TexWaterProjector). Its age, TimePassed, grows by dt every update:
// - while it is 0 or below the patch waits, invisible, on its source (the Transform a FoamTrail
//   gave it), following it; with no source it is destroyed;
// - from then on its uniform scale grows from StartScale to EndScale over its life
//   (StartFadeTime + FadeTime); its alpha is 1 for StartFadeTime, then falls to 0 over FadeTime;
// - past its life it shows up again at full alpha on its source's world position with a random
//   heading, at StartScale and age 0, for as long as the source exists; without a source it is
//   destroyed.
// Start hides it (alpha 0) and puts it on its source. FoamSpeed is published and kept; nothing
// reads it. A FoamTrail writes the fields and the source between the patch's creation and its
// Start.
#include "game/Gameplay.h"

class ProjectedFoam : public GameComponent<ProjectedFoam, "ProjectedFoam"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The patch's source; a null handle, or one that no longer resolves, leaves it without one.
    void SetSource(const Transform* source) { m_source = CompHandle<Transform>(source); }
    float LifeLength() const { return m_lifeLength; }

    float m_startFadeTime = 1.0f;
    float m_fadeTime = 4.0f;
    float m_timePassed = 0.0f;
    float m_foamSpeed = 2.0f;
    float m_startScale = 15.0f;
    float m_endScale = 30.0f;

private:
    void SetAlpha(float alpha) const;
    void SetUniformScale(float scale) const;
    // Puts the patch on its source's world position; false without a source.
    bool FollowSource();

    CompHandle<Renderer> m_renderer;
    CompHandle<Transform> m_source;
    float m_lifeLength = 5.0f;
};
