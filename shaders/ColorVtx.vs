// Colour meshes (32-byte vertices): world position, normal and the instance colour.
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inNormal;

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColour;

const int kTexels = 5;  // 80 bytes per instance

void main()
{
    mat4 world = InstanceMatrix(kTexels, 0);
    vec4 p = vec4(inPosition.xyz, 1.0) * world;
    vWorldPos = p.xyz;
    vNormal = WorldNormal(world, inNormal.xyz);
    vColour = InstanceTexel(kTexels, 4);
    gl_Position = TW_CLIP(p * cameraViewProjection);
}
