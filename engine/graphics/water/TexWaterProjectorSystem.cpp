/*
 * Queues the meshes of the marked objects, sets up a camera looking straight down and begins the
 * pass they are drawn in. Render rebuilds its list from the pool in each call: opaque styles go to
 * their queue at once, transparent ones are collected, sorted and submitted afterwards. The queues
 * are neither drawn nor emptied here, so the caller has to do both before other submissions are
 * made.
 */
#include "engine/graphics/water/TexWaterProjectorSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/graphics/water/TexWaterProjector.h"

namespace {

constexpr uint32_t kProjectorTypeId = HashName(TexWaterProjector::kTypeName);

// A distance that is not a number compares false with everything, which would break the sort. As
// infinity it has a place: against 4 it goes first, and two such distances count as equal.
float SortDistance(float d) { return std::isnan(d) ? INFINITY : d; }

// v with its y dropped, made unit; fallback (flattened and made unit, else +Z) when v is vertical.
Vector3 FlatUnit(const Vector3& v, const Vector3& fallback)
{
    Vector3 flat{v.x, 0.0f, v.z};
    float length = flat.Length();
    // Negated so that a length that is not a number takes the fallback too.
    if (!(length > kMathEpsilon)) {
        flat = Vector3{fallback.x, 0.0f, fallback.z};
        length = flat.Length();
        if (!(length > kMathEpsilon))
            return Vector3{0.0f, 0.0f, 1.0f};
    }
    // For example (3, 4, 4) flattens to (3, 0, 4) with length 5 and gives (0.6, 0, 0.8).
    return flat * (1.0f / length);
}

}  // namespace

bool DrawRecordFartherFirst(const WaterProjectorDrawRecord& a, const WaterProjectorDrawRecord& b)
{
    return SortDistance(a.distanceSquared) > SortDistance(b.distanceSquared);
}

TexWaterProjectorSystem::TexWaterProjectorSystem()
{
    m_drawList.reserve(kPoolReserve);
    RegisterSystemRow(this, kTypeTexWaterProjector);
}

TexWaterProjectorSystem::~TexWaterProjectorSystem()
{
    ClearSystemRow(kTypeTexWaterProjector, this);
}

TexWaterProjector* TexWaterProjectorSystem::AddComponent(int32_t owner)
{
    TexWaterProjector* p = AddRecord();
    p->m_owner = owner;
    p->m_typeId = kProjectorTypeId;
    return p;
}

void TexWaterProjectorSystem::Remove(int32_t index)
{
    FreeRecord(index);
}

void TexWaterProjectorSystem::Start()
{
    areaWidth = kDefaultAreaExtent;
    areaDepth = kDefaultAreaExtent;
}

void TexWaterProjectorSystem::Clear()
{
    ClearRecords();
    m_drawList.clear();
    m_drawnCount = 0;
}

void TexWaterProjectorSystem::Render()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    static const CameraView kDefaultView;
    const CameraSystem* cameras = CameraSystem::Instance();
    const CameraView& view = cameras ? cameras->View() : kDefaultView;
    const Vector3& eye = view.position;

    m_drawList.clear();
    m_drawnCount = 0;
    SceneMgr* scene = GetSceneMgr();
    for (std::size_t i = m_pool.size(); i-- > 0;) {
        const TexWaterProjector& projector = m_pool[i];
        if (!projector.IsUpdatable() || !scene)
            continue;
        const GameObject* owner = scene->ObjectAtIndex(projector.m_owner);
        Renderer* renderer = owner ? owner->GetRenderer() : nullptr;
        if (!renderer || !renderer->m_inUse || !renderer->m_mesh.IsValid())
            continue;
        const Transform* transform = owner->GetTransform();
        if (!transform)
            continue;
        ++m_drawnCount;
        const Matrix4x4& world = transform->GetWorldMatrix();
        // The projector camera has no shadow matrix: projected renderers are drawn plain.
        Material material = renderer->m_material;
        // Cleared on a copy, so the renderer keeps its own shadow flags for the other passes.
        material.shadowMode = 0;
        switch (material.renderStyle) {
        case 0:
        case 1: SubmitMesh(gfx, &world, renderer->m_mesh, material, material.renderStyle); break;
        case 2: {
            WaterProjectorDrawRecord r;
            r.distanceSquared = Vector3DistanceSquared(eye, world.GetTranslation());
            r.renderer = renderer;
            r.renderStyle = 2;
            r.world = &world;
            m_drawList.push_back(r);
            break;
        }
        default: break;
        }
    }

    std::sort(m_drawList.begin(), m_drawList.end(), &DrawRecordFartherFirst);
    for (const WaterProjectorDrawRecord& r : m_drawList) {
        Material material = r.renderer->m_material;
        material.shadowMode = 0;
        SubmitMesh(gfx, r.world, r.renderer->m_mesh, material, kPassTransparent);
    }

    if (m_drawnCount == 0 || !gfx.device)
        return;
    const Vector3 right = FlatUnit(view.right, Vector3::Cross(view.up, view.forward));
    // Looking straight down, the view's forward has no horizontal part, and its up direction then
    // shows where ahead is.
    const Vector3 ahead = FlatUnit(view.forward, view.up);
    const float half = areaWidth * 0.5f;
    // Moves the area half its width along the view. With width 750, an eye at (100, 20, 50) and
    // forward (0, -0.8, 0.6), 375 * 0.6 = 225 gives (100, 80, 275); the steeper the view, the
    // smaller the shift.
    const Vector3 position{eye.x + view.forward.x * half, kCameraHeight, eye.z + view.forward.z * half};
    // At height 80 with near 1 and far 500 the camera covers heights from 79 down to -420.
    gfx.device->SetProjectorCamera(position, right, ahead, Vector3{0.0f, -1.0f, 0.0f}, kCameraNear, kCameraFar,
                                   areaWidth, areaDepth);
    gfx.device->BeginProjectorPass();
}
