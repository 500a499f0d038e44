#pragma once
// The animation component (type index 2): plays an entry of the animation database (one animated
// FBX file, named by "Name") on the game objects of its model.
//
// Binding matches the entry's tree of animation sets, by name, against the objects below the
// component's owner:
// - rigid files: every object named after a mesh node of the file is posed as a whole;
// - skinned files: the bone objects below a child named "FBX_Bones" mirror the file's node tree
//   and are posed from the bone keys; the mesh objects below a child named "FBX_Meshes" get the
//   bone matrices their Renderer hands to the skinning shader.
// A component binds once, at the next Animation3DSystem::BindPending after it was created (after
// a scene load or a prefab instantiation), and is evaluated every frame while it is in use and
// Active; time advances while "Playing" is set and wraps with "Looping".
//
// Only the first take of a file plays. Objects are held by handle and resolved at every
// evaluation, so a destroyed object is skipped. A database entry replaced while bound (the model
// loaded again) is bound afresh at the next evaluation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"

class Animation3DSystem;
class Animation3DSet;
class Animation3DTrack;
class AnimationInfo;
class Transform;
struct AnimationKey;

// Matrices in each of a skinned mesh binding's two arrays.
inline constexpr int32_t kAnimationBoneMatrices = 256;

// An object posed by a rigid track, or a skinned mesh object with its two matrix arrays.
struct NodeBinding {
    ObjectHandle object;
    const Animation3DSet* set = nullptr;
    std::unique_ptr<Matrix4x4[]> normalMatrices;  // skinned meshes: kAnimationBoneMatrices each
    std::unique_ptr<Matrix4x4[]> skinMatrices;
};

// A bone object of a skinned animation, by bone index.
struct BoneBinding {
    ObjectHandle object;                   // (-1, 0xffff) until bound
    const Animation3DSet* set = nullptr;   // null until bound
    int32_t parentBone = -1;               // the nearest bound bone above it in the file, -1 none
    // The bone's posed transform in the model's space, in the row-vector layout (translation in
    // floats 12, 13 and 14); the identity until posed.
    Matrix4x4 matrix;
};

class Animation3D : public EngineComponent<Animation3D, Animation3DSystem, "Animation3D", kTypeAnimation3D> {
public:
    static void RegisterProperties();
    // Animation3DSystem::AddComponent for the owner; the new component waits on the pending-bind
    // list while the system collects (always, after engine start). Null without a system.
    static Component* Create(int32_t owner);

    // Seconds: with a known entry wrapped into 0 .. duration of the first take, the frame set from
    // it, and the bound objects posed; without one (or a take without duration) stored as given.
    float GetAnimationTime() const { return m_time; }
    void SetAnimationTime(float seconds);
    // A frame: with a known entry wrapped into 0 .. frame count - 1, the time set from it, and
    // the bound objects posed; without one (or a take without frames) stored as given.
    int32_t GetAnimationFrame() const { return m_frame; }
    void SetAnimationFrame(int32_t frame);
    // Leaves the current shared instance and joins the one of that id (-1 none). Ids outside
    // -1 .. kAnimationMaxInstances - 1 join none (one line on stderr).
    int32_t GetInstanceId() const { return m_instanceId; }
    void SetInstanceId(int32_t id);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // "AnimationName" writes the name and ignores text read into it.
    void IgnoreName(const std::string&) {}

    bool IsPlaying() const { return m_playing != 0; }
    void SetPlaying(bool playing) { m_playing = playing ? 1 : 0; }
    bool IsLooping() const { return m_looping != 0; }
    void SetLooping(bool looping) { m_looping = looping ? 1 : 0; }

    // Binds against the database entry of the name (nothing without one), then evaluates with 0.
    void Bind();
    // Advances the time by dt while playing (dt 0 evaluates a stopped component too) and poses
    // the bound objects at the resulting frame.
    void Evaluate(float dt);

    // Appends a binding for a resolvable object and a set; a rigid set poses the object's
    // Transform now, a skinned mesh set gets its matrix arrays (handed to the object's Renderer)
    // and its skinning matrices now.
    void BindNode(const ObjectHandle& object, const Animation3DSet* set);
    // Binds the bone of the set's bone index (when inside the bone bindings) and poses it.
    void BindBone(const ObjectHandle& object, const Animation3DSet* set, int32_t parentBone);
    // Drops every binding; the Renderers of skinned mesh objects that still point at this
    // component's matrix arrays are detached from them first when detachRenderers is set.
    void ClearBindings(bool detachRenderers);

    const std::vector<NodeBinding>& NodeBindings() const { return m_nodes; }
    const std::vector<BoneBinding>& BoneBindings() const { return m_bones; }

    int32_t m_instanceId = -1;
    std::vector<NodeBinding> m_nodes;
    std::vector<BoneBinding> m_bones;
    std::string m_name;
    float m_time = 0.0f;
    int32_t m_frame = 0;
    uint8_t m_playing = 0;
    uint8_t m_looping = 1;
    uint32_t m_boundSerial = 0;  // the database entry the bindings were made against; 0 none

private:
    // Duration and frame count of the entry's first take; false without an entry or when the
    // take has no positive duration or frame count.
    bool FirstTakeSpan(const AnimationInfo*& info, float& duration, int32_t& count);
    void PoseRigid(NodeBinding& binding, Transform& transform);
    void PoseBone(BoneBinding& binding, Transform& transform);
    void Skin(NodeBinding& binding);
    // The key at the frame on the set's first track (interpolated between two keys); false when
    // the frame lies outside the take or the track has no key for it.
    bool KeyAt(const Animation3DSet& set, AnimationKey& out, bool& interpolated) const;
    void BindRecursive(Transform* from, const Animation3DSet& set);
    void BindBonesRecursive(Transform* from, const Animation3DSet& set, int32_t parentBone);
};
