/*
 * Empties the scene's texture table, model rows and light lists together.
 */
#include "engine/graphics/GraphicsResources.h"

void GraphicsResources::ClearScene()
{
    textures.clear();
    modelRows.Clear();
    directionalLights.clear();
    pointLights.clear();
    spotLights.clear();
}
