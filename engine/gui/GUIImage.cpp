/*
 * Animates a sprite sheet by moving a column and row cursor, which Draw converts into texture
 * coordinates. SetAnimation fixes the sheet and the cell size, Update counts time, and NextFrame
 * moves the cursor or ends the run according to the loop mode.
 */
#include "engine/gui/GUIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GUIScreen.h"

void GUIImage::Update(float dt)
{
    GUIDisplayElem::Update(dt);
    if (!animPlaying || (loopMode != kGUIPlayOnce && loopMode != kGUILoop))
        return;
    runTime += dt;
    if (runTime > kRunTimeLimit)
        runTime = 0.0f;
    frameTimer += dt;
    if (frameTimer >= frameInterval) {
        // The remainder is kept: with an interval of 0.5, a timer of 0.4 plus 0.2 leaves 0.1. One
        // update advances at most one frame, so a long dt is caught up over later updates.
        frameTimer -= frameInterval;
        NextFrame();
    }
}

void GUIImage::Draw()
{
    const Vector2 uvMin{static_cast<float>(column) * cellWidth, static_cast<float>(row) * cellHeight};
    const Vector2 uvMax{uvMin.x + cellWidth, uvMin.y + cellHeight};
    GUIDrawImage(matrix, uvMin, uvMax, color, textureId);
}

bool GUIImage::ContainsPoint(const Vector2& point) const
{
    return std::fabs(point.x - position.x) <= scale.x * 0.5f && std::fabs(point.y - position.y) <= scale.y * 0.5f;
}

void GUIImage::SetTexture(const std::string& name)
{
    textureName = name;
    if (!name.empty())
        GUILoadTexture(name, textureId);
}

void GUIImage::SetAnimation(int32_t frames, int32_t sheetColumns, int32_t sheetRows)
{
    animPlaying = 1;
    columns = sheetColumns;
    rows = sheetRows;
    const int64_t cells = static_cast<int64_t>(columns) * static_cast<int64_t>(rows);
    frameCount = static_cast<int32_t>(std::min<int64_t>(frames, cells));
    // A sheet size of 0 falls back to the whole texture instead of dividing by zero.
    cellWidth = columns == 0 ? 1.0f : 1.0f / static_cast<float>(columns);
    cellHeight = rows == 0 ? 1.0f : 1.0f / static_cast<float>(rows);
    Rewind();
}

void GUIImage::NextFrame()
{
    // In 64 bits: the sheet's sizes come from scene files.
    const int64_t frame = (static_cast<int64_t>(rows) - 1 - row) * columns + column;
    // On a 4 x 2 sheet, column 3 of row 1 is frame 3; the next step goes to column 0 of row 0,
    // frame 4.
    if (frame + 1 < frameCount) {
        if (static_cast<int64_t>(column) + 1 < columns) {
            ++column;
        } else if (row > 0) {
            column = 0;
            --row;
        }
        return;
    }
    if (loopMode != kGUIPlayOnce)
        Rewind();
    else
        loopMode = kGUIFinished;
}

void GUIImage::Rewind()
{
    column = 0;
    row = rows > 0 ? rows - 1 : 0;
}
