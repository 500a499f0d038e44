#pragma once
// The FBX model import. The model cache calls LoadFbxModel (installed as its FBX importer by the
// engine's start-up, InstallLoaders) with the full path and an empty model named after the requested file. The
// import takes one of four paths from the file's content:
//
//   static single mesh   no takes, at most one mesh node      one part: the first mesh node
//   static multi-mesh    no takes, two or more mesh nodes     one part per direct child of the
//                                                             root (with its transform), depth 1
//   rigid animation      takes, no skin                       one part per mesh node under the
//                                                             root; a rigid database entry
//   skinned animation    takes and a skinned mesh             one part with bone slots per mesh
//                                                             node under the root; a bone tree;
//                                                             a skinned database entry
//
// Conventions the import applies (content is authored to them):
// - Units: a file in centimetres keeps its values; any other unit is converted to metres.
// - Positions and normals: the static single-mesh and rigid paths negate x, and then reverse each
//   triangle so its front stays the outer side; the multi-mesh path negates x and y; the skinned
//   path keeps the file's values.
// - Texture coordinates: the first set, as (u, 1 - v).
// - Keys: global transforms sampled at every key frame of a node's own curves, plus frame 0 and
//   the take's last frame. Rigid mesh keys negate the translation's y and exchange the Euler x
//   and z angles; skinned mesh keys negate the translation's y; bone keys are as sampled.
// - Frame rates by the file's time mode: 1: 120, 2: 100, 3: 60, 4: 50, 5: 48, 6: 30, 11: 24,
//   12: 1000, 15: 96, 16: 72; any other mode is unknown (-1) and its takes have no duration.
// - Takes start at frame 0. Rigid takes store their frame count, skinned takes one less.
#include <cstdint>
#include <string>

#include "engine/graphics/models/Model.h"
#include "engine/platform/FbxImport.h"

class Animation3DDatabase;

// Results of ImportFbxScene.
enum FbxImportResult : int32_t {
    kFbxImportOk = 0,
    kFbxNoMeshNode = -1,     // the path found no mesh node to read
    kFbxNoTexCoords = -2,    // the mesh has no texture coordinates
};

// Names of the two child sets of a skinned entry's root set.
inline constexpr const char* kFbxBoneSetName = "FBXL_Root_Bone";
inline constexpr const char* kFbxMeshSetName = "FBXL_Root_Mesh";

// A skinned part's vertices refer to at most this many clusters; influences of clusters beyond
// it are dropped at import (one line on stderr).
inline constexpr int32_t kFbxMaxClusters = 256;

// Reads the FBX file at path (a native path) into model. False, with one line on stderr naming
// the file, when it cannot be read or the chosen path fails. An animated file adds its entry to
// the engine's animation database (replacing one of the model's name).
bool LoadFbxModel(const std::string& path, Model& model);

// The import of an already read file: converts scene's units in place, fills model (whose name
// names the database entry) and adds an animated file's entry to database (null: none is
// kept). path only names the file in messages. Returns kFbxImportOk or a failure code.
int32_t ImportFbxScene(FbxFileScene& scene, Model& model, Animation3DDatabase* database,
                       const std::string& path = std::string());

// Frames per second of a time mode; -1 for a mode outside the table above.
int32_t FbxFrameRate(int32_t timeMode);
