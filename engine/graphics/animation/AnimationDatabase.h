#pragma once
// The animation database: the animation data imported from animated FBX files, kept until the
// level ends. One entry per animated model file, each a tree of named animation sets (one per
// node of the file: bones and meshes) whose tracks (one per take) carry the keys sampled at the
// file's key frames. The Animation3D component finds an entry by the model's file name, binds
// its sets to game objects and evaluates keys by frame number.
//
// The engine owns the one database (Animation3DDatabase::Instance), empties it at every level
// reset and destroys it at shutdown. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// An indexed collection of items addressed by name (exact). An item's index never changes while
// it is stored; its address changes when the collection grows, so callers hold addresses only
// between additions. Removed items leave their slot empty; the slots are reused last freed first.
template <class T>
class DataSet {
public:
    DataSet() = default;
    ~DataSet() = default;
    DataSet(const DataSet&) = default;
    DataSet& operator=(const DataSet&) = default;
    DataSet(DataSet&& other) noexcept { Swap(other); }
    DataSet& operator=(DataSet&& other) noexcept
    {
        if (this != &other) {
            Clear();
            Swap(other);
        }
        return *this;
    }

    // A name already indexed: its index, and item is left as it was. Otherwise item is moved into
    // the last freed slot (or a new one at the end) under name; returns that index.
    int32_t Add(T&& item, std::string_view name)
    {
        if (const int32_t existing = IndexOf(name); existing >= 0)
            return existing;
        int32_t slot;
        if (!m_freeSlots.empty()) {
            slot = m_freeSlots.back();
            m_freeSlots.pop_back();
            m_items[static_cast<std::size_t>(slot)] = std::move(item);
            m_used[static_cast<std::size_t>(slot)] = 1;
        } else {
            slot = static_cast<int32_t>(m_items.size());
            m_items.push_back(std::move(item));
            m_used.push_back(1);
        }
        m_index.emplace(std::string(name), slot);
        return slot;
    }

    // The item of that name, or null.
    T* Find(std::string_view name)
    {
        const int32_t i = IndexOf(name);
        return i < 0 ? nullptr : &m_items[static_cast<std::size_t>(i)];
    }
    const T* Find(std::string_view name) const
    {
        const int32_t i = IndexOf(name);
        return i < 0 ? nullptr : &m_items[static_cast<std::size_t>(i)];
    }
    // The index of that name, or -1.
    int32_t IndexOf(std::string_view name) const
    {
        const auto it = m_index.find(name);
        return it == m_index.end() ? -1 : it->second;
    }

    // Unknown name: nothing. Otherwise the item is emptied in place, its index freed and the name
    // unindexed.
    void Remove(std::string_view name)
    {
        const auto it = m_index.find(name);
        if (it == m_index.end())
            return;
        const int32_t slot = it->second;
        m_items[static_cast<std::size_t>(slot)] = T();
        m_used[static_cast<std::size_t>(slot)] = 0;
        m_freeSlots.push_back(slot);
        m_index.erase(it);
    }

    // Destroys every item and empties the free slots and the index.
    void Clear()
    {
        m_items.clear();
        m_used.clear();
        m_freeSlots.clear();
        m_index.clear();
    }

    void Swap(DataSet& other) noexcept
    {
        m_items.swap(other.m_items);
        m_used.swap(other.m_used);
        m_freeSlots.swap(other.m_freeSlots);
        m_index.swap(other.m_index);
    }

    // Every slot, the empty ones included (an empty slot holds a default item).
    int32_t SlotCount() const { return static_cast<int32_t>(m_items.size()); }
    // The item at a slot, or null outside the slots or for a freed slot.
    T* At(int32_t slot)
    {
        if (slot < 0 || slot >= SlotCount() || IsFree(slot))
            return nullptr;
        return &m_items[static_cast<std::size_t>(slot)];
    }
    const T* At(int32_t slot) const { return const_cast<DataSet*>(this)->At(slot); }
    int32_t Count() const { return static_cast<int32_t>(m_index.size()); }
    const std::vector<int32_t>& FreeSlots() const { return m_freeSlots; }

    // Calls f(item) for every stored item in slot order.
    template <class F>
    void ForEach(F&& f)
    {
        for (int32_t i = 0; i < SlotCount(); ++i)
            if (!IsFree(i))
                f(m_items[static_cast<std::size_t>(i)]);
    }
    template <class F>
    void ForEach(F&& f) const
    {
        for (int32_t i = 0; i < SlotCount(); ++i)
            if (!IsFree(i))
                f(m_items[static_cast<std::size_t>(i)]);
    }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    bool IsFree(int32_t slot) const { return m_used[static_cast<std::size_t>(slot)] == 0; }

    std::vector<T> m_items;
    std::vector<uint8_t> m_used;  // per slot: 1 while an item is stored there
    std::vector<int32_t> m_freeSlots;
    std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> m_index;
};

// AnimationInfo::kind
inline constexpr int32_t kAnimationRigid = 1;
inline constexpr int32_t kAnimationSkinned = 3;

// One key sampled at a key frame. The rotation holds the quaternion components in the order the
// import writes them: x, y, z, w.
struct AnimationKey {
    int32_t frame = -1;
    float translation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float rotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float scale[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A skin cluster of a mesh: the bone it follows and the matrix from the mesh's bind space to the
// bone's bind space (inverse(bone bind) x mesh bind) in the row-vector layout: the translation in
// floats 12, 13 and 14.
struct ClusterBind {
    int32_t boneIndex = -1;
    float matrix[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                        0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

struct AnimationTake {
    int32_t frames = -1;     // the take's frame count as stored (an exclusive bound on key frames)
    float seconds = -1.0f;   // frames x secondsPerFrame once the frame rate is known
};

class Animation3DSet;

// The animation of one model file.
class AnimationInfo {
public:
    AnimationInfo() = default;

    // Back to the destroyed state: kind 0, no root, no name, rates -1, bone count -1, no takes.
    void Reset();

    void SetName(const char* name) { m_name = name ? name : ""; }
    const char* GetName() const { return m_name.c_str(); }
    const std::string& Name() const { return m_name; }

    // Frames per second; secondsPerFrame becomes 1 / rate when the rate is at least FLT_EPSILON
    // (and the seconds of the takes follow), else it stays -1.
    void SetFrameRate(int32_t framesPerSecond);
    int32_t FrameRate() const { return m_frameRate; }
    float SecondsPerFrame() const { return m_secondsPerFrame; }

    // Adds the take (frames -1, seconds -1) when it is not there yet. Takes keep the order in
    // which they were added; the first is the one a component plays.
    void AddTake(std::string_view name);
    // Sets the frames (and with a known rate the seconds) of an existing take; unknown names are
    // ignored.
    void SetTakeFrames(std::string_view name, int32_t frames);
    int32_t GetTakeFrames(std::string_view name) const;
    float GetTakeSeconds(std::string_view name) const;
    // The first take, or null when the file has none.
    const AnimationTake* FirstTake() const { return m_takes.empty() ? nullptr : &m_takes.front().second; }
    const std::string* FirstTakeName() const { return m_takes.empty() ? nullptr : &m_takes.front().first; }
    int32_t TakeCount() const { return static_cast<int32_t>(m_takes.size()); }

    int32_t kind = 0;
    Animation3DSet* root = nullptr;  // the entry's root set (owned by the entry)
    int32_t boneCount = -1;

private:
    const AnimationTake* FindTake(std::string_view name) const;

    std::string m_name;
    int32_t m_frameRate = -1;
    float m_secondsPerFrame = -1.0f;
    std::vector<std::pair<std::string, AnimationTake>> m_takes;
};

// One take of one node: its keys in ascending frame order and, for a skinned mesh, its clusters.
class Animation3DTrack {
public:
    // With an info: a new cluster array of clusterCount default binds when clusterCount > 0 (else
    // none) and a new key array of keyCount default keys. Without an info nothing changes.
    void Allocate();

    // The pair (previous, next) of key indices around frame: (-1, -1) when frame is outside
    // 0 .. take frames - 1 or no key reaches it; next is -1 when frame falls on the last key.
    std::pair<int32_t, int32_t> FindKeys(int32_t frame) const;

    void SetName(const char* name) { m_name = name ? name : ""; }
    const char* GetName() const { return m_name.c_str(); }
    const std::string& Name() const { return m_name; }

    const AnimationInfo* info = nullptr;  // not owned: gives the take's frame count
    int32_t clusterCount = -1;            // -1: no clusters
    int32_t keyCount = 0;
    std::vector<ClusterBind> clusters;
    std::vector<AnimationKey> keys;

private:
    std::string m_name;
};

// A node of the file: its tracks (one per take) and its child nodes.
class Animation3DSet {
public:
    Animation3DSet() = default;
    explicit Animation3DSet(const AnimationInfo* owner) : info(owner) {}

    void SetName(const char* name) { m_name = name ? name : ""; }
    const char* GetName() const { return m_name.c_str(); }
    const std::string& Name() const { return m_name; }

    // The child set indexed under name; a new empty one (with this set's info, no name of its
    // own yet) when missing. Valid until the next child is added.
    Animation3DSet& GetOrAddChildSet(std::string_view name);
    Animation3DSet* FindChildSet(std::string_view name) { return children.Find(name); }
    // The track indexed under name; a new empty one (no name, no info, clusterCount -1, no keys)
    // when missing. Valid until the next track is added.
    Animation3DTrack& GetOrAddTrack(std::string_view name);
    // The first stored track, or null.
    const Animation3DTrack* FirstTrack() const;
    // The child sets in slot order (index 0 first).
    const Animation3DSet* ChildAt(int32_t slot) const { return children.At(slot); }

    int32_t boneIndex = -1;
    const AnimationInfo* info = nullptr;  // not owned
    DataSet<Animation3DTrack> tracks;
    DataSet<Animation3DSet> children;

private:
    std::string m_name;
};

class Animation3DDatabase {
public:
    // A database entry: the file's info and its root set, both owned.
    struct Data {
        std::unique_ptr<AnimationInfo> info;
        std::unique_ptr<Animation3DSet> root;
        uint32_t serial = 0;  // unique per addition: tells a replaced entry from the one bound
    };

    Animation3DDatabase();
    ~Animation3DDatabase();
    Animation3DDatabase(const Animation3DDatabase&) = delete;
    Animation3DDatabase& operator=(const Animation3DDatabase&) = delete;

    // The engine's database (the last one constructed and still alive), or null.
    static Animation3DDatabase* Instance() { return s_instance; }

    // Null info: null. An entry with the info's name is destroyed and removed first; then the pair
    // is stored under the info's name. Returns the stored entry (valid until the next Add).
    Data* Add(std::unique_ptr<AnimationInfo> info, std::unique_ptr<Animation3DSet> root);
    Data* Find(std::string_view name) { return m_entries.Find(name); }
    void Remove(std::string_view name) { m_entries.Remove(name); }
    // Level reset: every entry destroyed.
    void Clear() { m_entries.Clear(); }
    int32_t Count() const { return m_entries.Count(); }

    DataSet<Data>& Entries() { return m_entries; }

private:
    DataSet<Data> m_entries;
    uint32_t m_nextSerial = 1;

    static inline Animation3DDatabase* s_instance = nullptr;
};
