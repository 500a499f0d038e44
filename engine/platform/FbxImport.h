#pragma once
// Reads an FBX file into plain records: the node tree, the triangulated geometry of every mesh
// node (first texture-coordinate set, normals generated when the file has none), each mesh's skin,
// the takes with their key frames, and the file's unit, axis and time settings.
//
// Nothing is converted here: positions, transforms and keys are in the file's own units and axes,
// texture coordinates are as stored. Units, mirroring and key sampling belong to the model import
// (engine/graphics/models/FbxModel.h). Nothing of the underlying reader outlives a call.
//
// Matrices are Matrix4x4s (column vectors, translation in floats 3, 7 and 11).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Maths.h"

// A skin cluster: the bone node it follows, the matrix from the mesh's space to the bone's space
// at bind time (inverse(bone bind) x mesh bind), and its influences on the mesh's vertices.
struct FbxFileCluster {
    std::string boneName;
    Matrix4x4 offset;
    std::vector<uint32_t> vertices;  // vertex numbers of the mesh, each below its vertex count
    std::vector<float> weights;      // one per entry of vertices, as stored
};

// The geometry of one mesh node (every mesh the node carries, joined in order).
struct FbxFileMesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // one per position
    std::vector<Vector2> uvs;       // first set, one per position; empty when the mesh has none
    std::vector<uint32_t> indices;  // triangle list, each index below the vertex count
    std::string textureName;        // the first material's diffuse texture as the file names it
    std::vector<FbxFileCluster> clusters;  // in the skin's order; empty for a mesh without a skin
};

struct FbxFileNode {
    std::string name;
    int32_t parent = -1;            // -1 for the root
    std::vector<int32_t> children;  // in the file's order
    Matrix4x4 local;                // the node's transform relative to its parent, at rest
    int32_t mesh = -1;              // index into FbxFileScene::meshes, -1 when the node has none
    bool bone = false;              // a skin cluster follows this node
};

struct FbxVectorKey {
    double frame = 0.0;
    Vector3 value;
};
struct FbxRotationKey {
    double frame = 0.0;
    Quaternion value;
};

// The local transform curves of one node in one take, each in ascending frame order. A curve
// without keys keeps the node's rest value.
struct FbxFileChannel {
    int32_t node = -1;
    std::vector<FbxVectorKey> positions;
    std::vector<FbxRotationKey> rotations;
    std::vector<FbxVectorKey> scalings;
};

struct FbxFileTake {
    std::string name;
    double framesPerSecond = 0.0;  // the rate the frame numbers count in
    double lastFrame = 0.0;        // the take spans frames 0 to lastFrame
    std::vector<FbxFileChannel> channels;
};

// The file's axis system: axis numbers (0 x, 1 y, 2 z) and signs of its up, front and coordinate
// (right) vectors.
struct FbxFileAxes {
    int32_t up = 1;
    int32_t upSign = 1;
    int32_t front = 2;
    int32_t frontSign = 1;
    int32_t coord = 0;
    int32_t coordSign = 1;
};

struct FbxFileScene {
    std::vector<FbxFileNode> nodes;  // nodes[0] is the root; every parent comes before its children
    std::vector<FbxFileMesh> meshes;
    std::vector<FbxFileTake> takes;  // one per animation stack with curves, in the file's order
    int32_t timeMode = 0;            // the file's time-mode number (11 is 24 frames per second)
    double unitScaleFactor = 1.0;    // centimetres per file unit
    FbxFileAxes axes;
};

// Bounds on what a file may hold; a file beyond them is refused.
inline constexpr std::size_t kFbxMaxNodes = 65536;
inline constexpr std::size_t kFbxMaxNodeDepth = 512;

// The longest an import may take before it is given up.
inline constexpr int kFbxImportSeconds = 60;

// Reads the file. False, with out emptied and a one-line reason in error, when it cannot be read
// as FBX (missing, truncated, not FBX, or beyond the bounds above).
//
// The library underneath has faults that a damaged file can reach (freeing memory twice, failed
// assertions, reads past arrays), so it runs in a child process: whatever it does to itself, the
// game only learns that the file could not be read.
bool ReadFbxFile(const std::string& path, FbxFileScene& out, std::string& error);

// The records' own consistency: nodes in parent-first order with matching child lists, mesh and
// channel node numbers in range, whole triangles, and indices and cluster vertices inside their
// mesh. False with a one-line reason.
bool CheckFbxFileScene(const FbxFileScene& scene, std::string& error);
