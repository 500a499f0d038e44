/*
 * Owns the choice of the current camera and copies its Transform and lens into one view state.
 * Update rebuilds each usable camera, replaces a current one that cannot be used, then fills the
 * view state; ApplyView passes that copy on, so it has to follow Update to show this frame's pose.
 * Adding, removing and selecting cameras change only the current index, and the view state catches
 * up at the next Update.
 */
#include "engine/graphics/render/CameraSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/device/GraphicsMgr.h"

namespace {

constexpr uint32_t kCameraTypeId = HashName(Camera::kTypeName);

}  // namespace

CameraSystem::CameraSystem()
{
    RegisterSystemRow(this, kTypeCamera);
}

CameraSystem::~CameraSystem()
{
    ClearSystemRow(kTypeCamera, this);
}

Camera* CameraSystem::AddComponent(int32_t owner)
{
    Camera* c = AddRecord();
    // A reused record still holds its former camera's values, so they are set again here.
    c->m_fieldOfView = kDefaultFieldOfView;
    c->m_near = kDefaultNearClip;
    c->m_far = kDefaultFarClip;
    c->m_view.SetIdentity();
    c->m_projection.SetIdentity();
    c->m_typeId = kCameraTypeId;
    c->m_owner = owner;
    c->m_transform.Clear();
    if (SceneMgr* scene = GetSceneMgr())
        if (GameObject* object = scene->ObjectAtIndex(owner))
            c->m_transform = CompHandle<Transform>::FromComponent(object->GetTransform());
    return c;
}

Camera* CameraSystem::AddCamera(int32_t owner)
{
    Camera* c = AddComponent(owner);
    if (m_current == -1)
        m_current = c->m_index;
    return c;
}

Camera* CameraSystem::GetCurrentCamera()
{
    return m_current == -1 ? nullptr : GetRecord(m_current);
}

template <class Test>
int32_t CameraSystem::HighestIndex(Test&& test) const
{
    // Testing before decrementing lets the unsigned index reach 0 and stop; an empty pool skips
    // the loop.
    for (std::size_t i = m_pool.size(); i-- > 0;)
        if (test(m_pool[i]))
            return static_cast<int32_t>(i);
    return -1;
}

void CameraSystem::SelectOtherCamera(int32_t exclude)
{
    m_current = HighestIndex(
        [exclude](const Camera& c) { return c.IsUpdatable() && c.m_index != exclude; });
}

void CameraSystem::Update()
{
    ForEachUpdatable([](Camera& c) { c.Update(); });

    const Camera* current = GetCurrentCamera();
    if (!current || !current->IsUpdatable()) {
        m_current = HighestIndex([](const Camera& c) { return c.IsUpdatable(); });
        current = GetCurrentCamera();
        if (!current) {
            m_view.Reset();
            return;
        }
    }

    const Transform* t = current->m_transform.Get();
    // A current camera without a Transform stays current, and the view state keeps its previous
    // values.
    if (!t)
        return;
    m_view.position = t->GetWorldPositionCached();
    m_view.forward = t->GetForward();
    m_view.up = t->GetUp();
    m_view.right = t->GetRight();
    m_view.fieldOfView = current->m_fieldOfView;
    m_view.nearZ = current->m_near;
    m_view.farZ = current->m_far;
    m_view.world = t->GetWorldMatrix();
    m_view.rotation = t->GetRotation();
}

void CameraSystem::ApplyView()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    gfx.SetView(m_view.position, m_view.right, m_view.up, m_view.forward);
    // The view state carries the far distance as stored, so it is corrected here just as
    // Camera::Update does for its own matrix.
    gfx.SetProjection(m_view.fieldOfView, m_view.nearZ, EffectiveFarClip(m_view.nearZ, m_view.farZ));
}

void CameraSystem::Remove(int32_t index)
{
    Camera* c = GetRecord(index);
    if (!c || !c->m_inUse)
        return;
    FreeRecord(index);
    // The record is freed before the search, so the search cannot pick the camera being removed.
    if (index == m_current)
        m_current = HighestIndex([](const Camera& cam) { return cam.m_inUse != 0; });
}

void CameraSystem::Init()
{
    m_view.fieldOfView = kDefaultFieldOfView;
    m_view.nearZ = kDefaultNearClip;
    m_view.farZ = kDefaultFarClip;
    m_view.world.SetIdentity();
}

void CameraSystem::Clear()
{
    ClearRecords();
    m_current = -1;
}
