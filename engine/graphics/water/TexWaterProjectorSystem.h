#pragma once
// The water-projector system (system-table row 9): the pool of water projectors and, once per
// frame, the projector pass. Render queues the Renderer of every in-use and Active projector's
// object (render styles 0 and 1 at once, style 2 sorted farthest from the camera first) and, when
// it queued any, sets up an orthographic camera looking straight down on an area of
// areaWidth x areaDepth ahead of the camera, 80 units up, and begins the projector pass; the frame
// then draws those queues into the projector target (RenderSystem::DrawOpaque and DrawTransparent)
// and resets them. Projected renderers neither cast nor receive shadows there.
#include <cstdint>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/System.h"
#include "engine/graphics/water/TexWaterProjector.h"

class Renderer;

// One transparent renderer of the projector pass.
struct WaterProjectorDrawRecord {
    float distanceSquared = 0.0f;  // from the camera to the owner's world position
    Renderer* renderer = nullptr;
    int32_t renderStyle = 2;
    const Matrix4x4* world = nullptr;  // the owner Transform's world matrix
};

// True when a is to be drawn before b: it is farther from the camera. A distance that is not a
// number counts as the farthest, so the order stays a strict weak order.
bool DrawRecordFartherFirst(const WaterProjectorDrawRecord& a, const WaterProjectorDrawRecord& b);

class TexWaterProjectorSystem : public System<TexWaterProjectorSystem, TexWaterProjector> {
public:
    static constexpr float kDefaultAreaExtent = 750.0f;
    static constexpr float kCameraHeight = 80.0f;
    static constexpr float kCameraNear = 1.0f;
    static constexpr float kCameraFar = 500.0f;

    TexWaterProjectorSystem();
    ~TexWaterProjectorSystem() override;

    // A new projector for owner (a freed index reused last-freed first).
    TexWaterProjector* AddComponent(int32_t owner = -1);
    // The record at a pool index, null outside the pool.
    TexWaterProjector* Get(int32_t index) { return GetRecord(index); }

    // System-table row operations.
    void Remove(int32_t index);
    // Level start: the projected area becomes 750 x 750.
    void Start();
    // Level unload: every record goes.
    void Clear();

    // The projector pass set-up of the frame (see above).
    void Render();
    // Renderers queued by the last Render.
    int32_t DrawnCount() const { return m_drawnCount; }
    const std::vector<WaterProjectorDrawRecord>& DrawList() const { return m_drawList; }

    float areaWidth = 0.0f;  // the projected area, world units across the camera's view
    float areaDepth = 0.0f;  // and along it

private:
    std::vector<WaterProjectorDrawRecord> m_drawList;
    int32_t m_drawnCount = 0;
};
