/*
 * Does its whole work in Start: it creates the patches, configures them and leaves them to run by
 * themselves. The component is then no longer needed, and the first update removes it.
 */
#include "game/effects/FoamTrail.h"

#include "game/common/PropertyBounds.h"
#include "game/effects/ProjectedFoam.h"

void FoamTrail::RegisterProperties()
{
    AddProperty<&FoamTrail::m_startFadeTime>("StartFadeTime");
    AddProperty<&FoamTrail::m_fadeTime>("FadeTime");
    AddProperty<&FoamTrail::m_foamObjects>("FoamObjects");
    AddProperty<&FoamTrail::m_foamPrefab, kPropPrefab>("FoamPrefab");
    AddProperty<&FoamTrail::m_startScale>("StartScale");
    AddProperty<&FoamTrail::m_endScale>("EndScale");
}

TW_REGISTER_COMPONENT(FoamTrail);

void FoamTrail::Start()
{
    if (m_foamPrefab < 0)
        return;
    const int32_t count = bounds::AtMost(*this, "FoamObjects", m_foamObjects, kMaxFoamObjects);
    if (count <= 0)
        return;
    // The count is at least 1 here, so the division holds. With the default times a life is 5 s;
    // 10 patches are then 0.5 s apart, and patch 3 starts at -1.5 s.
    const float spacing = (m_fadeTime + m_startFadeTime) / static_cast<float>(count);
    const Transform* source = GetTransform();
    for (int32_t i = 0; i < count; ++i) {
        GameObject* patch = Instantiate(m_foamPrefab);
        ProjectedFoam* foam = patch ? patch->GetComponent<ProjectedFoam>() : nullptr;
        // A copy that cannot be configured still uses up its index, which leaves a gap in the
        // spacing.
        if (!foam)
            continue;
        foam->m_fadeTime = m_fadeTime;
        foam->m_startFadeTime = m_startFadeTime;
        foam->m_timePassed = -(static_cast<float>(i) * spacing);
        foam->m_startScale = m_startScale;
        foam->m_endScale = m_endScale;
        foam->SetSource(source);
    }
}

void FoamTrail::Update(float)
{
    // Deletes this component: nothing may follow.
    GetGameObject()->RemoveComponent<FoamTrail>();
}
