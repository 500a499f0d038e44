/*
 * Publishes a light's fields as named properties and turns the light into an entry of the graphics
 * manager's light lists. The light stores no position or direction of its own: LightSystem::Update
 * asks it for the owner's Transform and passes that to Submit, which reads both from it. Without a
 * Transform, Submit is not reached.
 */
#include "engine/graphics/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/render/LightSystem.h"

TW_REGISTER_COMPONENT(Light);

void Light::RegisterProperties()
{
    AddProperty<&Light::m_colour>("Color");
    AddProperty<&Light::m_lightType, kPropLightType>("LightType");
    AddProperty<&Light::m_intensity>("Intensity");
    AddProperty<&Light::m_range>("Range");
    // Goes through the accessor pair because the text is in degrees and the field in radians: 45
    // is stored as about 0.785.
    AddProperty<&Light::GetConeAngleDeg, &Light::SetConeAngleDeg>("ConeAngle");
    AddProperty<&Light::m_castShadows>("CastShadows");
}

Transform* Light::GetOwnerTransform() const
{
    SceneMgr* scene = GetSceneMgr();
    GameObject* object = scene ? scene->ObjectAtIndex(m_owner) : nullptr;
    return object ? object->GetTransform() : nullptr;
}

void Light::Submit(const Transform& t) const
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    switch (m_lightType) {
    case kLightDirectional:
        // The flag is read in this case alone; the up axis goes along because the shadow camera
        // needs an orientation as well as a direction.
        if (m_castShadows)
            AddShadowDirectionalLight(gfx, t.GetForward(), t.GetUp(), m_colour, m_intensity);
        else
            AddDirectionalLight(gfx, t.GetForward(), m_colour, m_intensity);
        break;
    case kLightPoint: AddPointLight(gfx, t.GetWorldPositionCached(), m_colour, m_range, m_intensity); break;
    case kLightSpot:
        AddSpotLight(gfx, t.GetWorldPositionCached(), t.GetForward(), m_colour, m_range, m_intensity, m_coneAngle);
        break;
    default: break;  // a type set directly by code outside 0 to 2 adds nothing
    }
}
