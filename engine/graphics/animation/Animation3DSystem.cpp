/*
 * Owns the pool of animation components and drives them each frame. New components wait as indices
 * in m_pending until BindPending binds them; Update then moves the shared instance clocks and
 * evaluates the components, which keep their own time and do not read those clocks. Instances are
 * addressed by id and track the objects that joined them, with emptied ids kept in
 * m_freeInstances. Init has to run before components are queued, because indices are dropped while
 * m_collecting is false.
 */
#include "engine/graphics/animation/Animation3DSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneMgr.h"
#include "engine/graphics/models/ModelCache.h"

namespace {

// The model cache takes a plain function pointer, so the current system is looked up at call time.
void SelectHook(const std::string& name)
{
    if (Animation3DSystem* sys = Animation3DSystem::Instance())
        sys->SelectModelEntry(name);
}

}  // namespace

Animation3DSystem::Animation3DSystem()
{
    m_pending.reserve(kPoolReserve);
    RegisterSystemRow(this, kTypeAnimation3D);
    ModelCache::SetSelectHook(&SelectHook);
}

Animation3DSystem::~Animation3DSystem()
{
    ClearSystemRow(kTypeAnimation3D, this);
    // Only the current system takes the hook away, so destroying an older one leaves a newer one's
    // hook in place.
    if (Instance() == this)
        ModelCache::SetSelectHook(nullptr);
}

Animation3D* Animation3DSystem::AddComponent(int32_t owner)
{
    Animation3D* a = AddRecord();
    a->m_owner = owner;
    // Falls back to the hash of the type name while the static type id is still 0.
    a->m_typeId = Animation3D::s_typeId ? Animation3D::s_typeId : HashName(Animation3D::kTypeName);
    return a;
}

void Animation3DSystem::QueuePending(int32_t index)
{
    if (m_collecting)
        m_pending.push_back(index);
}

void Animation3DSystem::BindPending()
{
    // Binding may create nothing, but keep the walk safe if it ever queues more.
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        Animation3D* a = GetRecord(m_pending[i]);
        // Indices are queued rather than pointers, so a slot that is no longer in use is skipped
        // here.
        if (a && a->m_inUse)
            a->Bind();
    }
    m_pending.clear();
}

void Animation3DSystem::BindPendingOfInstance()
{
    if (Animation3DSystem* sys = Instance())
        sys->BindPending();
}

void Animation3DSystem::Update(float dt)
{
    if (IsPaused())
        return;
    for (AnimationInstance& inst : m_instances) {
        // The duration must be positive because it is divided by below; the negated test also
        // skips NaN.
        if (!(inst.flags & kInstanceInUse) || !(inst.flags & kInstancePlaying) || !(inst.duration > 0.0f))
            continue;
        inst.time += dt;
        if (inst.flags & kInstanceLooping) {
            // A time equal to the duration is not wrapped and shows lastFrame; with a duration of
            // 2, a time of 2.5 becomes 0.5.
            if (inst.time > inst.duration)
                inst.time -= inst.duration * std::floor(inst.time / inst.duration);
        } else if (inst.time >= inst.duration) {
            inst.time = inst.duration;
            inst.flags &= ~kInstancePlaying;
        }
        // Rounds down: 0.5 of 2 seconds with a lastFrame of 30 is 7.5, giving frame 7.
        inst.frame = static_cast<int32_t>(std::clamp(inst.time / inst.duration, 0.0f, 1.0f) *
                                          static_cast<float>(inst.lastFrame));
    }
    ForEachUpdatable([dt](Animation3D& a) { a.Evaluate(dt); });
}

void Animation3DSystem::Remove(int32_t index)
{
    Animation3D* a = GetRecord(index);
    if (!a || !a->m_inUse)
        return;
    // A freed index can be handed out again, so a leftover entry would bind the wrong component.
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), index), m_pending.end());
    // Detaches the Renderers while the matrix arrays they point at still exist.
    a->ClearBindings(true);
    a->m_active = 0;
    FreeRecord(index);
    a->SetInstanceId(-1);
}

void Animation3DSystem::Init()
{
    m_collecting = true;
    m_justLoaded = false;
    m_sharedInstances = false;
    m_keyedInstances = false;
    m_selection = -1;
}

void Animation3DSystem::Clear()
{
    // m_collecting is left as it is, so components of the next level are queued without another
    // Init.
    m_pending.clear();
    m_instances.clear();
    m_freeInstances.clear();
    m_selection = -1;
    const std::size_t n = m_pool.size();
    for (std::size_t i = 0; i < n; ++i)
        m_pool[i].ClearBindings(false);  // the scene and its renderers are already gone
    ClearRecords();
}

void Animation3DSystem::SelectModelEntry(const std::string& modelName)
{
    (void)modelName;
    m_selection = -1;
}

void Animation3DSystem::RemoveModelEntry(const std::string& modelName)
{
    (void)modelName;
}

AnimationInstance* Animation3DSystem::InstanceAt(int32_t id)
{
    // Checks the range only; an instance that has been freed is still returned.
    if (id < 0 || id >= static_cast<int32_t>(m_instances.size()))
        return nullptr;
    return &m_instances[static_cast<std::size_t>(id)];
}

AnimationInstance* Animation3DSystem::TakeInstance(int32_t id)
{
    if (id < 0 || id >= kAnimationMaxInstances)
        return nullptr;
    // Taking id 3 from an empty list creates 0 to 3 but marks only 3 as in use. Growth can move
    // the instances, so earlier pointers to them must not be kept.
    while (static_cast<int32_t>(m_instances.size()) <= id) {
        m_instances.emplace_back();
        m_instances.back().index = static_cast<int32_t>(m_instances.size() - 1);
    }
    AnimationInstance& inst = m_instances[static_cast<std::size_t>(id)];
    if (!(inst.flags & kInstanceInUse)) {
        // Keeps an id from being in use and on the free list at once.
        m_freeInstances.erase(std::remove(m_freeInstances.begin(), m_freeInstances.end(), id), m_freeInstances.end());
        inst.flags |= kInstanceInUse;
    }
    return &inst;
}

void Animation3DSystem::LeaveInstance(int32_t id, int32_t objectIndex)
{
    AnimationInstance* inst = InstanceAt(id);
    if (!inst)
        return;
    inst->objects.erase(std::remove(inst->objects.begin(), inst->objects.end(), objectIndex), inst->objects.end());
    // The in-use test keeps an id from entering the free list twice. Clearing the flags also stops
    // the clock, while its time and duration stay.
    if (inst->objects.empty() && (inst->flags & kInstanceInUse)) {
        inst->flags = 0;
        m_freeInstances.push_back(id);
    }
}
