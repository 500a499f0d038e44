// GUI quads and glyphs: the fixed quad (corners -1..1) placed in GUI units (two per pixel,
// origin bottom-left) by the quad's matrix, then into clip space by the screen matrix.
// Instance (96 bytes): colour, the quad's matrix (rows), uvMin (xy) and uvMax (zw).
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 2) in vec2 inUV;

out vec4 vColour;
out vec2 vUV;

const int kTexels = 6;

void main()
{
    vec4 gui = inPosition * InstanceMatrix(kTexels, 1);
    vec4 uvRect = InstanceTexel(kTexels, 5);
    vColour = InstanceTexel(kTexels, 0);
    vUV = mix(uvRect.xy, uvRect.zw, inUV);
    gl_Position = TW_CLIP(gui * cameraScreen);
}
