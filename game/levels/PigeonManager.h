#pragma once
// A queue of prefab spawns carried out in the manager's next update, newest request first. The
// player ship instantiates "PigeonManager.pf", whose root carries this manager; callers find it on
// the newest object named "PigeonManager". The first request after the manager starts raises the
// level event "First Blood".
#include <cstdint>
#include <deque>

#include "game/Gameplay.h"

struct PigeonSpawnRequest {
    int32_t prefab = -1;  // prefab registry index; -1 spawns nothing
    Vector3 position{};   // world position of the new object
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Vector3 rotation{};   // Euler angles in degrees
};

class PigeonManager : public GameComponent<PigeonManager, "PigeonManager"> {
public:
    void Start() override;
    void Update(float dt) override;

    void QueueSpawn(int32_t prefab, const Vector3& position, const Vector3& scale, const Vector3& rotation);

    size_t Queued() const { return m_queue.size(); }
    int32_t Received() const { return m_received; }

private:
    std::deque<PigeonSpawnRequest> m_queue;
    std::deque<PigeonSpawnRequest> m_serving;  // the requests this update is carrying out
    int32_t m_received = 0;
};
