// Colour meshes into the shadow map: depth only, through the shadow camera.
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;

const int kTexels = 5;  // 80 bytes per instance

void main()
{
    mat4 world = InstanceMatrix(kTexels, 0);
    vec4 p = vec4(inPosition.xyz, 1.0) * world;
    gl_Position = TW_CLIP(p * cameraShadowViewProjection);
}
