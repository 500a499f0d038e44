#pragma once
// The graphics manager's scene tables: textures, model rows with their mesh parts, the frame's
// lights, the shader sets with the lone particle and triangle programs, and the draw queues.
// Level unload empties the scene's content (ClearScene); shader sets and programs stay.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/render/DrawCommand.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/models/Primitives.h"
#include "engine/graphics/device/ShaderSet.h"

// One texture of the level; an entry with count 0 is free.
struct TextureEntry {
    std::string name;       // as requested, relative to the textures folder
    int32_t nameHash = 0;   // HashName of name
    int32_t viewSlot = -1;  // slot in the device's texture-view list
    int32_t count = 0;      // loads that returned this entry
    int32_t kind = 0;       // 0 2-D texture, 1 cube map
};

struct GraphicsResources {
    std::vector<TextureEntry> textures;
    ModelRowTable modelRows;
    std::vector<DirectionalLightEntry> directionalLights;
    std::vector<PointLightEntry> pointLights;
    std::vector<SpotLightEntry> spotLights;
    std::vector<ShaderSet> shaderSets;
    VertexProgramDesc particleVertexProgram;
    PixelProgramDesc particlePixelProgram;
    VertexProgramDesc triangleVertexProgram;
    PixelProgramDesc trianglePixelProgram;
    // One queue per pass: normal (forward), shadow casters, shadow receivers.
    std::vector<DrawCommand> normalQueues[4];
    std::vector<DrawCommand> casterQueues[4];
    std::vector<DrawCommand> receiverQueues[4];

    // Level unload: the textures, model rows and lights go (the device's buffers and views are
    // released by the graphics manager); shader sets, programs and queue storage stay.
    void ClearScene();
};
