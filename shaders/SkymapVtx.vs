// The sky dome (position-only vertices of a sphere about the origin): the dome's own position is
// the cube-map direction. The dome, placed by its world matrix, is laid around the camera of the
// pass and pushed to the far plane (depth 1), so the sky is drawn wherever nothing nearer was.
// Instance (64 bytes, 4 texels): the world matrix.
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;

out vec3 vDirection;

const int kTexels = 4;

void main()
{
    vDirection = inPosition.xyz;
    vec3 offset = (vec4(inPosition.xyz, 0.0) * InstanceMatrix(kTexels, 0)).xyz;
    vec4 clip = vec4(cameraPosition.xyz + offset, 1.0) * cameraViewProjection;
    gl_Position = TW_CLIP(clip.xyww);
}
