#pragma once
// The render system (system-table row 0): the pool of renderers, their submission into the
// graphics manager's draw queues once per frame, and the draw steps the frame's render block calls
// (several times a frame: into the projector target, the reflection, the shadow map and the main
// pass; every step draws the same submissions until the queues are reset).
//
// Submission: every in-use and Active renderer whose mesh is valid, from the highest pool index
// down, by render style: 0 into pass 0, 1 into pass 1 (drawn without culling), 2 into the
// transparent list, which is sorted farthest from the camera first and then submitted to pass 2.
// Other styles are not drawn. There is no frustum culling.
#include <cstdint>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/System.h"
#include "engine/graphics/render/Renderer.h"

struct SceneRenderSettings;

// One transparent renderer of the frame.
struct TransparentEntry {
    float distanceSquared = 0.0f;  // from the camera position to the owner's world position
    Renderer* renderer = nullptr;
    int32_t renderStyle = kRenderStyleTransparent;
    const Matrix4x4* world = nullptr;  // the owner Transform's world matrix
};

// True when a is to be drawn before b: it is farther from the camera. A distance that is not a
// number counts as the farthest, so the order stays a strict weak order.
bool TransparentFartherFirst(const TransparentEntry& a, const TransparentEntry& b);

class RenderSystem : public System<RenderSystem, Renderer> {
public:
    RenderSystem();
    ~RenderSystem() override;

    // A new renderer for owner (a freed index reused last-freed first) with the default material
    // and no mesh.
    Renderer* AddComponent(int32_t owner = -1);
    // The record at a pool index, null outside the pool.
    Renderer* Get(int32_t index) { return GetRecord(index); }

    // System-table row operations.
    // Remove: releases the record's mesh, clears its in-use flag and frees the index.
    void Remove(int32_t index);
    // Start (level start): loads the fallback texture "notexture.dds" first, so it gets id 0; when
    // the file is missing the texture is made in its place.
    void Start();
    // Clear (level unload): releases the meshes of the records in use and drops every record.
    void Clear();

    // Once per frame, after the camera update: queues every visible renderer (see above).
    void SubmitRenderers();
    // Pass 0 with back faces culled, then pass 1 without culling.
    void DrawOpaque();
    // Pass 2 twice: the faces turned away from the camera first, then the ones turned to it.
    void DrawTransparent();
    // The shadow casters of passes 0, 1 and 2, without culling.
    void DrawShadowCasters();

    // The frame's transparent renderers in drawing order (valid after SubmitRenderers).
    const std::vector<TransparentEntry>& TransparentList() const { return m_transparent; }

private:
    std::vector<TransparentEntry> m_transparent;
};

// Applies the render settings a scene gave to the graphics manager: ambient light, the clear
// colour ("DepthColor"), specular intensity and exponent, shadow distance and shadow-map size. A
// scene without render settings changes nothing. The sky map and the sky light are read from the
// same record by the sky and the light system.
void ApplySceneRenderSettings(const SceneRenderSettings& settings);
