#pragma once
// A place where the player ship may start: it registers its own world position and rotation with
// a level-event spawner (YelkEventSpawner::AddStartPoint), which puts the ship at the first start
// point marked HighPriority, or else at one drawn at random.
//
// The spawner: the object named TargetName in the whole scene, or, with TargetName empty, the
// nearest object with a spawner among the start point's own object and its ancestors. It
// registers in Start, or after FrameDelay updates (in its FrameDelay + 1-th update), once; a
// missing spawner is not looked for again.
//
// Start points that name a spawner share one cache of the last look-up (the name's hash and the
// object's handle), so that many of them look the object up once; a generation of the level
// (YelkEventSpawner::Generate) forgets it.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class YelkShipStartPoint : public GameComponent<YelkShipStartPoint, "YelkShipStartPoint"> {
public:
    static constexpr uint32_t kNoHash = 0xffffffffu;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    const char* GetTargetName() const { return m_targetName.c_str(); }
    void SetTargetName(const char* name);
    uint32_t TargetHash() const { return m_targetHash; }

    // The next start point naming a spawner looks it up again.
    static void ForgetCachedSpawner();

    uint32_t m_frameDelay = 0;
    bool m_highPriority = false;

private:
    void Register();

    std::string m_targetName;
    uint32_t m_targetHash = kNoHash;

    static inline uint32_t s_cachedHash = kNoHash;
    static inline ObjectHandle s_cachedSpawner;
};
