#pragma once
// Moves the start, mid and end colours of its object's ParticleSystem between the values they
// had at Start and NewStartColor, NewMidColor and NewEndColor, over InterpolationTime, when told
// to. The arena's spawn point calls Play(1) when a spawn sequence begins and Play(2) when it has
// spawned its last object:
//
//     if (SpawnEffect* rift = object->GetComponent<SpawnEffect>())
//         rift->Play(SpawnEffect::kToNewColours);
//
// Start must have run first, so that the saved colours are the authored ones. The last write of a
// change lands exactly on its target colours.
#include <cstdint>

#include "game/Gameplay.h"

class SpawnEffect : public GameComponent<SpawnEffect, "SpawnEffect"> {
public:
    enum Mode : int32_t { kIdle = 0, kToNewColours = 1, kToSavedColours = 2 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Timer := 0 and mode := mode; a change under way restarts in the given mode.
    void Play(int32_t mode);
    int32_t GetMode() const { return m_mode; }

    Color m_newStartColor{};
    Color m_newMidColor{};
    Color m_newEndColor{};
    float m_interpolationTime = 1.0f;  // one change, seconds

private:
    CompHandle<ParticleSystem> m_particles;
    float m_timer = 0.0f;
    int32_t m_mode = kIdle;
    Color m_savedStartColor{};
    Color m_savedMidColor{};
    Color m_savedEndColor{};
};
