// The water plane's grid (normal-mapped vertices) placed by the water matrix and lifted by the
// wave field. Instance (80 bytes): the water matrix (rows), the diffuse texture offset (u, v),
// the diffuse scale and the height falloff (0: none; else waves flatten with distance from the
// camera, reaching flat at 1 / falloff).
#include "Common.glsl"
#include "Water.glsl"

layout(location = 0) in vec4 inPosition;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out float vHeight;
out vec4 vReflectionPos;
out vec4 vProjectorPos;

const int kTexels = 5;

void main()
{
    vec4 p = vec4(inPosition.xyz, 1.0) * InstanceMatrix(kTexels, 0);
    vec4 values = InstanceTexel(kTexels, 4);
    float falloff = values.w > 0.0 ? clamp(1.0 - distance(p.xz, cameraPosition.xz) * values.w, 0.0, 1.0) : 1.0;

    const float e = 0.05;
    float h = WaveHeight(p.xz) * falloff;
    float hx = WaveHeight(p.xz + vec2(e, 0.0)) * falloff;
    float hz = WaveHeight(p.xz + vec2(0.0, e)) * falloff;
    p.y += h;

    vWorldPos = p.xyz;
    vNormal = normalize(vec3(h - hx, e, h - hz));
    vUV = p.xz * values.z + values.xy;
    vHeight = h;
    vReflectionPos = p * reflectionViewProjection;
    vProjectorPos = p * projectorViewProjection;
    gl_Position = TW_CLIP(p * cameraViewProjection);
}
