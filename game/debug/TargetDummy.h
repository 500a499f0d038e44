#pragma once
// A debug target for seeing damage by hand: each hit that its object's GenericHealth takes shows
// HitEffect (a prefab made a child of the object, so it moves with it). The hit that leaves the
// health at 0 kills it, once: its SetAllRenderSameColor paints it, when it has one, and its
// Effect_ManyExplosion plays, the object going when the big explosion goes off; without the
// explosion it goes at once. A DispatchEventOnDestroy beside it tells the level.
#include "game/Gameplay.h"

class TargetDummy : public GameComponent<TargetDummy, "TargetDummy"> {
public:
    static void RegisterProperties();
    void Start() override;

    bool IsDying() const { return m_dying; }

    int32_t m_hitEffect = -1;  // prefab registry index; -1 none

private:
    void OnDamaged(const EventType& event);
    void OnBigExplosion(const EventType& event);
    void Go() const;

    bool m_dying = false;
};
