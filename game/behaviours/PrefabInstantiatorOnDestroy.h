#pragma once
// Leaves NumOfSpawn copies of Prefab behind when its object is destroyed in play: each is queued on
// the PigeonManager of the object named "PigeonManager" (which places them in its next update, so
// after this object is gone) at the world position the object had in its last update (or at start,
// when it never updated), turned about the vertical by an angle drawn in +-RandomAngleRange / 2
// degrees and scaled on every axis by 1 + s, s drawn in +-RandomScaleFactor / 2 (angle first, then
// scale, for each copy). Nothing is left at level unload. Without a "PigeonManager" nothing is
// queued and one line goes to stderr.
//
// NumOfSpawn above kMaxSpawns is held there, with one line on stderr at start.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/levels/PigeonManager.h"

class PrefabInstantiatorOnDestroy : public GameComponent<PrefabInstantiatorOnDestroy, "PrefabInstantiatorOnDestroy"> {
public:
    static constexpr uint32_t kMaxSpawns = 64;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    const Vector3& LastWorldPosition() const { return m_lastWorldPosition; }

    uint32_t m_numOfSpawn = 0;
    int32_t m_prefab = -1;  // prefab index, -1 none
    float m_randomAngleRange = 0.0f;
    float m_randomScaleFactor = 1.0f;

private:
    void TakeWorldPosition();

    CompHandle<Transform> m_transform;
    Vector3 m_lastWorldPosition{};
    ComponentRef<PigeonManager> m_pigeons{"PigeonManager"};
};
