#pragma once
// The camera component (type index 1): turns its object's Transform into a view. Every frame each
// in-use and Active camera rebuilds its view, projection and view-projection matrices from its
// Transform, its vertical field of view and its clip distances. Left-handed: view space looks
// along +Z with +Y up, clip depth runs 0 at the near plane to 1 at the far plane. The matrices
// are in the column-vector layout (clip = projection x view x point).
#include <cstdint>

#include "engine/core/EngineComponent.h"
#include "engine/core/Maths.h"

class CameraSystem;
class Transform;

inline constexpr float kDefaultFieldOfView = 1.0470928f;  // radians, a little under 60 degrees
inline constexpr float kDefaultNearClip = 0.85f;
inline constexpr float kDefaultFarClip = 1000.0f;
inline constexpr float kMinFieldOfView = 0.03141593f;
inline constexpr float kMaxFieldOfView = 3.1101768f;
inline constexpr float kMinClipDistance = 0.001f;
inline constexpr float kMaxClipDistance = 4000.0f;

// The far distance a projection is built with: far itself when it lies beyond near, else a
// distance just beyond near (equal distances would divide by zero, a far plane in front of the
// near one would turn depth around). The stored values stay as they were set.
float EffectiveFarClip(float nearZ, float farZ);

class Camera : public EngineComponent<Camera, CameraSystem, "Camera", kTypeCamera> {
public:
    static void RegisterProperties();
    // Adds a camera for the owner through CameraSystem::AddCamera; null without a camera system.
    static Component* Create(int32_t owner);

    // Rebuilds the matrices from the Transform; a camera whose Transform handle does not resolve
    // keeps its matrices.
    void Update();

    // Screen position of a world point: x and y as fractions of the screen from the top-left
    // corner (y grows downward), z the depth. Behind the camera (clip w <= 0) the fractions are
    // those of the point mirrored through the eye, as the division gives them.
    Vector3 WorldToScreen(const Vector3& worldPoint) const;

    // "FieldOfVision" in degrees, stored in radians and clamped to [0.03141593, 3.1101768].
    float GetFieldOfVisionDeg() const { return m_fieldOfView * kRadToDeg; }
    void SetFieldOfVisionDeg(float degrees);
    // "NearClipDist" and "FarClipDist", each clamped to [0.001, 4000].
    float GetNearClip() const { return m_near; }
    void SetNearClip(float distance);
    float GetFarClip() const { return m_far; }
    void SetFarClip(float distance);

    Transform* GetTransform() const;
    const Matrix4x4& GetView() const { return m_view; }
    const Matrix4x4& GetProjection() const { return m_projection; }
    const Matrix4x4& GetViewProjection() const { return m_viewProjection; }

    float m_fieldOfView = kDefaultFieldOfView;
    float m_near = kDefaultNearClip;
    float m_far = kDefaultFarClip;
    Matrix4x4 m_view;
    Matrix4x4 m_projection;
    Matrix4x4 m_viewProjection;
    CompHandle<Transform> m_transform;
};

// GameObject::GetCamera and CompHandle<Camera> resolve through the camera system; including it
// here lets a file that uses cameras include this header alone.
#include "engine/graphics/render/CameraSystem.h"
