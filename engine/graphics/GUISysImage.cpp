/*
 * Draws the system image with its matrix and colour, unless textureId is -1.
 */
#include "engine/graphics/GUISysImage.h"

#include "engine/graphics/GUIScreen.h"

void GUISysImage::Draw()
{
    if (textureId == -1)
        return;
    GUIDrawSystemImage(matrix, color, textureId);
}
