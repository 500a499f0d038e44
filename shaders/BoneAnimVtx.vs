// Skinned meshes (88-byte vertices), forward and shadow-receiving: up to four bones per vertex.
// Instance (32864 bytes, one per draw): 256 normal matrices, 256 skinning matrices (each stored
// transposed), the world matrix, the colour and the texture offset.
//
// The bone matrices are the animation's row-vector matrices (translation in the last row), so a
// vertex is skinned as p * M. Each slot holds a cluster number and its weight as the file stored
// it; the weights are not normalised, so the skinned position is divided by their sum (the w
// that the affine matrices leave). A vertex without weights keeps its position.
#include "Common.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inNormal;
layout(location = 2) in vec2 inUV;
layout(location = 4) in ivec4 inBones;
layout(location = 5) in vec4 inWeights;

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColour;
out vec2 vUV;
out vec4 vShadowPos;

const int kTexels = 2054;
const int kNormalMatrices = 0;
const int kSkinMatrices = 1024;
const int kWorld = 2048;

void main()
{
    vec4 position = vec4(inPosition.xyz, 1.0);
    vec4 normal = vec4(inNormal.xyz, 0.0);
    vec4 skinned = vec4(0.0);
    vec4 skinnedNormal = vec4(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i) {
        float w = inWeights[i];
        if (w == 0.0)
            continue;
        int bone = clamp(inBones[i], 0, 255);
        skinned += (position * InstanceMatrix(kTexels, kSkinMatrices + bone * 4)) * w;
        skinnedNormal += (normal * InstanceMatrix(kTexels, kNormalMatrices + bone * 4)) * w;
        total += w;
    }
    if (total == 0.0) {
        skinned = position;
        skinnedNormal = normal;
    } else {
        skinned = vec4(skinned.xyz / skinned.w, 1.0);
    }

    mat4 world = InstanceMatrix(kTexels, kWorld);
    vec4 p = skinned * world;
    vWorldPos = p.xyz;
    vNormal = WorldNormal(world, skinnedNormal.xyz);
    vColour = InstanceTexel(kTexels, kWorld + 4);
    vUV = inUV + InstanceTexel(kTexels, kWorld + 5).xy;
    vShadowPos = p * cameraShadowViewProjection;
    gl_Position = TW_CLIP(p * cameraViewProjection);
}
