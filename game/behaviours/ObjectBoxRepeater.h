#pragma once
// A field of objects kept in a box that travels with the current camera (rain, spray, drifting
// flotsam): at Start it takes over its object's direct children (each made a root, its local
// position kept as its world position) and makes NumOfObjects copies of SpawnObject at points
// drawn uniformly in a box of RepeatBox around the world origin. Every update the box is centred
// on the camera's position moved by DistOffset along the camera's right, up and forward axes; an
// object that lies more than half a box beyond the centre along x or z (and y, with TestY) moves
// one box length back toward it on that axis. One update moves an object by at most one box
// length per axis, so one far away comes back over several. Objects destroyed by others are
// skipped.
//
// NumOfObjects above kMaxObjects is held there with one line on stderr.
#include <cstdint>
#include <vector>

#include "game/Gameplay.h"

class ObjectBoxRepeater : public GameComponent<ObjectBoxRepeater, "ObjectBoxRepeater"> {
public:
    static constexpr uint32_t kMaxObjects = 4096;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    std::size_t TrackedCount() const { return m_tracked.size(); }

    Vector3 m_repeatBox{250.0f, 250.0f, 250.0f};
    Vector3 m_distOffset{0.0f, 0.0f, 75.0f};
    bool m_testY = true;
    int32_t m_spawnObject = -1;  // prefab index, -1 none
    uint32_t m_numOfObjects = 0;

private:
    std::vector<CompHandle<Transform>> m_tracked;
    Vector3 m_half{};
};
