#pragma once
// One queued draw: the sort keys that decide batching, the material values that the instance
// writers copy, and pointers to the world matrix and bone arrays (not copied: they must stay
// valid until the queue is drawn).
#include <cstdint>

#include "engine/core/Maths.h"

struct DrawCommand {
    uint32_t key = 0;    // bits 0-11 shader type; bits 12-23 mesh buffer index
    uint32_t state = 0;  // bits 0-11 view slot of texture 1; 12-23 of texture 2; 24-29 blend state
    uint32_t depth = 0;  // bits 0-5 depth-stencil state
    Color colour;
    float uv[2] = {0.0f, 0.0f};  // texture-coordinate offset
    int32_t boneCount = 0;
    const Matrix4x4* world = nullptr;
    const Matrix4x4* bones = nullptr;   // per-bone normal matrices
    const Matrix4x4* bones2 = nullptr;  // per-bone skinning matrices
};
