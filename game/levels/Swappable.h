#pragma once
// A tile of the arena that the placer can pick up and swap (DMController on the object "DM"):
// it registers with the placer in its Start (one stderr line when there is no "DM") and shows the
// boxes the placer asks for. The boxes are made from HoverPrefab and SelectedPrefab ("HoverBox.pf"
// and "SelectedBox.pf" when the file gives none) the first time they are shown, become children
// of the tile and are shown and hidden through their root's Renderer. The tile's first child is
// its visible part: the placer shows a copy of it while the tile is held.
//
// The placer keeps the tile's state here: the rotation (degrees about y) given to it while held,
// and whether it is held and hovered.
#include <cstdint>

#include "game/Gameplay.h"

class Swappable : public GameComponent<Swappable, "Swappable"> {
public:
    Swappable();
    static void RegisterProperties();
    void Start() override;

    void SetHoverBox(bool show);
    void SetSelectedBox(bool show);

    int32_t m_hoverPrefab;
    int32_t m_selectedPrefab;

    float m_rotation = 0.0f;
    bool m_held = false;
    bool m_hovered = false;

    ObjectHandle HoverBox() const { return m_hoverBox; }
    ObjectHandle SelectedBox() const { return m_selectedBox; }

private:
    void ShowBox(ObjectHandle& box, int32_t prefab, bool show);

    ObjectHandle m_hoverBox;
    ObjectHandle m_selectedBox;
};
