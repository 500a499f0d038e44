/*
 * Plays the first take of a named animation database entry on the game objects below a component's
 * owner. Bind matches the entry's tree of sets to Transforms by name and fills m_bones and
 * m_nodes. Evaluate then turns time into m_frame, KeyAt turns that frame into a key, and
 * PoseRigid, PoseBone and Skin write the key to Transforms and matrix arrays. Bones have to be
 * posed before meshes are skinned, because Skin reads the matrices PoseBone stored. The bindings
 * hold raw pointers into the database entry, so m_boundSerial records which entry they belong to
 * and a changed serial leads to a new Bind.
 */
#include "engine/graphics/animation/Animation3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/animation/Animation3DSystem.h"
#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/graphics/animation/AnimationMaths.h"
#include "engine/graphics/render/Renderer.h"

TW_REGISTER_COMPONENT(Animation3D);

namespace {

constexpr const char* kBonesChild = "FBX_Bones";
constexpr const char* kMeshesChild = "FBX_Meshes";

// Bone bindings a file may ask for; more is not a file this engine reads.
constexpr int32_t kMaxBones = 65536;

// The whole frame a time falls in: time / duration x count, cut down. A time within a thousandth
// of a frame below a frame's start counts as that frame, so a frame set through its time reads
// back unchanged. At most count - 1; -1 for a time before the take.
int32_t FrameOf(float time, float duration, int32_t count)
{
    // If rounding makes frame 7 come back as 6.9999998, adding 1e-3 lifts it to 7.0009998 and the
    // floor gives 7 instead of 6.
    const double f = std::floor(static_cast<double>(time) / duration * count + 1e-3);
    // Written as a negated comparison so that a NaN also ends up as -1.
    if (!(f >= 0.0))
        return -1;
    // A time equal to the duration gives f == count and is cut to the last frame. Comparing before
    // the cast also keeps a huge double from being converted to int32_t.
    return f >= count ? count - 1 : static_cast<int32_t>(f);
}

// Keys store a rotation as x, y, z, w while Quaternion takes w first. The result has unit length;
// a zero, NaN or infinite rotation becomes the identity.
Quaternion KeyRotation(const AnimationKey& k)
{
    Quaternion q{k.rotation[3], k.rotation[0], k.rotation[1], k.rotation[2]};
    const float len = q.Length();
    if (!(len > kMathEpsilon) || !std::isfinite(len))
        return Quaternion::Identity();
    return Quaternion{q.w / len, q.x / len, q.y / len, q.z / len};
}

Vector3 KeyTranslation(const AnimationKey& k)
{
    return {k.translation[0], k.translation[1], k.translation[2]};
}

Vector3 KeyScale(const AnimationKey& k)
{
    return {k.scale[0], k.scale[1], k.scale[2]};
}

GameObject* ObjectOf(const Transform* t)
{
    SceneMgr* scene = GetSceneMgr();
    return (t && scene) ? scene->ObjectAtIndex(t->m_owner) : nullptr;
}

Transform* FindBelow(Transform* from, const std::string& name)
{
    TransformSystem* transforms = TransformSystem::Instance();
    return (transforms && from) ? transforms->FindByName(from, name.c_str()) : nullptr;
}

// The n-th stored child set (slot order), or null.
const Animation3DSet* NthChild(const Animation3DSet& set, int n)
{
    // Empty slots are not counted: with slots A, empty, B, asking for n = 1 returns B.
    for (int32_t i = 0; i < set.children.SlotCount(); ++i)
        if (const Animation3DSet* c = set.children.At(i))
            if (n-- == 0)
                return c;
    return nullptr;
}

Renderer* RendererOf(GameObject& object)
{
    Renderer* r = object.GetRenderer<Renderer>();
    return (r && r->m_inUse) ? r : nullptr;
}

}  // namespace

void Animation3D::RegisterProperties()
{
    // Looping and Playing are plain bytes, while the instance id, time and frame go through their
    // setters, so writing those can also join an instance or pose bound objects.
    AddProperty<&Animation3D::GetName, &Animation3D::IgnoreName>("AnimationName");
    AddProperty<&Animation3D::GetInstanceId, &Animation3D::SetInstanceId>("InstanceId");
    AddProperty<&Animation3D::m_looping, kPropBool>("Looping");
    AddProperty<&Animation3D::m_playing, kPropBool>("Playing");
    AddProperty<&Animation3D::GetAnimationTime, &Animation3D::SetAnimationTime>("AnimationTime");
    AddProperty<&Animation3D::GetAnimationFrame, &Animation3D::SetAnimationFrame>("AnimationFrame");
    AddProperty<&Animation3D::GetName, &Animation3D::SetName>("Name");
}

Component* Animation3D::Create(int32_t owner)
{
    Animation3DSystem* sys = Animation3DSystem::Instance();
    if (!sys)
        return nullptr;
    Animation3D* a = sys->AddComponent(owner);
    sys->QueuePending(a->m_index);
    return a;
}

bool Animation3D::FirstTakeSpan(const AnimationInfo*& info, float& duration, int32_t& count)
{
    Animation3DDatabase* db = Animation3DDatabase::Instance();
    Animation3DDatabase::Data* entry = db ? db->Find(m_name) : nullptr;
    if (!entry || !entry->info)
        return false;
    info = entry->info.get();
    const AnimationTake* take = info->FirstTake();
    duration = take ? take->seconds : -1.0f;
    count = take ? take->frames : -1;
    // Callers divide by both values, so zero, negative, NaN and infinite spans are refused here.
    return duration > 0.0f && std::isfinite(duration) && count > 0;
}

void Animation3D::SetAnimationTime(float seconds)
{
    const AnimationInfo* info = nullptr;
    float duration = 0.0f;
    int32_t count = 0;
    // A value stored raw here is picked up by a later Evaluate once the entry is known; one that
    // is not finite is reset to 0 there.
    if (!FirstTakeSpan(info, duration, count) || !std::isfinite(seconds)) {
        m_time = seconds;
        return;
    }
    // Floor wraps negative times too: with a duration of 2, -0.5 becomes 1.5 and 5 becomes 1.
    float t = seconds - duration * std::floor(seconds / duration);
    // Rounding can land exactly on the duration, for instance for a tiny negative time, and that
    // counts as the start of the take.
    if (!(t >= 0.0f) || t >= duration)
        t = 0.0f;
    m_time = t;
    m_frame = FrameOf(t, duration, count);
    // A dt of 0 gets past the playing check, so a stopped component is posed as well.
    Evaluate(0.0f);
}

void Animation3D::SetAnimationFrame(int32_t frame)
{
    const AnimationInfo* info = nullptr;
    float duration = 0.0f;
    int32_t count = 0;
    if (!FirstTakeSpan(info, duration, count)) {
        m_frame = frame;
        return;
    }
    // The remainder keeps the sign of the dividend: with 30 frames, -1 stays -1 and is lifted to
    // 29, while 31 becomes 1.
    int32_t f = frame % count;
    if (f < 0)
        f += count;
    m_frame = f;
    // The start time of the frame: frame 15 of 60 in a 2 second take is 0.5. Evaluate derives the
    // frame from this time again, and the tolerance in FrameOf makes it come out the same.
    m_time = static_cast<float>(f) / static_cast<float>(count) * duration;
    Evaluate(0.0f);
}

void Animation3D::SetInstanceId(int32_t id)
{
    Animation3DSystem* sys = Animation3DSystem::Instance();
    // The old instance is left before the new id is checked, so a rejected id still ends the old
    // membership.
    if (m_instanceId != -1 && sys)
        sys->LeaveInstance(m_instanceId, m_owner);
    if (id < -1 || id >= kAnimationMaxInstances) {
        std::fprintf(stderr, "Animation3D \"%s\": instance id %d is outside 0 to %d; it shares no instance\n",
                     m_name.c_str(), id, kAnimationMaxInstances - 1);
        id = -1;
    }
    // The id is kept even without a system; only the joining is skipped then.
    m_instanceId = id;
    if (id == -1 || !sys)
        return;
    if (AnimationInstance* inst = sys->TakeInstance(id))
        if (std::find(inst->objects.begin(), inst->objects.end(), m_owner) == inst->objects.end())
            inst->objects.push_back(m_owner);
}

void Animation3D::Bind()
{
    Animation3DDatabase* db = Animation3DDatabase::Instance();
    Animation3DDatabase::Data* entry = db ? db->Find(m_name) : nullptr;
    if (!entry || !entry->info || !entry->root)
        return;
    // Must come before the serial is set, since it resets m_boundSerial to 0.
    ClearBindings(true);
    // Evaluate at the end of this method compares this serial with the entry's; setting it first
    // keeps the two from calling each other without end.
    m_boundSerial = entry->serial;
    const AnimationInfo& info = *entry->info;
    SceneMgr* scene = GetSceneMgr();
    GameObject* owner = scene ? scene->ObjectAtIndex(m_owner) : nullptr;
    Transform* ownerTransform = (owner && owner->IsAlive()) ? owner->GetTransform() : nullptr;
    if (info.kind == kAnimationSkinned || info.kind == 4) {
        m_name = info.Name();
        // Sized before any bone is bound, because BindBone only accepts indices inside this
        // vector. An unset count of -1 gives an empty one.
        m_bones.assign(static_cast<std::size_t>(std::clamp(info.boneCount, 0, kMaxBones)), BoneBinding{});
        // Child set 0 holds the bones and child set 1 the meshes. Bones go first because BindNode
        // skins a mesh at once from the bone matrices.
        if (Transform* bones = FindBelow(ownerTransform, kBonesChild))
            if (const Animation3DSet* boneSet = NthChild(*entry->root, 0))
                BindBonesRecursive(bones, *boneSet, -1);
        if (Transform* meshes = FindBelow(ownerTransform, kMeshesChild))
            if (const Animation3DSet* meshSet = NthChild(*entry->root, 1))
                BindRecursive(meshes, *meshSet);
    } else if (info.kind == kAnimationRigid || info.kind == 2) {
        if (ownerTransform)
            BindRecursive(ownerTransform, *entry->root);
    }
    // Binding posed objects at whatever m_frame held; this derives the frame from m_time and poses
    // them again.
    Evaluate(0.0f);
}

// Each name is searched below the object matched for the parent set, so a child without a matching
// object drops its whole subtree.
void Animation3D::BindRecursive(Transform* from, const Animation3DSet& set)
{
    for (int32_t i = 0; i < set.children.SlotCount(); ++i) {
        const Animation3DSet* child = set.children.At(i);
        if (!child)
            continue;
        Transform* t = FindBelow(from, child->Name());
        if (!t)
            continue;
        BindNode(ObjectHandle(ObjectOf(t)), child);
        BindRecursive(t, *child);
    }
}

// parentBone carries the nearest bound bone down through nodes that are not bones. With bone 3
// above a plain node above bone 5, bone 5 gets parent 3.
void Animation3D::BindBonesRecursive(Transform* from, const Animation3DSet& set, int32_t parentBone)
{
    for (int32_t i = 0; i < set.children.SlotCount(); ++i) {
        const Animation3DSet* child = set.children.At(i);
        if (!child)
            continue;
        Transform* t = FindBelow(from, child->Name());
        if (!t)
            continue;
        int32_t below = parentBone;
        if (child->boneIndex >= 0) {
            BindBone(ObjectHandle(ObjectOf(t)), child, parentBone);
            // BindBone may refuse the bone, so the slot is checked before the bone becomes the
            // parent of those below; otherwise they keep the parent from above.
            if (child->boneIndex < static_cast<int32_t>(m_bones.size()) &&
                m_bones[static_cast<std::size_t>(child->boneIndex)].set == child)
                below = child->boneIndex;
        }
        BindBonesRecursive(t, *child, below);
    }
}

void Animation3D::BindNode(const ObjectHandle& object, const Animation3DSet* set)
{
    GameObject* obj = object.Resolve();
    if (!obj || !set)
        return;
    m_nodes.emplace_back();
    NodeBinding& b = m_nodes.back();
    b.object = object;
    b.set = set;
    const int32_t kind = set->info ? set->info->kind : 0;
    if (kind == kAnimationRigid) {
        if (Transform* t = obj->GetTransform())
            PoseRigid(b, *t);
    } else if (kind == kAnimationSkinned) {
        // The arrays live on the heap, so the pointers given to the Renderer stay valid when
        // m_nodes grows and moves its bindings.
        b.normalMatrices = std::make_unique<Matrix4x4[]>(kAnimationBoneMatrices);
        b.skinMatrices = std::make_unique<Matrix4x4[]>(kAnimationBoneMatrices);
        if (Renderer* r = RendererOf(*obj)) {
            r->m_material.boneCount = kAnimationBoneMatrices;
            r->m_material.boneMatrices = b.normalMatrices.get();
            r->m_material.secondBoneMatrices = b.skinMatrices.get();
        }
        Skin(b);
    }
}

void Animation3D::BindBone(const ObjectHandle& object, const Animation3DSet* set, int32_t parentBone)
{
    GameObject* obj = object.Resolve();
    if (!obj || !set || set->boneIndex < 0 || set->boneIndex >= static_cast<int32_t>(m_bones.size()))
        return;
    BoneBinding& b = m_bones[static_cast<std::size_t>(set->boneIndex)];
    b.object = object;
    b.set = set;
    // Evaluate poses bones in ascending index order and PoseBone reads the parent's matrix, so
    // only a parent with a lower index is already at the current frame. Bone 5 keeps parent 3;
    // bone 2 with parent 7 gets -1.
    b.parentBone = (parentBone >= 0 && parentBone < set->boneIndex) ? parentBone : -1;
    if (set->info && set->info->kind == kAnimationSkinned)
        if (Transform* t = obj->GetTransform())
            PoseBone(b, *t);
}

void Animation3D::ClearBindings(bool detachRenderers)
{
    if (detachRenderers) {
        for (NodeBinding& b : m_nodes) {
            if (!b.skinMatrices)
                continue;
            GameObject* obj = b.object.Resolve();
            Renderer* r = obj ? RendererOf(*obj) : nullptr;
            // The Renderer may have been given other arrays since, and those must stay attached.
            if (r && r->m_material.secondBoneMatrices == b.skinMatrices.get()) {
                r->m_material.boneCount = 0;
                r->m_material.boneMatrices = nullptr;
                r->m_material.secondBoneMatrices = nullptr;
            }
        }
    }
    // This frees the matrix arrays, which is why the Renderers are detached above.
    m_nodes.clear();
    m_bones.clear();
    m_boundSerial = 0;
}

bool Animation3D::KeyAt(const Animation3DSet& set, AnimationKey& out, bool& interpolated) const
{
    const Animation3DTrack* track = set.FirstTrack();
    if (!track)
        return false;
    const auto [prev, next] = track->FindKeys(m_frame);
    const int32_t n = static_cast<int32_t>(track->keys.size());
    // No key before the frame means no pose: callers return and leave the object as it was.
    if (prev < 0 || prev >= n)
        return false;
    const AnimationKey& a = track->keys[static_cast<std::size_t>(prev)];
    // The frame sits exactly on the last key, so that key is copied as it is.
    if (next < 0 || next >= n) {
        out = a;
        interpolated = false;
        return true;
    }
    const AnimationKey& b = track->keys[static_cast<std::size_t>(next)];
    const int32_t span = b.frame - a.frame;
    // Frame 15 between keys at 10 and 20 gives 0.5, and a frame exactly on the earlier key gives
    // 0. Two keys on the same frame would divide by zero, so the earlier one is used.
    const float u = span > 0 ? static_cast<float>(m_frame - a.frame) / static_cast<float>(span) : 0.0f;
    out.frame = m_frame;
    for (int i = 0; i < 4; ++i) {
        out.translation[i] = a.translation[i] + (b.translation[i] - a.translation[i]) * u;
        out.scale[i] = a.scale[i] + (b.scale[i] - a.scale[i]) * u;
    }
    const Quaternion q = Quaternion::Slerp(KeyRotation(a), KeyRotation(b), u);
    out.rotation[0] = q.x;
    out.rotation[1] = q.y;
    out.rotation[2] = q.z;
    out.rotation[3] = q.w;
    interpolated = true;
    return true;
}

// The key goes to the Transform unconverted, unlike a bone key, which PoseBone first makes
// relative to its parent.
void Animation3D::PoseRigid(NodeBinding& binding, Transform& transform)
{
    AnimationKey key;
    bool interpolated = false;
    if (!binding.set || !KeyAt(*binding.set, key, interpolated))
        return;
    transform.SetPosition(KeyTranslation(key));
    transform.SetRotation(KeyRotation(key));
    transform.SetScale(KeyScale(key));
}

// Bone keys are in the model's space. The matrix keeps that pose for Skin and for child bones,
// while the Transform receives the pose relative to the parent bone.
void Animation3D::PoseBone(BoneBinding& binding, Transform& transform)
{
    AnimationKey key;
    bool interpolated = false;
    if (!binding.set || !KeyAt(*binding.set, key, interpolated))
        return;
    const Vector3 t = KeyTranslation(key);
    const Quaternion q = KeyRotation(key);
    const Vector3 s = KeyScale(key);
    const Matrix4x4 global = AnimComposeTransform(t, q, s);
    binding.matrix = global.Transposed();

    // The bone's Transform is posed relative to the bone above it, whose object is its parent in
    // the model's tree.
    Vector3 localT = t, localS = s;
    Quaternion localQ = q;
    if (binding.parentBone >= 0 && binding.parentBone < static_cast<int32_t>(m_bones.size())) {
        const BoneBinding& parent = m_bones[static_cast<std::size_t>(binding.parentBone)];
        Matrix4x4 parentInverse;
        // The stored matrix is transposed back before inverting, to match the layout of global.
        // With the parent at x = 10 and the bone at x = 13, unrotated and unscaled, the local x is
        // 3. If the parent is unbound or cannot be inverted, the model-space values are used.
        if (parent.set && InvertMatrix4x4(parent.matrix.Transposed(), parentInverse))
            AnimDecomposeTransform(parentInverse * global, localT, localQ, localS);
    }
    transform.SetPosition(localT);
    transform.SetRotation(localQ);
    transform.SetScale(localS);
}

void Animation3D::Skin(NodeBinding& binding)
{
    if (!binding.skinMatrices || !binding.normalMatrices || !binding.set)
        return;
    AnimationKey key;
    bool interpolated = false;
    if (!KeyAt(*binding.set, key, interpolated))
        return;
    // Not null here, because KeyAt succeeds only when the set has a first track.
    const Animation3DTrack* track = binding.set->FirstTrack();
    // The mesh's transform at the frame, in the row-vector layout like the bones' matrices.
    const Matrix4x4 mesh = AnimComposeTransform(KeyTranslation(key), KeyRotation(key), KeyScale(key)).Transposed();
    // The matrices of the previous evaluation stay in place for a NaN transform.
    if (std::isnan(mesh.m[0]))
        return;
    Matrix4x4 meshInverse;
    InvertMatrix4x4(mesh, meshInverse);
    // The smallest of the three keeps the index inside both the cluster list and the matrix
    // arrays; of 300 clusters the first 256 are used.
    const int32_t clusters =
        std::min({track->clusterCount, static_cast<int32_t>(track->clusters.size()), kAnimationBoneMatrices});
    for (int32_t i = 0; i < clusters; ++i) {
        const ClusterBind& bind = track->clusters[static_cast<std::size_t>(i)];
        Matrix4x4& skin = binding.skinMatrices[i];
        Matrix4x4& normal = binding.normalMatrices[i];
        if (bind.boneIndex < 0 || bind.boneIndex >= static_cast<int32_t>(m_bones.size())) {
            // A cluster whose bone the file does not name follows nothing.
            skin.SetIdentity();
            normal.SetIdentity();
            continue;
        }
        Matrix4x4 cluster;
        for (int k = 0; k < 16; ++k)
            cluster.m[k] = bind.matrix[k];
        Matrix4x4 boneToMesh;
        // In the row-vector layout the factors apply left to right: cluster matrix, then the
        // bone's pose, then out of the mesh's own space.
        MultiplyMatrix4x4(m_bones[static_cast<std::size_t>(bind.boneIndex)].matrix, meshInverse, boneToMesh);
        MultiplyMatrix4x4(cluster, boneToMesh, skin);
        Matrix4x4 inverse;
        InvertMatrix4x4(skin, inverse);  // a singular matrix leaves its adjugate
        // Normals need the inverse transpose to stay perpendicular to the surface under uneven
        // scale.
        TransposeMatrix4x4(inverse, normal);
    }
}

void Animation3D::Evaluate(float dt)
{
    if (!m_playing && dt != 0.0f)
        return;
    Animation3DDatabase* db = Animation3DDatabase::Instance();
    Animation3DDatabase::Data* entry = db ? db->Find(m_name) : nullptr;
    if (!entry || !entry->info)
        return;
    // A serial of 0 means not bound yet, which is left to BindPending. On a rebind the dt of this
    // call is dropped, since Bind evaluates with 0.
    if (m_boundSerial != 0 && m_boundSerial != entry->serial) {
        // The entry was replaced (its model read again): the old sets are gone.
        Bind();
        return;
    }
    const AnimationTake* take = entry->info->FirstTake();
    const float duration = take ? take->seconds : -1.0f;
    const int32_t count = take ? take->frames : -1;
    if (!(duration > 0.0f) || !std::isfinite(duration) || count <= 0)
        return;  // a take without length has no frame to show

    m_time += dt;
    if (!std::isfinite(m_time))
        m_time = 0.0f;
    if (m_looping) {
        // With a duration of 2, a time of 4.5 wraps to 0.5. The second check catches a result that
        // rounding left at the duration.
        if (m_time >= duration)
            m_time -= duration * std::floor(m_time / duration);
        if (m_time >= duration)
            m_time = 0.0f;
        m_frame = FrameOf(m_time, duration, count);
    } else if (m_time >= duration) {
        // The take holds its last frame: that frame is still posed below, and later calls with a
        // nonzero dt return at the top.
        m_time = duration;
        m_playing = 0;
        m_frame = count - 1;
    } else {
        m_frame = FrameOf(m_time, duration, count);
    }

    const int32_t kind = entry->info->kind;
    if (kind == kAnimationRigid) {
        for (NodeBinding& b : m_nodes)
            if (GameObject* obj = b.object.Resolve())
                if (Transform* t = obj->GetTransform())
                    PoseRigid(b, *t);
    } else if (kind == kAnimationSkinned) {
        // Index order puts each parent bone ahead of its children, as PoseBone needs.
        for (BoneBinding& b : m_bones)
            if (GameObject* obj = b.object.Resolve())
                if (Transform* t = obj->GetTransform())
                    PoseBone(b, *t);
        // Runs after the bone loop so that the skinning matrices use this frame's bones.
        for (NodeBinding& b : m_nodes)
            if (b.object.Resolve())
                Skin(b);
    }
}
