/*
 * Replaces only the height in each update, so x and z stay free for other movement; without a
 * transform or a water surface the object is left where it is.
 */
#include "game/effects/FloatOnWater.h"

void FloatOnWater::RegisterProperties()
{
    AddProperty<&FloatOnWater::m_yOffset>("YOffSet");
}

TW_REGISTER_COMPONENT(FloatOnWater);

void FloatOnWater::Update(float)
{
    Transform* transform = GetTransform();
    const WaterSurface* water = Water();
    if (!transform || !water)
        return;
    Vector3 p = transform->GetPosition();
    p.y = m_yOffset + water->GetWaveHeight(p.x, p.z);
    transform->SetPosition(p);
}
