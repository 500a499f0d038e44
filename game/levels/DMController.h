#pragma once
// The placer's cursor in the tile arena, on the object "DM" beside its TileLayout. The placer
// (player 0's bindings, which the level manager gives it) glides the cursor over the grid with
// MoveInput at ControllerSpeed, turned 45 degrees to the grid (pushing right moves it along +x
// and +z alike). The tile under the cursor shows its hover box. SelectInput over a tile picks it
// up: its selected box shows, and a tinted copy of its visible part (RotColor, blended) floats at
// RotPosNormScreen on the screen, below the camera rig "GameCamera", keeping the size the tile
// has on screen. RotateInput turns the held tile (and the copy) by RotateAngle degrees;
// SelectInput over another tile swaps the two tiles, the held one taking its turn; SelectInput
// over the held tile itself only turns it; CancelInput drops it.
//
// Tiles register themselves (Swappable). The transforms that ride the tiles (the players, which
// the level manager lists, and the enemies the spawn points make) are moved onto the tile they
// stand on once they leave the middle of their own (more than 0.52 of a cell from its centre),
// keeping their place in the world, so a swap carries them along. Every 5 seconds the ones that
// are gone leave the list.
#include <cstdint>
#include <vector>

#include "game/Gameplay.h"

class Swappable;
class TileLayout;

class DMController : public GameComponent<DMController, "DMController"> {
public:
    static constexpr float kRideMargin = 0.52f;  // of a cell, from the centre of the rider's tile
    static constexpr float kPurgeSeconds = 5.0f;
    enum Mode : int32_t { kNothingHeld = 0, kTileHeld = 1 };

    static void RegisterProperties();
    void Start() override;
    void EarlyUpdate(float dt) override;
    void Update(float dt) override;

    void AddTile(const Swappable* tile);
    void AddPlayer(const CompHandle<Transform>& player) { m_players.push_back(player); }
    const std::vector<CompHandle<Transform>>& Players() const { return m_players; }
    const std::vector<CompHandle<Swappable>>& Tiles() const { return m_tiles; }
    Swappable* HeldTile() const;
    Swappable* HoveredTile() const;
    // The floating copy of the held tile; null when there is none.
    Transform* Preview() const { return m_preview.Get(); }
    int32_t Mode() const { return m_mode; }

    float m_controllerSpeed = 16.0f;
    InputBinding m_moveInput;
    InputBinding m_selectInput;
    InputBinding m_rotateInput;
    InputBinding m_cancelInput;
    float m_rotateAngle = 90.0f;
    Vector2 m_rotPosNormScreen{0.5f, 0.9f};
    Color m_rotColor{1.0f, 1.0f, 1.0f, 0.5f};

private:
    void MoveCursor(float dt);
    void PurgePlayers();
    void UpdateHover(const TileLayout& layout);
    void Drop();
    void PickUp(Swappable& tile);
    void Swap(Swappable& hovered, Swappable& held);
    void DestroyPreview();
    // The copy of the tile's first child, tinted and floated to its place on the screen.
    void MakePreview(const Swappable& tile);
    // Lets go of the held tile (boxes as its hover state says).
    void ReleaseHeld();

    CompHandle<Transform> m_cursor;
    CompHandle<TileLayout> m_layout;
    std::vector<CompHandle<Swappable>> m_tiles;
    std::vector<CompHandle<Transform>> m_players;
    CompHandle<Swappable> m_held;
    CompHandle<Swappable> m_hovered;
    CompHandle<Transform> m_preview;
    int32_t m_mode = kNothingHeld;
    float m_purgeTimer = 0.0f;
    float m_previewScale = 1.0f;
};
