#pragma once
// The end-of-frame overlay: the last drawing step of a frame. It draws the renderers (by pool
// index) and the meshes queued for it this frame in wireframe over the finished picture, the
// meshes in the overlay colour, and empties both queues whether it is enabled or not. Nothing in
// the engine queues anything by itself; tools and debugging code use QueueRenderer and QueueMesh.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/models/Model.h"

struct OverlayMesh {
    Matrix4x4 world;
    MeshHandle mesh;
};

// A marker record kept for tools; no drawing step reads it.
struct OverlayMarker {
    Vector3 scale{5.0f, 5.0f, 5.0f};
    Vector3 position;
    Vector3 extra;
    float weight = 1.0f;
    float values[3] = {0.0f, 0.0f, 0.0f};
    MeshHandle mesh;
    ObjectHandle object;
};

class OverlayPass {
public:
    // The engine's overlay pass; null before start-up and after shutdown.
    static OverlayPass* Instance();
    static void SetInstance(OverlayPass* instance);
    OverlayPass() { InitMarker(); }

    // Engine construction: every marker value to its initial value, the null object handle.
    void InitMarker();
    // Every level start: as InitMarker, except that the extra values and the object handle's
    // generation stay.
    void ResetMarker();

    // Queues a renderer by its pool index, or a mesh with its own world matrix, for this frame.
    void QueueRenderer(uint32_t rendererIndex) { renderers.push_back(rendererIndex); }
    void QueueMesh(const Matrix4x4& world, MeshHandle mesh) { meshes.push_back(OverlayMesh{world, mesh}); }
    void ClearQueues()
    {
        renderers.clear();
        meshes.clear();
    }

    // When enabled: blend state 0 and the wireframe rasterizer state, pass 0's queues emptied; the
    // queued renderers that are in use and have a mesh drawn with their own material, then the
    // queued meshes with the overlay material. Both queues are emptied in any case.
    void Draw();

    // Shader type 4 with the default material values; its colour is replaced by colour at each draw.
    static Material OverlayMaterial(const Color& colour);

    std::vector<uint32_t> renderers;
    std::vector<OverlayMesh> meshes;
    Color colour{0.0f, 1.0f, 0.0f, 1.0f};
    bool enabled = false;
    OverlayMarker marker;
};

