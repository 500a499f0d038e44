#pragma once
// One player's station badge on the ship HUD, on an object that carries the badge's GUI image.
// Its children "Capt", "Cannon", "Shield" and "Camera" are the four station icons (station index
// 0 to 3); "Overlay" and "Glow" frame the show and "PressGlow" lights while the player holds the
// pad's A button. SelectStation plays the show: the icons fade in at their home positions (the
// chosen one brighter, enlarged and under the glow), then all of them slide into the badge's
// centre while the others fade out and the chosen one shrinks back, leaving only it. The level
// event OnPlay (a cinematic starting) hides the icons and frames, OnIdle shows them again; the
// show runs on regardless.
//
// The child "Number" (a GUITextComp) reads "P" and the player's number (PlayerID + 1) in the
// colour of the player's marker on the deck (ShipCore::MarkerColour), over the child
// "NumberPlate" (a GUIImageComp), which takes a pale tint behind a dark colour and a dark tint
// behind a light one, so that every player's number stands out. SetOccupied(false) (the player's
// crew slot is empty) hides the station icons and frames and dims the number, so that an empty
// slot reads as empty at a glance; the badge itself is dimmed by ShipUI.
#include <string>

#include "game/Gameplay.h"

class ShipUI_SwitchComp : public GameComponent<ShipUI_SwitchComp, "ShipUI_SwitchComp"> {
public:
    static constexpr int kStations = 4;
    enum State { kAppearing = 0, kGathering = 1, kAtRest = 2 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnLevelEvent(const EventType& event);

    // Restarts the show for the station (0 to 3), also in the middle of one; other indices are
    // ignored.
    void SelectStation(int station);

    // Whether the player is aboard (see above); occupied from the start.
    void SetOccupied(bool occupied);
    bool Occupied() const { return m_occupied; }

    int ChosenStation() const { return m_chosen; }
    int ShowState() const { return m_state; }
    bool Visible() const { return m_visible; }

    float m_fadeSpeed = 2.0f;
    float m_moveSpeed = 1.0f;
    float m_scaleCoeff = 1.2f;
    std::string m_onIdle{"CineMgrIdle"};
    std::string m_onPlay{"CineMgrPlay"};
    int32_t m_playerId = 0;

private:
    void SetAlpha(const CompHandle<GUIImageComp>& image, float alpha) const;
    void SetImagesActive(bool on) const;
    void ColourNumber() const;

    CompHandle<GUIImageComp> m_icons[kStations];
    CompHandle<GUIImageComp> m_overlay;
    CompHandle<GUIImageComp> m_glow;
    CompHandle<GUIImageComp> m_pressGlow;
    CompHandle<GUITextComp> m_number;
    CompHandle<GUIImageComp> m_numberPlate;
    Vector2 m_centre{};
    Vector2 m_home[kStations]{};
    Vector2 m_offset[kStations]{};
    Vector2 m_baseSize{};
    Vector2 m_sizeVelocity{};
    int m_chosen = 0;
    int m_state = kAtRest;
    float m_fade = 0.0f;
    float m_time = 0.0f;
    float m_totalTime = 1.0f;
    bool m_visible = true;
    bool m_occupied = true;
    bool m_listening = false;
    InputBinding m_pressButton{"X_BTN_A"};
};
