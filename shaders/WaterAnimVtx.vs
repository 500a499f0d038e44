// The water plane's grid (normal-mapped vertices, x and z in -0.5..0.5) laid onto the sea by the
// water matrix, which carries each grid point along the ray from the grid projector onto the plane
// y = 0 as a homogeneous point, then lifted by the wave field (Water.glsl) to the height
// WaterSurface::GetWaveHeight gives at that point.
// Instance (80 bytes, 5 texels): the water matrix (rows), then the diffuse texture offset (u, v),
// the diffuse scale (tiles per world unit) and the ripple falloff (0: none).
#include "Common.glsl"
#include "Water.glsl"

layout(location = 0) in vec4 inPosition;

out vec3 vWorldPos;
out vec3 vToEye;
out vec2 vSlope;
out vec2 vUV;
out float vHeight;
out float vDetail;
out vec4 vReflectionPos;
out vec4 vProjectorPos;

const int kTexels = 5;

void main()
{
    vec4 p = vec4(inPosition.x, 0.0, inPosition.z, 1.0) * InstanceMatrix(kTexels, 0);
    // A grid point whose ray misses the plane (above the projector) is sent far out instead.
    p.xyz /= max(p.w, 1e-6);
    p.w = 1.0;
    vec4 values = InstanceTexel(kTexels, 4);

    float h = WaveHeight(p.xz);
    p.y = h;

    vWorldPos = p.xyz;
    vToEye = cameraPosition.xyz - p.xyz;
    vSlope = WaveSlope(p.xz);
    vUV = p.xz * values.z + values.xy;
    vHeight = h;
    float distanceToEye = length(vToEye.xz);
    vDetail = values.w > 0.0 ? clamp(1.0 - distanceToEye * values.w, 0.0, 1.0) : 1.0;
    vReflectionPos = p * reflectionViewProjection;
    vProjectorPos = p * projectorViewProjection;
    gl_Position = TW_CLIP(p * cameraViewProjection);
}
