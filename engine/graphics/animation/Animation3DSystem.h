#pragma once
// The animation system (system-table row 2): the pool of Animation3D components, the list of
// components still to be bound, and the shared animation instances ("InstanceId").
//
// BindPendingOfInstance is a post-load step of the scene manager (after a scene file is read) and
// of the prefab registry (after every instantiation); the engine's start-up adds it to both.
// Update runs once per running frame after the transform update and does nothing while paused.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/graphics/animation/Animation3D.h"

// Shared instance ids run from 0 to this bound (exclusive).
inline constexpr int32_t kAnimationMaxInstances = kPoolReserve;

// A shared clock, by index. Nothing in this engine sets its playing or looping bits, so it only
// records which objects share it.
struct AnimationInstance {
    int32_t index = -1;
    int32_t modelEntry = -1;
    float time = 0.0f;
    int32_t frame = 0;
    int32_t lastFrame = 0;
    float duration = 0.0f;
    uint32_t flags = 0;  // bit 0 in use, bit 1 playing, bit 2 looping
    std::vector<int32_t> objects;  // game-object indices that share it
};
inline constexpr uint32_t kInstanceInUse = 1u << 0;
inline constexpr uint32_t kInstancePlaying = 1u << 1;
inline constexpr uint32_t kInstanceLooping = 1u << 2;

class Animation3DSystem : public System<Animation3DSystem, Animation3D> {
public:
    Animation3DSystem();
    ~Animation3DSystem() override;

    // A new component for owner (a freed index reused last freed first) with the defaults.
    Animation3D* AddComponent(int32_t owner = -1);
    Animation3D* Get(int32_t index) { return GetRecord(index); }

    // Appends an index to the pending-bind list while the system collects.
    void QueuePending(int32_t index);
    // Binds every component on the pending-bind list, in list order, then empties the list.
    void BindPending();
    // BindPending of the current system (for the prefab registry); nothing without one.
    static void BindPendingOfInstance();

    // Unless paused: advances the in-use instances, then evaluates every in-use and Active
    // component with dt, in pool order.
    void Update(float dt);

    // Row operations.
    // Remove: drops the index from the pending list, detaches the Renderers fed by the
    // component, empties its bindings, frees the index, then leaves its instance.
    void Remove(int32_t index);
    // Init (engine start): starts collecting; clears the instance flags and the selection.
    void Init();
    // Clear (level unload): every component, binding, instance and pending index dropped.
    void Clear();

    // The model-entry selection the model rows and the model cache ask for. The table is never
    // filled, so the selection stays -1.
    void SelectModelEntry(const std::string& modelName);
    void RemoveModelEntry(const std::string& modelName);
    int32_t Selection() const { return m_selection; }

    // Shared instances.
    // The instance of an id, grown with empty instances up to it and marked in use; null for an
    // id outside 0 .. kAnimationMaxInstances - 1.
    AnimationInstance* TakeInstance(int32_t id);
    AnimationInstance* InstanceAt(int32_t id);
    // Takes an object index out of the instance's list; an emptied instance is freed.
    void LeaveInstance(int32_t id, int32_t objectIndex);
    int32_t InstanceCount() const { return static_cast<int32_t>(m_instances.size()); }

    const std::vector<int32_t>& PendingList() const { return m_pending; }
    bool IsCollecting() const { return m_collecting; }

private:
    std::vector<int32_t> m_pending;
    bool m_collecting = false;
    bool m_justLoaded = false;
    bool m_sharedInstances = false;
    bool m_keyedInstances = false;
    int32_t m_selection = -1;
    std::vector<AnimationInstance> m_instances;
    std::vector<int32_t> m_freeInstances;
};
