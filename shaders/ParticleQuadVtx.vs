// Particles: the fixed particle quad turned by the particle's rotation and spread along the
// camera's right and up axes around the particle's position.
// Instance (48 bytes): position xyz and half size, colour, rotation (radians).
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 2) in vec2 inUV;

out vec4 vColour;
out vec2 vUV;

const int kTexels = 3;

void main()
{
    vec4 centre = InstanceTexel(kTexels, 0);
    float angle = InstanceTexel(kTexels, 2).x;
    float c = cos(angle);
    float s = sin(angle);
    vec2 corner = vec2(c * inPosition.x - s * inPosition.y, s * inPosition.x + c * inPosition.y) * centre.w;
    vec3 p = centre.xyz + cameraRight.xyz * corner.x + cameraUp.xyz * corner.y;
    vColour = InstanceTexel(kTexels, 1);
    vUV = inUV;
    gl_Position = TW_CLIP(vec4(p, 1.0) * cameraViewProjection);
}
