#pragma once
// An icon that flies to a target point and bursts there. At Start it turns its forward axis toward
// TargetPos (a point in its parent's space, world space for a root) and switches its RigidBody off;
// the flight is that body's own (a forward velocity, say) once something else switches it on (a
// ToggleObjectScenario, for one). When it touches a collider of the hull layer (kLayerHull, where
// its catcher is) a copy of ExplosionPrefab is put at TargetPos, its body is switched off and it is
// back where it started, in the same frame; switched on again it flies again.
//
// TargetPos and the start are kept in the parent's space, so an icon under a moving parent (the
// ship's camera rig, say) flies to and returns to the same place on the parent wherever the parent
// has gone: the burst is put at TargetPos as the parent now places it.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/common/CollisionLayers.h"

class FlyingSphereIcon : public GameComponent<FlyingSphereIcon, "FlyingSphereIcon"> {
public:
    static void RegisterProperties();
    void Start() override;
    void OnCollisionEnter(Collision3D* other) override;

    const Vector3& StartPosition() const { return m_startPosition; }

    int32_t m_explosionPrefab = -1;  // prefab index, -1 none
    Vector3 m_targetPos{};

private:
    // TargetPos in world space, through the parent's world matrix.
    Vector3 TargetInWorld() const;

    CompHandle<RigidBody> m_body;
    Vector3 m_startPosition{};
};
