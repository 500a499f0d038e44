#pragma once
// A notice image (the GUIImageComp of this object) that pulses while the pad of a playing player
// is not connected: the players are the first "NoOfPlayersPlaying" pads (written by the main menu
// when a game starts; without it no pad is watched). A pad counts once it has been seen connected
// in this level: the count is at least 1 even when nobody has a pad, and the keyboard player must
// not be told that a pad they never had is unplugged. Its alpha swings between MinAlpha and 1 with
// an angular frequency of PulseFreq radians a second; the pulse time runs only while it shows.
#include "game/Gameplay.h"

class PlayerDCNotification : public GameComponent<PlayerDCNotification, "PlayerDCNotification"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_pulseFreq = 2.0f;
    float m_minAlpha = 0.5f;

private:
    CompHandle<GUIImageComp> m_image;
    int32_t m_players = 0;
    float m_pulseTime = 0.0f;
    uint32_t m_seenPads = 0;  // bit per pad seen connected since Start
};
