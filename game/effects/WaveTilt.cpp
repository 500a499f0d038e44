/*
 * Reads the water at the pivot's world position each frame, sets the pivot's height from it and
 * turns the body to the local slope. Position and axes are read before the pivot is moved.
 */
#include "game/effects/WaveTilt.h"

#include "game/common/WaveSlope.h"

void WaveTilt::RegisterProperties()
{
    AddProperty<&WaveTilt::m_shipWavePivot>("ShipWavePivot");
}

TW_REGISTER_COMPONENT(WaveTilt);

void WaveTilt::Start()
{
    Transform* pivot = GetTransform();
    TransformSystem* transforms = Transforms();
    m_body = CompHandle<Transform>(pivot && transforms ? transforms->FindByName(pivot, m_shipWavePivot.c_str())
                                                            : nullptr);
}

void WaveTilt::Update(float)
{
    Transform* pivot = GetTransform();
    const WaterSurface* water = Water();
    if (!pivot || !water)
        return;
    const Vector3 p = pivot->GetWorldPositionCached();
    Vector3 forward, up, right;
    pivot->GetAxes(right, up, forward);
    const Quaternion slope = WaveSlopeRotation(*water, p, forward, right, 1.0f);

    Vector3 local = pivot->GetPosition();
    // A world height goes into a local position, so the two agree only where no parent shifts,
    // scales or tilts the pivot.
    local.y = water->GetWaveHeight(p.x, p.z);
    pivot->SetPosition(local);
    if (Transform* body = m_body.Get()) {
        // The slope is re-expressed relative to the pivot's rotation, because the body inherits
        // that rotation.
        body->SetRotation(RotationUnder(pivot->GetRotation(), slope));
        body->MarkDirty();
    }
}
