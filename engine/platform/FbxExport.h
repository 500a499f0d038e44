#pragma once
// Writes plain FBX records (engine/platform/FbxImport.h) as an FBX file in the text form, for the
// content tools that author the game's models and the test fixtures.
//
// What is written: the node tree with each node's rest transform, one mesh (with one material
// naming its diffuse texture) per mesh node, each mesh's skin clusters, and one animation stack
// per take with translation, rotation and scaling curves from the channel keys (frames counted
// in the take's framesPerSecond). The file's time mode, unit scale factor and axis system are
// written from the scene, and a take spans frames 0 to its lastFrame. The file carries a fixed
// creation stamp, so the same scene always gives the same bytes.
#include <string>

#include "engine/platform/FbxImport.h"

// False, with a one-line reason in error, when the scene cannot be written.
bool WriteFbxFile(const FbxFileScene& scene, const std::string& path, std::string& error);
