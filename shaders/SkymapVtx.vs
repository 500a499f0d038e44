// The sky dome (position-only vertices): the dome's own position is the cube-map direction.
// Instance (64 bytes): the world matrix.
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;

out vec3 vDirection;

const int kTexels = 4;

void main()
{
    vec4 p = vec4(inPosition.xyz, 1.0) * InstanceMatrix(kTexels, 0);
    vDirection = inPosition.xyz;
    gl_Position = TW_CLIP(p * cameraViewProjection);
}
