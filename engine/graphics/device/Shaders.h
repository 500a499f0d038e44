#pragma once
// The built-in shader sets and the start-up compile of their programs.
//
// Program names are "shaders/NAME"; the sources are the GLSL files shaders/NAME.vs and
// shaders/NAME.ps below the working folder. A source may pull in a file of the same folder with
// a line `#include "FILE"`. A program whose file is missing writes "Shader not found!", one whose
// source does not compile writes the compiler's text, each on stderr with the file's name; its
// table entry is still made (without a program) and start-up goes on.
//
// The GraphicsMgr runs LoadBuiltInShaders from Init (installed as its shader loader by the engine's
// start-up, InstallLoaders).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/device/ShaderSet.h"

class GraphicsDevice;
class GraphicsMgr;
struct GraphicsResources;

// Batches of the Color, Texture and Normal sets hold at most this many instances.
inline constexpr int32_t kMaxBatchInstances = 512;
// A skinned draw carries at most this many matrices of each bone array.
inline constexpr int32_t kMaxBoneMatrices = 256;
// Shader types 0 to 12 have sets; anything else has none and draws nothing.
inline constexpr int32_t kBuiltInShaderSetCount = kShaderTypeCount;

// Vertex strides of the builders.
inline constexpr int32_t kColourVertexBytes = 32;
inline constexpr int32_t kTexturedVertexBytes = 40;
inline constexpr int32_t kNormalMappedVertexBytes = 56;
inline constexpr int32_t kSkinnedVertexBytes = 88;
inline constexpr int32_t kPositionOnlyVertexBytes = 16;

// Instance sizes of the writers.
inline constexpr int32_t kColourInstanceBytes = 80;
inline constexpr int32_t kTexturedInstanceBytes = 96;
inline constexpr int32_t kSkinnedInstanceBytes = 32864;
inline constexpr int32_t kWaterInstanceBytes = 80;
inline constexpr int32_t kSkyInstanceBytes = 64;
inline constexpr int32_t kGUIInstanceBytes = 96;
inline constexpr int32_t kParticleInstanceBytes = 48;

// ---- vertex builders (layouts as in VertexLayout, engine/graphics/device/GraphicsBackend.h) ---------
int32_t BuildColourVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride);
int32_t BuildTexturedVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride);
int32_t BuildNormalMappedVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride);
int32_t BuildSkinnedVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride);
int32_t BuildPositionOnlyVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride);

// ---- instance writers ------------------------------------------------------------------------
// Colour (80 bytes: world rows, colour) and textured (96: world, colour, uv offset): at the
// counter; true once the batch holds kMaxBatchInstances.
bool WriteColourInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter);
bool WriteTexturedInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter);
// Skinned (32864): both bone arrays transposed (min(bone count, 256) each), world, colour, uv;
// one instance per draw.
bool WriteSkinnedInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter);
// Water (80: world, uv; bytes 72-79 are the caller's): at the start of staging; one per draw.
bool WriteWaterInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter);
// Sky (64: world): at the counter; one per draw.
bool WriteSkyInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter);

// ---- sets and programs ---------------------------------------------------------------------
// The descriptions of the thirteen built-in sets in ShaderType order (indices not yet filled).
std::vector<ShaderSet> BuiltInShaderSets();
// The lone particle programs.
VertexProgramDesc ParticleVertexProgram();
PixelProgramDesc ParticlePixelProgram();

// The file of a program: name with the extension replaced, in native form.
std::string ShaderFilePath(const std::string& programName, const char* extension);
// Reads a program source and expands its includes. False, with error set to the line to report,
// when the file or an include is missing.
bool ReadShaderSource(const std::string& path, std::string& source, std::string& error);

// Compiles (or finds, by name) a program and gives its table index: -1 for a vertex program
// whose instance buffer cannot be made. An empty name gives -1 and adds nothing.
int32_t AddVertexProgram(GraphicsDevice& device, const VertexProgramDesc& desc);
int32_t AddPixelProgram(GraphicsDevice& device, const PixelProgramDesc& desc);

// Resolves the set's program indices and appends it to sets; returns its ShaderType.
int32_t AddShaderSet(GraphicsDevice& device, std::vector<ShaderSet>& sets, ShaderSet set);

// The thirteen sets and the particle pair, in order, into resources; also sets the GUI and
// particle program indices of the manager.
void LoadBuiltInShaders(GraphicsDevice& device, GraphicsResources& resources);
void LoadBuiltInShaders(GraphicsMgr& mgr);

// The set of a shader type; null when the type has none.
const ShaderSet* FindShaderSet(const std::vector<ShaderSet>& sets, int32_t shaderType);
