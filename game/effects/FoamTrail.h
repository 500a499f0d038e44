#pragma once
// The foam trail behind a moving object: at Start it makes FoamObjects copies of FoamPrefab, each
// a foam patch (a ProjectedFoam on the copy's root), hands each its times and scales and its own
// Transform as the source, and spreads their ages evenly over one patch's life (StartFadeTime +
// FadeTime): patch i starts at age -(i x life / FoamObjects), so one patch starts over every
// life / FoamObjects seconds. Its first update removes it from its object
// (GameObject::RemoveComponent<FoamTrail>, which runs its OnDestroy); the object and its
// Transform stay, since the patches follow it.
//
// Without a FoamPrefab, or with FoamObjects 0 or less, it makes nothing. FoamObjects above
// kMaxFoamObjects is held there with one line on stderr. A prefab whose root has no ProjectedFoam
// is still copied, unconfigured.
#include <cstdint>

#include "game/Gameplay.h"

class FoamTrail : public GameComponent<FoamTrail, "FoamTrail"> {
public:
    static constexpr int32_t kMaxFoamObjects = 256;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_startFadeTime = 1.0f;
    float m_fadeTime = 4.0f;
    int32_t m_foamObjects = 0;
    int32_t m_foamPrefab = -1;  // prefab index, -1 none
    float m_startScale = 15.0f;
    float m_endScale = 30.0f;
};
