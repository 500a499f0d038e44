#include "engine/graphics/water/WaterSurface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/graphics/water/WaterSettings.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/device/Textures.h"

namespace {
WaterSurface* s_instance = nullptr;
}  // namespace

WaterSurface* WaterSurface::Instance() { return s_instance; }
void WaterSurface::SetInstance(WaterSurface* instance) { s_instance = instance; }

namespace {


// The fractional part, kept in [0, 1); a value that is not finite restarts at 0.
float Wrap01(float v)
{
    if (!std::isfinite(v))
        return 0.0f;
    const float f = v - std::floor(v);
    return f < 1.0f ? f : 0.0f;
}

Vector2 Scroll(const Vector2& offset, const Vector2& velocity, float dt)
{
    return {Wrap01(offset.x + dt * velocity.x), Wrap01(offset.y + dt * velocity.y)};
}

// 2 pi x frac(v / 2 pi), kept in [0, 2 pi); a value that is not finite restarts at 0.
float WrapPhase(float v)
{
    const float f = Wrap01(v / kTwoPi) * kTwoPi;
    return f < kTwoPi ? f : 0.0f;
}

Vector2 Advance(const Vector2& phase, const Vector2& velocity, float dt)
{
    return {WrapPhase(phase.x + dt * velocity.x), WrapPhase(phase.y + dt * velocity.y)};
}

float Crest(float v)
{
    const float c = (std::cos(v) + 1.0f) * 0.5f;
    return std::pow(std::max(c, 0.0f), 2.5f);
}

const CameraView& CurrentView()
{
    static const CameraView kDefaultView;
    const CameraSystem* cameras = CameraSystem::Instance();
    return cameras ? cameras->View() : kDefaultView;
}

Vector4 Point(const Vector3& v) { return {v.x, v.y, v.z, 1.0f}; }
Vector4 Direction(const Vector3& v) { return {v.x, v.y, v.z, 0.0f}; }
Vector3 MirrorY(const Vector3& v) { return {v.x, -v.y, v.z}; }

// The projection (row-vector layout, depth 0..1) with its near plane moved onto a plane given in
// view space, keeping the far corner of the frustum: what lies on the camera's side of the plane
// is cut away. The plane (n, d) keeps the points with n.p + d >= 0; the camera, at the view-space
// origin, must be on the other side (d < 0).
void SetObliqueNearPlane(Matrix4x4& projection, const Vector4& plane)
{
    // The column-vector projection P is the row-vector matrix transposed: its third row (the
    // depth row) is column 2 of the stored matrix, its fourth row column 3.
    const float p11 = projection.m[0];
    const float p22 = projection.m[5];
    const float p33 = projection.m[10];
    const float p34 = projection.m[14];
    if (p11 == 0.0f || p22 == 0.0f || p34 == 0.0f)
        return;
    const float sx = plane.x > 0.0f ? 1.0f : (plane.x < 0.0f ? -1.0f : 0.0f);
    const float sy = plane.y > 0.0f ? 1.0f : (plane.y < 0.0f ? -1.0f : 0.0f);
    // The view-space corner that the far plane must keep: P^-1 (sx, sy, 1, 1).
    const Vector4 q{sx / p11, sy / p22, 1.0f, (1.0f - p33) / p34};
    const float dot = plane.x * q.x + plane.y * q.y + plane.z * q.z + plane.w * q.w;
    if (!(std::fabs(dot) > kMathEpsilon))
        return;
    const float a = q.z / dot;  // the fourth row of P dotted with q
    projection.m[2] = plane.x * a;
    projection.m[6] = plane.y * a;
    projection.m[10] = plane.z * a;
    projection.m[14] = plane.w * a;
}

// Loads a 2-D texture of the water; false (id untouched) when it does not load.
bool LoadWaterTexture(const std::string& name, int32_t& id)
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (name.empty() || !gfx.device || !gfx.resources)
        return false;
    int32_t loaded = -1;
    if (!LoadTexture(*gfx.device, *gfx.resources, std::string_view(name), loaded, kTextureKind2D) || loaded < 0)
        return false;
    id = loaded;
    return true;
}

int32_t TextureOrFallback(const std::string& name)
{
    int32_t id = 0;
    return LoadWaterTexture(name, id) ? id : 0;
}

}  // namespace


WaterSurface::WaterSurface() = default;

void WaterSurface::SetDefaults()
{
    const uint8_t keepPaused = paused;
    *this = WaterSurface{};
    paused = keepPaused;
    WriteConstants();
}

void WaterSurface::ApplySettings(const SceneWaterSettings& s)
{
    if (!s.present)
        return;
    waveHeight1 = s.waves[0].height;
    waveFreq1 = s.waves[0].frequency;
    waveVel1 = s.waves[0].velocity;
    waveHeight2 = s.waves[1].height;
    waveFreq2 = s.waves[1].frequency;
    waveVel2 = s.waves[1].velocity;

    LoadWaterTexture(s.normalMaps[0].texture, normTexture1);
    normVel1 = s.normalMaps[0].velocity;
    normWeight1 = s.normalMaps[0].weight;
    normScale1 = s.normalMaps[0].scale;
    LoadWaterTexture(s.normalMaps[1].texture, normTexture2);
    normVel2 = s.normalMaps[1].velocity;
    normWeight2 = s.normalMaps[1].weight;
    normScale2 = s.normalMaps[1].scale;

    if (s.waterEnabled)
        waterEnabled = *s.waterEnabled ? 1 : 0;
    if (s.diffuseTexture)
        diffuseTexture = TextureOrFallback(*s.diffuseTexture);
    if (s.diffuseVelocity)
        diffuseVel = *s.diffuseVelocity;
    if (s.diffuseScale)
        diffuseScale = *s.diffuseScale;
    if (s.projLeeway)
        projLeeway = *s.projLeeway;
    if (s.noFalloffRange)
        noFalloffRange = *s.noFalloffRange;
    if (s.heightFalloff)
        heightFalloff = *s.heightFalloff;
    if (s.scatterMin)
        scatterMin = *s.scatterMin;
    if (s.scatterMax)
        scatterMax = *s.scatterMax;
    if (s.specularPower)
        specularPower = *s.specularPower;
    if (s.foamTexture)
        foamTexture = TextureOrFallback(*s.foamTexture);
    if (s.foamMinHeight)
        foamMinHeight = *s.foamMinHeight;
    if (s.foamMaxHeight)
        foamMaxHeight = *s.foamMaxHeight;
    if (s.foamVelocity)
        foamVel = *s.foamVelocity;
    if (s.foamScale)
        foamScale = *s.foamScale;
    if (s.foamMaskVelocity)
        foamMaskVel = *s.foamMaskVelocity;
    if (s.foamMaskScale)
        foamMaskScale = *s.foamMaskScale;
    if (s.reflectIntensity)
        reflectIntensity = *s.reflectIntensity;
    WriteConstants();
}

void WaterSurface::Update(float dt)
{
    if (paused)
        return;
    normOffset1 = Scroll(normOffset1, normVel1, dt);
    normOffset2 = Scroll(normOffset2, normVel2, dt);
    wavePhase1 = Advance(wavePhase1, waveVel1, dt);
    wavePhase2 = Advance(wavePhase2, waveVel2, dt);
    diffuseOffset = Scroll(diffuseOffset, diffuseVel, dt);
    foamOffset = Scroll(foamOffset, foamVel, dt);
    foamMaskOffset = Scroll(foamMaskOffset, foamMaskVel, dt);
    WriteConstants();
    BindWaterLayerTextures(GraphicsMgr::Instance(), normTexture1, normTexture2);
}

void WaterSurface::WriteConstants() const
{
    GraphicsDevice* device = GraphicsMgr::Instance().device;
    if (!device)
        return;
    float* w = device->waterVertex.waves;
    w[0] = waveFreq1.x;
    w[1] = waveFreq1.y;
    w[2] = wavePhase1.x;
    w[3] = wavePhase1.y;
    w[4] = waveFreq2.x;
    w[5] = waveFreq2.y;
    w[6] = wavePhase2.x;
    w[7] = wavePhase2.y;
    w[8] = waveHeight1;
    w[12] = waveHeight2;

    WaterPixelConstants& p = device->waterPixel;
    p.normalLayer[0] = Vector4{normOffset1.x, normOffset1.y, normWeight1, normScale1};
    p.normalLayer[1] = Vector4{normOffset2.x, normOffset2.y, normWeight2, normScale2};
    p.scatterMin = Vector4{scatterMin.r, scatterMin.g, scatterMin.b, scatterMin.a};
    p.scatterMax = Vector4{scatterMax.r, scatterMax.g, scatterMax.b, scatterMax.a};
    p.specularPower = specularPower;
    p.foamMin = foamMinHeight;
    p.foamMax = foamMaxHeight;
    p.foamScale = foamScale;
    p.foamOffset[0] = foamOffset.x;
    p.foamOffset[1] = foamOffset.y;
    p.foamMaskOffset[0] = foamMaskOffset.x;
    p.foamMaskOffset[1] = foamMaskOffset.y;
    p.foamMaskScale = foamMaskScale;
    p.reflectIntensity = reflectIntensity;
}

float WaterSurface::GetWaveHeight(float x, float z) const
{
    return waveHeight1 * Crest(waveFreq1.x * x + wavePhase1.x) * Crest(waveFreq1.y * z + wavePhase1.y) +
           waveHeight2 * std::cos(waveFreq2.x * x + wavePhase2.x) * std::cos(waveFreq2.y * z + wavePhase2.y);
}

void WaterSurface::SetScatterMin(const Color& colour)
{
    scatterMin = colour;
    WriteConstants();
}

void WaterSurface::SetScatterMax(const Color& colour)
{
    scatterMax = colour;
    WriteConstants();
}

void WaterSurface::ReleaseLevelTextures()
{
    normTexture1 = -1;
    normTexture2 = -1;
}

void WaterSurface::PrepareReflectionView()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    GraphicsDevice* device = gfx.device;
    if (!device)
        return;
    const CameraView& view = CurrentView();
    const Vector3 eye = MirrorY(view.position);
    const Vector3 forward = MirrorY(view.forward);
    const Vector3 up = MirrorY(view.up);
    const Vector3 right = MirrorY(view.right);

    CameraConstants& c = device->Camera(CameraSlot::Reflection);
    c.position = Point(eye);
    c.right = Direction(right);
    c.up = Direction(up);
    device->frame.cameraPosition = eye;
    device->reflectionView = LookToMatrix(eye, forward, up);
    gfx.SetReflectionProjection(view.fieldOfView + kReflectionExtraFieldOfView, view.nearZ, view.farZ);

    // The mirrored camera looks up from under the water: its near plane is put on the water
    // plane so that nothing under the sea hides what the sea reflects. The plane y = 0 keeping
    // y >= 0 goes to view space through the inverse view (row-vector layout: world = view^-1).
    if (eye.y < 0.0f) {
        Matrix4x4 inverse;
        if (InvertMatrix4x4(device->reflectionView, inverse)) {
            const Vector4 plane = inverse.Transform(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
            if (plane.w < 0.0f)
                SetObliqueNearPlane(device->reflectionProjection, plane);
        }
    }
    device->BeginReflectionPass();
}

WaterGridProjection WaterSurface::ProjectGrid(const CameraView& view, float aspect, float minHeight)
{
    const Vector3& C = view.position;
    const Vector3& F = view.forward;
    const Vector3& U = view.up;
    const float fov = view.fieldOfView;
    const float n = view.nearZ;
    const float f = view.farZ;
    const float t = std::tan(fov * 0.5f);
    const Vector3 A = (F + U * t) * f;
    const Vector3 B = (F - U * t) * f;

    WaterGridProjection out;
    if (C.y + A.y < 0.0f) {
        // Even the top of the far plane is under the water: the camera's own axes.
        out.right = view.right;
        out.up = U;
        out.forward = F;
    } else {
        const Vector3 M = (A.x * A.x + A.z * A.z > B.x * B.x + B.z * B.z) ? A : B;
        Vector3 d{M.x, -C.y, M.z};
        const float length = d.Length();
        d = length > 0.0f ? d * (1.0f / length) : Vector3{0.0f, -1.0f, 0.0f};
        const float pitch = std::acos(std::clamp(d.y, -1.0f, 1.0f)) - kHalfPi + fov * 0.5f;
        const float yaw = std::atan2(-F.z, F.x) + kHalfPi;
        const Matrix4x4 q = Matrix4x4::FromAxisAngle(Vector3{0.0f, 1.0f, 0.0f}, yaw) *
                            Matrix4x4::FromAxisAngle(Vector3{1.0f, 0.0f, 0.0f}, pitch);
        out.right = q.GetColumn(0);
        out.up = q.GetColumn(1);
        out.forward = q.GetColumn(2);
    }

    Vector3 P = C - out.forward * kProjectorBackOff;
    if (P.y < minHeight)
        P.y = minHeight;
    out.point = P;
    const Vector3 T = P + out.forward * n;

    const Vector3& Pr = out.right;
    const Vector3& Pu = out.up;
    const Vector3& Pf = out.forward;
    const Matrix4x4 frame{{Pr.x, -Pf.x, Pu.x, T.x,  //
                           Pr.y, -Pf.y, Pu.y, T.y,  //
                           Pr.z, -Pf.z, Pu.z, T.z,  //
                           0.0f, 0.0f, 0.0f, 1.0f}};
    const float sy = 2.0f * t * n;
    const float sx = sy * aspect * kGridWidening;
    const Matrix4x4 scaling = Matrix4x4::Scaling(sx, 1.0f, sy);
    // From P onto the plane y = 0: (x, y, z, 1) -> (P.y x - P.x y, 0, P.y z - P.z y, P.y - y).
    const Matrix4x4 toPlane{{P.y, -P.x, 0.0f, 0.0f,  //
                             0.0f, 0.0f, 0.0f, 0.0f,  //
                             0.0f, -P.z, P.y, 0.0f,   //
                             0.0f, -1.0f, 0.0f, P.y}};
    out.matrix = toPlane * frame * scaling;
    return out;
}

void WaterSurface::Draw()
{
    if (!waterEnabled)
        return;
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (!gfx.device)
        return;
    gfx.SetRasterizerState(static_cast<int32_t>(RasterizerState::Default));
    const WaterGridProjection grid = ProjectGrid(CurrentView(), gfx.GetAspectRatio(), minProjectorHeight);
    // The constants went to the device when the frame began, before this frame's reflection
    // camera was known: sent again so that the water reads the reflection through the camera that
    // drew it.
    gfx.device->UploadFrameConstants();
    DrawWaterSurface(gfx, grid.matrix, diffuseTexture, foamTexture, diffuseOffset, diffuseScale, heightFalloff);
}
