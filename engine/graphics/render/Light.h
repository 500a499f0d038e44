#pragma once
// The light component (type index 6): lights the scene from its game object's Transform. Every
// frame the light system hands each in-use and Active light to the graphics manager's light
// lists, which upload at most 2 directional, 8 point and 4 spot lights.
//
// Directions. A directional light's forward axis points from the scene toward the light: the
// light falls on the faces turned toward +forward, and the shadow camera sits on that side
// looking back along -forward. Aim a sun's forward up at the sky. A spot light shines from its
// position along its forward axis, within a cone of half-angle "ConeAngle". A point light shines
// from its position in every direction. Point and spot light fades to nothing at "Range".
//
// Published properties: "Color" (red, green and blue are used), "LightType" (0 directional,
// 1 point, 2 spot; any other value reads as 1), "Intensity", "Range", "ConeAngle" (degrees in
// text, radians in the field, not clamped) and "CastShadows" (directional lights only: one such
// light turns shadows on for the frame and becomes the shadow light).
#include <cstdint>

#include "engine/core/EngineComponent.h"
#include "engine/core/Maths.h"

class LightSystem;
class Transform;

inline constexpr int32_t kLightDirectional = 0;
inline constexpr int32_t kLightPoint = 1;
inline constexpr int32_t kLightSpot = 2;

inline constexpr float kDefaultLightIntensity = 1.0f;
inline constexpr float kDefaultLightRange = 5.0f;
inline constexpr float kDefaultConeAngle = 0.7853982f;  // 45 degrees, in radians

class Light : public EngineComponent<Light, LightSystem, "Light", kTypeLight> {
public:
    static void RegisterProperties();

    // "ConeAngle" in degrees; the field keeps radians.
    float GetConeAngleDeg() const { return m_coneAngle * kRadToDeg; }
    void SetConeAngleDeg(float degrees) { m_coneAngle = degrees * kDegToRad; }

    // The owner's Transform; null when the owner or its Transform is gone.
    Transform* GetOwnerTransform() const;

    // Hands this light to the graphics manager's light lists from the Transform t (the
    // directional, point or spot list by light type; nothing for another type).
    void Submit(const Transform& t) const;

    Color m_colour{1.0f, 1.0f, 1.0f, 1.0f};  // alpha is kept but not used
    int32_t m_lightType = kLightDirectional;
    float m_intensity = kDefaultLightIntensity;
    float m_range = kDefaultLightRange;
    float m_coneAngle = kDefaultConeAngle;  // half-angle of a spot light's cone, radians
    bool m_castShadows = false;
};
