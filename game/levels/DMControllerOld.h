#pragma once
// The placer's old trap hand in the tile arena: while Q is held every trap of type 0 lights up,
// while E is held every trap of type 1 (with both held, type 1 ends up lit); each other trap goes
// out. Releasing the key leaves the lights as they are. The traps are the TrapPlacement
// components on the grandchildren of the object "TrapGroup", found once at start (one stderr line
// when there is no such object); only traps within kRange of the world origin light up.
#include <cstdint>
#include <vector>

#include "game/Gameplay.h"

class TrapPlacement;

class DMControllerOld : public GameComponent<DMControllerOld, "DMControllerOld"> {
public:
    static constexpr int32_t kKeyQ = 16;
    static constexpr int32_t kKeyE = 18;
    static constexpr float kRange = 99999.0f;
    static constexpr uint32_t kMaxHand = 64;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Lights the traps of the type within range of the origin and puts out the others.
    void HighlightType(int32_t type, float range);
    const std::vector<CompHandle<TrapPlacement>>& Traps() const { return m_traps; }

    uint32_t m_maxHandSize = 9;
    uint32_t m_startHandSize = 4;
    InputBinding m_moveInput;

private:
    CompHandle<Transform> m_transform;
    std::vector<CompHandle<TrapPlacement>> m_traps;
    std::vector<CompHandle<TrapPlacement>> m_hand;
};
