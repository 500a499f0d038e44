/*
 * Empties the level's tables; the vectors cleared here keep their capacity.
 */
#include "engine/graphics/device/GraphicsResources.h"

void GraphicsResources::ClearScene()
{
    textures.clear();
    modelRows.Clear();
    directionalLights.clear();
    pointLights.clear();
    spotLights.clear();
}
