#pragma once
// Plays a sprite sheet of NumOfCol x NumOfRow cells on its object's Renderer, one cell per update
// (the frame time is not used), by moving the Renderer's texture offset "UV1" to the cell's corner:
// cell n sits at column n mod NumOfCol, row n div NumOfCol. Frames 1, 2, ..., NumOfFrames - 1, 0
// loop; with Reverse the run goes back and forth, 1, ..., NumOfFrames, ..., 1, 0, 1, ... A sheet
// with no rows or columns keeps the offset unwritten; the count still advances. ShowFrame is
// published for the content and not read.
#include <cstdint>

#include "game/Gameplay.h"

class Effect_AnimatedRenderer : public GameComponent<Effect_AnimatedRenderer, "Effect_AnimatedRenderer"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    uint32_t Frame() const { return m_counter; }
    // The texture offset of a cell of a sheet with cols columns and rows rows (both above 0).
    static Vector2 CellOffset(uint32_t cell, int32_t cols, int32_t rows);

    int32_t m_numOfRow = 1;
    int32_t m_numOfCol = 1;
    int32_t m_numOfFrames = 1;
    int32_t m_showFrame = 1;
    bool m_reverse = false;

private:
    CompHandle<Renderer> m_renderer;
    uint32_t m_counter = 0;
    bool m_backwards = false;
};
