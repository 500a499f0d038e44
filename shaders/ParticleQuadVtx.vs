// Particles: a square of the particle's size around its position, spread along the camera's right
// and up axes so that it always faces the camera, turned in the screen plane by the particle's
// rotation (counter-clockwise as seen for a positive angle).
// Instance (48 bytes, three texels): position xyz and half the size; colour; rotation (radians).
//
// The fixed quad's corners come as the strip (-1,-1) (1,-1) (-1,1) (1,1). Its x is mirrored, so
// that each triangle appears clockwise on the screen: the front face for back-face culling. The
// texture is laid on upright: u from the quad's left edge to its right, v = 0 at its top.
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;

out vec4 vColour;
out vec2 vUV;

const int kTexels = 3;

void main()
{
    vec4 centre = InstanceTexel(kTexels, 0);
    float angle = InstanceTexel(kTexels, 2).x;
    vec2 q = vec2(-inPosition.x, inPosition.y);
    float c = cos(angle);
    float s = sin(angle);
    vec2 corner = vec2(c * q.x - s * q.y, s * q.x + c * q.y) * centre.w;
    vec3 p = centre.xyz + cameraRight.xyz * corner.x + cameraUp.xyz * corner.y;
    vColour = InstanceTexel(kTexels, 1);
    vUV = vec2(0.5 + 0.5 * q.x, 0.5 - 0.5 * q.y);
    gl_Position = TW_CLIP(vec4(p, 1.0) * cameraViewProjection);
}
