// Skinned meshes into the shadow map: depth only, through the shadow camera.
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 4) in ivec4 inBones;
layout(location = 5) in vec4 inWeights;

const int kTexels = 2054;
const int kSkinMatrices = 1024;
const int kWorld = 2048;

void main()
{
    vec4 position = vec4(inPosition.xyz, 1.0);
    vec4 skinned = vec4(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i) {
        float w = inWeights[i];
        if (w == 0.0)
            continue;
        skinned += (position * InstanceMatrix(kTexels, kSkinMatrices + clamp(inBones[i], 0, 255) * 4)) * w;
        total += w;
    }
    skinned = total == 0.0 ? position : vec4(skinned.xyz / skinned.w, 1.0);
    vec4 p = skinned * InstanceMatrix(kTexels, kWorld);
    gl_Position = TW_CLIP(p * cameraShadowViewProjection);
}
