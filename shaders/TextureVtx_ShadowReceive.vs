// Textured meshes that receive shadows: as TextureVtx plus the shadow camera's clip position.
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inNormal;
layout(location = 2) in vec2 inUV;

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColour;
out vec2 vUV;
out vec4 vShadowPos;

const int kTexels = 6;  // 96 bytes per instance

void main()
{
    mat4 world = InstanceMatrix(kTexels, 0);
    vec4 p = vec4(inPosition.xyz, 1.0) * world;
    vWorldPos = p.xyz;
    vNormal = WorldNormal(world, inNormal.xyz);
    vColour = InstanceTexel(kTexels, 4);
    vUV = inUV + InstanceTexel(kTexels, 5).xy;
    vShadowPos = p * cameraShadowViewProjection;
    gl_Position = TW_CLIP(p * cameraViewProjection);
}
