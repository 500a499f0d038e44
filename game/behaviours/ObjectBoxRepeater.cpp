/*
 * Recycles a fixed set of objects around the camera instead of spawning and destroying them. Start
 * gathers the set from children and fresh copies, and Update tests each one against the moving
 * centre, axis by axis, through Wrap. Handles are held rather than pointers, so an object that has
 * gone resolves to null and is passed over.
 */
#include "game/behaviours/ObjectBoxRepeater.h"

#include "game/common/PropertyBounds.h"

void ObjectBoxRepeater::RegisterProperties()
{
    AddProperty<&ObjectBoxRepeater::m_repeatBox>("RepeatBox");
    AddProperty<&ObjectBoxRepeater::m_distOffset>("DistOffset");
    AddProperty<&ObjectBoxRepeater::m_testY, kPropBool>("TestY");
    AddProperty<&ObjectBoxRepeater::m_spawnObject, kPropPrefab>("SpawnObject");
    AddProperty<&ObjectBoxRepeater::m_numOfObjects>("NumOfObjects");
}

TW_REGISTER_COMPONENT(ObjectBoxRepeater);

namespace {

// One axis of the wrap: p moved one box length toward the centre c when it lies more than half a
// box from it; true when it moved.
bool Wrap(float& p, float c, float half, float length)
{
    // With a length of 250, an object 130 below the centre lands 120 above it. One exactly half a
    // box away stays put, as both tests are strict.
    const float d = p - c;
    if (d < -half) {
        p += length;
        return true;
    }
    if (d > half) {
        p -= length;
        return true;
    }
    return false;
}

}  // namespace

void ObjectBoxRepeater::Start()
{
    m_tracked.clear();
    if (Transform* own = GetTransform()) {
        const std::vector<int32_t> children = own->m_children;  // detaching edits the list
        for (int32_t index : children) {
            Transform* child = Transforms()->Get(index);
            if (!child)
                continue;
            m_tracked.push_back(CompHandle<Transform>(child));
            child->SetParent(nullptr);
        }
    }
    // Worked out only here, so RepeatBox has to be set before Start for the half used in the test
    // to match the length used in the step.
    m_half = m_repeatBox * 0.5f;
    // Without a prefab the component still wraps the children it took over above.
    if (m_spawnObject < 0)
        return;
    const uint32_t count = bounds::AtMost(*this, "NumOfObjects", m_numOfObjects, kMaxObjects);
    m_tracked.reserve(m_tracked.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        const float z = Random::Range(-m_half.z, m_half.z);
        const float y = Random::Range(-m_half.y, m_half.y);
        const float x = Random::Range(-m_half.x, m_half.x);
        GameObject* copy = Instantiate(m_spawnObject);
        if (!copy)
            continue;
        Transform* t = copy->GetTransform();
        t->SetPosition({x, y, z});
        m_tracked.push_back(CompHandle<Transform>(t));
    }
}

void ObjectBoxRepeater::Update(float)
{
    const CameraSystem* cameras = Cameras();
    if (!cameras)
        return;
    const CameraView& view = cameras->View();
    const Vector3 c = view.position + view.right * m_distOffset.x + view.up * m_distOffset.y +
                      view.forward * m_distOffset.z;
    for (const auto& handle : m_tracked) {
        Transform* t = handle.Get();
        if (!t)
            continue;
        // This is the local position, compared with a world-space centre; the two agree because
        // the tracked objects are roots, so none should be given a parent later.
        Vector3 p = t->GetPosition();
        bool moved = Wrap(p.x, c.x, m_half.x, m_repeatBox.x);
        // Wrap stands on the left of the || so that it runs even when an earlier axis has moved;
        // the other way round, short-circuiting would skip this axis.
        if (m_testY)
            moved = Wrap(p.y, c.y, m_half.y, m_repeatBox.y) || moved;
        moved = Wrap(p.z, c.z, m_half.z, m_repeatBox.z) || moved;
        if (moved)
            t->SetPosition(p);
    }
}
