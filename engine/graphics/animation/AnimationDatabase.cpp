/*
 * Stores animation files as entries, each an info with its takes and a tree of sets whose tracks
 * hold keys and clusters. Take lengths are kept in frames and turned into seconds as soon as the
 * frame rate is known, whichever arrives first. Players look an entry up by name, walk its sets
 * and ask a track for the keys around a frame. Each added entry gets its own serial, by which a
 * player notices that the entry it was bound to has been replaced.
 */
#include "engine/graphics/animation/AnimationDatabase.h"

#include <algorithm>

#include "engine/core/Maths.h"

// ---- AnimationInfo ----

void AnimationInfo::Reset()
{
    kind = 0;
    root = nullptr;
    m_name.clear();
    // Negative values mean unknown: SetTakeFrames computes seconds only from a positive frame
    // time.
    m_frameRate = -1;
    m_secondsPerFrame = -1.0f;
    boneCount = -1;
    m_takes.clear();
}

void AnimationInfo::SetFrameRate(int32_t framesPerSecond)
{
    m_frameRate = framesPerSecond;
    if (static_cast<float>(framesPerSecond) >= kMathEpsilon) {
        m_secondsPerFrame = 1.0f / static_cast<float>(framesPerSecond);
        // Takes whose frames were set before the rate get their seconds now: 60 frames at 30 per
        // second is 2 seconds. A rate below the epsilon leaves their seconds unchanged.
        for (auto& [name, take] : m_takes)
            if (take.frames >= 0)
                take.seconds = static_cast<float>(take.frames) * m_secondsPerFrame;
    } else {
        m_secondsPerFrame = -1.0f;
    }
}

const AnimationTake* AnimationInfo::FindTake(std::string_view name) const
{
    for (const auto& [takeName, take] : m_takes)
        if (takeName == name)
            return &take;
    return nullptr;
}

void AnimationInfo::AddTake(std::string_view name)
{
    // Adding an existing name keeps that take and its length.
    if (!FindTake(name))
        m_takes.emplace_back(std::string(name), AnimationTake{});
}

void AnimationInfo::SetTakeFrames(std::string_view name, int32_t frames)
{
    AnimationTake* take = const_cast<AnimationTake*>(FindTake(name));
    if (!take)
        return;
    take->frames = frames;
    // Without a frame rate only the count is stored, and SetFrameRate fills in the seconds later.
    if (m_secondsPerFrame > 0.0f)
        take->seconds = static_cast<float>(frames) * m_secondsPerFrame;
}

int32_t AnimationInfo::GetTakeFrames(std::string_view name) const
{
    const AnimationTake* take = FindTake(name);
    return take ? take->frames : -1;
}

float AnimationInfo::GetTakeSeconds(std::string_view name) const
{
    const AnimationTake* take = FindTake(name);
    return take ? take->seconds : -1.0f;
}

// ---- Animation3DTrack ----

void Animation3DTrack::Allocate()
{
    if (!info)
        return;
    // Both counts must be set before the call; anything the vectors held is replaced by default
    // elements, and a negative count gives an empty vector.
    clusters.assign(clusterCount > 0 ? static_cast<std::size_t>(clusterCount) : 0u, ClusterBind{});
    keys.assign(keyCount > 0 ? static_cast<std::size_t>(keyCount) : 0u, AnimationKey{});
}

std::pair<int32_t, int32_t> Animation3DTrack::FindKeys(int32_t frame) const
{
    // The track's own name selects the take. An unknown take or a missing info gives -1, so no
    // frame passes the next check.
    const int32_t limit = info ? info->GetTakeFrames(m_name) : -1;
    if (frame < 0 || frame >= limit)
        return {-1, -1};
    const int32_t n = std::min(keyCount, static_cast<int32_t>(keys.size()));
    // Keys must be sorted by frame, since the scan stops at the first later one. With keys at 0,
    // 10 and 20 in a 30 frame take, frame 5 gives {0, 1}, 10 gives {1, 2}, 20 gives {2, -1} and 25
    // gives {-1, -1}. A frame before the first key gives {-1, 0}.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t keyFrame = keys[static_cast<std::size_t>(i)].frame;
        if (keyFrame > frame)
            return {i - 1, i};
        if (keyFrame == frame)
            return {i, i + 1 < n ? i + 1 : -1};
    }
    return {-1, -1};
}

// ---- Animation3DSet ----

Animation3DSet& Animation3DSet::GetOrAddChildSet(std::string_view name)
{
    if (Animation3DSet* existing = children.Find(name))
        return *existing;
    // The child shares its parent's info pointer.
    const int32_t slot = children.Add(Animation3DSet(info), name);
    return *children.At(slot);
}

Animation3DTrack& Animation3DSet::GetOrAddTrack(std::string_view name)
{
    if (Animation3DTrack* existing = tracks.Find(name))
        return *existing;
    // The set's info is not passed on here; while a track's info is null, Allocate does nothing
    // and FindKeys finds no key.
    const int32_t slot = tracks.Add(Animation3DTrack(), name);
    return *tracks.At(slot);
}

const Animation3DTrack* Animation3DSet::FirstTrack() const
{
    for (int32_t i = 0; i < tracks.SlotCount(); ++i)
        if (const Animation3DTrack* t = tracks.At(i))
            return t;
    return nullptr;
}

// ---- Animation3DDatabase ----

Animation3DDatabase::Animation3DDatabase()
{
    s_instance = this;
}

Animation3DDatabase::~Animation3DDatabase()
{
    // A newer database may have taken over the instance pointer, which must then survive.
    if (s_instance == this)
        s_instance = nullptr;
}

Animation3DDatabase::Data* Animation3DDatabase::Add(std::unique_ptr<AnimationInfo> info,
                                                   std::unique_ptr<Animation3DSet> root)
{
    if (!info)
        return nullptr;
    // Copied now because info is moved into the entry below.
    const std::string name = info->Name();
    if (!name.empty())
        m_entries.Remove(name);
    Data data;
    data.info = std::move(info);
    data.root = std::move(root);
    data.serial = m_nextSerial++;
    // Skips 0 when the counter wraps, because a bound serial of 0 stands for no binding.
    if (m_nextSerial == 0)
        m_nextSerial = 1;
    const int32_t slot = m_entries.Add(std::move(data), name);
    return m_entries.At(slot);
}
