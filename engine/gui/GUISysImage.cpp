/*
 * Draws a device target chosen by textureId, skipping -1.
 */
#include "engine/gui/GUISysImage.h"

#include "engine/gui/GUIScreen.h"

void GUISysImage::Draw()
{
    if (textureId == -1)
        return;
    GUIDrawSystemImage(matrix, color, textureId);
}
