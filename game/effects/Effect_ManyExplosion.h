#pragma once
// The staged death of a large object (the player ship, the boss): once Play is called, small
// explosions go off every SmallExplosionInterval seconds at random points near the surface of the
// object's collider until SmallExplosionTotalDuration, the big explosion appears at the object's
// position at BigExplosionStart, and the sequence ends at BigExplosionEnd. Each stage is told to
// the object's own Event component as a GenericEventType without payload:
//   3  the small explosions are over,
//   4  the big explosion goes off,
//   5  the sequence has ended (the component then switches itself off).
// A stage is entered at most once; a frame that passes several times at once enters only the
// latest. The sequence plays once per component: Play again after the end changes nothing.
//
// The owners of the dying object call Play and may read or write the sequence state below.
#include <cstdint>

#include "game/Gameplay.h"

class Effect_ManyExplosion : public GameComponent<Effect_ManyExplosion, "Effect_ManyExplosion"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Switches the component on and starts (or resumes) the sequence from its next update.
    void Play();

    int32_t m_smallExplosionPrefab = -1;  // prefab index, -1 none
    float m_smallExplosionTotalDuration = 0.0f;
    float m_smallExplosionInterval = 0.0f;
    float m_bigExplosionStart = 0.0f;
    int32_t m_bigExplosionPrefab = -1;
    float m_bigExplosionEnd = 0.0f;

    // Sequence state, written from outside by the object's owners.
    float m_elapsed = 0.0f;    // seconds the sequence has run
    float m_countdown = 0.0f;  // seconds to the next small explosion
    bool m_running = false;
    int32_t m_stage = 0;       // 0 small explosions, 1 small ones over, 2 big one, 3 ended

private:
    void SmallExplosion();
    void Announce(int32_t id) const;
};
