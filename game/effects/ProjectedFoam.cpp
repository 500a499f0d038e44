/*
 * Runs a foam patch as a repeating cycle steered by one number, its age: not yet above 0 it waits,
 * up to the life length it grows and fades, beyond that it starts over. FollowSource both moves
 * the patch and tells whether a source still exists, so waiting and restarting share one test for
 * destroying it.
 */
#include "game/effects/ProjectedFoam.h"

#include "game/common/Tween.h"

void ProjectedFoam::RegisterProperties()
{
    AddProperty<&ProjectedFoam::m_startFadeTime>("StartFadeTime");
    AddProperty<&ProjectedFoam::m_fadeTime>("FadeTime");
    AddProperty<&ProjectedFoam::m_timePassed>("TimePassed");
    AddProperty<&ProjectedFoam::m_foamSpeed>("FoamSpeed");
    AddProperty<&ProjectedFoam::m_startScale>("StartScale");
    AddProperty<&ProjectedFoam::m_endScale>("EndScale");
}

TW_REGISTER_COMPONENT(ProjectedFoam);

void ProjectedFoam::Start()
{
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
    SetAlpha(0.0f);
    // Summed once here; later changes to the two times do not move the restart test.
    m_lifeLength = m_fadeTime + m_startFadeTime;
    FollowSource();
}

void ProjectedFoam::Update(float dt)
{
    m_timePassed += dt;
    if (m_timePassed <= 0.0f) {
        if (!FollowSource())
            GetGameObject()->Destroy();
        return;
    }

    SetUniformScale(Tween(m_startScale, m_endScale, m_timePassed, m_lifeLength));
    // The source is asked for only at the end of a life, so a patch that loses it midway still
    // finishes its fade in place. With the default times, age 3 gives an alpha of 1 - (3 - 1) / 4
    // = 0.5.
    if (m_timePassed > m_lifeLength) {
        if (!FollowSource()) {
            GetGameObject()->Destroy();
            return;
        }
        if (Transform* own = GetTransform())
            own->SetEulerAngles(0.0f, Random::Range(0.0f, kTwoPi), 0.0f);
        SetAlpha(1.0f);
        SetUniformScale(m_startScale);
        m_timePassed = 0.0f;
        return;
    }
    // Full alpha, then the fade; a fade of no length never runs.
    if (m_timePassed <= m_startFadeTime)
        SetAlpha(1.0f);
    else
        SetAlpha(1.0f - (m_timePassed - m_startFadeTime) / m_fadeTime);
}

bool ProjectedFoam::FollowSource()
{
    Transform* source = m_source.Get();
    Transform* own = GetTransform();
    if (!source)
        return false;
    if (own)
        own->SetWorldPosition(source->GetWorldPosition());
    return true;
}

void ProjectedFoam::SetAlpha(float alpha) const
{
    SetRendererAlpha(m_renderer, alpha);
}

void ProjectedFoam::SetUniformScale(float scale) const
{
    if (Transform* own = GetTransform())
        own->SetScale({scale, scale, scale});
}
