/*
 * Turns mesh parts and draw commands into the byte layouts the shader programs read, and loads
 * those programs at start-up. LoadBuiltInShaders takes the set descriptions, resolves each program
 * name to a device table index through the Add functions, and appends the sets in ShaderType
 * order, which FindShaderSet later relies on. Sources pass through an include expander before they
 * reach the device. At draw time a set's function pointers lead to the vertex builders and
 * instance writers, which fill staging buffers owned by the caller. The byte offsets written here,
 * the size constants in the header and the shader inputs must change together.
 */
#include "engine/graphics/device/Shaders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/core/Path.h"

namespace {

// Bounds the recursion in Expand, so a file that includes itself ends in an error instead of
// recursing without end.
constexpr int kMaxIncludeDepth = 8;

// ---- vertex building -----------------------------------------------------------------------

template <typename T>
T At(std::span<const T> array, size_t i)
{
    // Optional arrays may be shorter than positions; the missing elements read as zeros, not past
    // the end.
    return i < array.size() ? array[i] : T{};
}

// Writes at out and moves it forward, so the order of the Put calls in Build is the vertex layout
// itself.
void PutFloats(uint8_t*& out, std::initializer_list<float> values)
{
    for (float v : values) {
        std::memcpy(out, &v, sizeof v);
        out += sizeof v;
    }
}

void PutInts(uint8_t*& out, const std::array<int32_t, 4>& values)
{
    std::memcpy(out, values.data(), sizeof values);
    out += sizeof values;
}

// Grows but never shrinks, so staging may be larger than the data in it and still hold old bytes
// beyond. Callers go by count and stride, not by the vector's size. A later growth can move the
// storage, which ends the returned pointer's use.
uint8_t* Reserve(std::vector<uint8_t>& staging, size_t bytes)
{
    if (staging.size() < bytes)
        staging.resize(bytes);
    return staging.data();
}

// Bytes per vertex: PositionOnly 16; Colour adds a 16-byte normal for 32; Textured adds an 8-byte
// uv for 40; NormalMapped has a 16-byte tangent as well, 56; Skinned adds four bone indices and
// four weights, 32 more, for 88.
enum class Layout { Colour, Textured, NormalMapped, Skinned, PositionOnly };

// Shared body of the public builders. vertexBytes must equal what the loop writes for the layout,
// since it sizes the buffer and becomes the stride; a smaller value would let the writes run past
// the reserved space.
int32_t Build(Layout layout, int32_t vertexBytes, const MeshVertexSource& part, std::vector<uint8_t>& staging,
              int32_t& stride)
{
    // Cleared first so that each early return reports stride 0 along with count 0.
    stride = 0;
    // Normals are not among the required arrays: a part without them still builds, with zero
    // normals. Required arrays need only be non-empty, as At fills in a short one.
    const bool needsUV = layout == Layout::Textured || layout == Layout::NormalMapped || layout == Layout::Skinned;
    const bool needsTangent = layout == Layout::NormalMapped || layout == Layout::Skinned;
    const bool needsBones = layout == Layout::Skinned;
    if (part.positions.empty() || (needsUV && part.uvs.empty()) || (needsTangent && part.tangents.empty()) ||
        (needsBones && (part.boneIndices.empty() || part.boneWeights.empty())))
        return 0;
    // Vertex buffers are made from an int32 byte count.
    if (part.positions.size() > static_cast<size_t>(INT32_MAX / vertexBytes))
        return 0;
    // The limit above keeps count * vertexBytes within int32: at 88 bytes it allows 24403223
    // vertices, or 2147483624 bytes. It also makes the cast of the returned count lossless.
    const size_t count = part.positions.size();
    uint8_t* out = Reserve(staging, count * static_cast<size_t>(vertexBytes));
    for (size_t i = 0; i < count; ++i) {
        const Vector3 p = part.positions[i];
        // Positions carry w = 1 and directions w = 0, the usual convention by which a 4x4
        // transform translates points but not directions.
        PutFloats(out, {p.x, p.y, p.z, 1.0f});
        if (layout == Layout::PositionOnly)
            continue;
        const Vector3 n = At(part.normals, i);
        PutFloats(out, {n.x, n.y, n.z, 0.0f});
        const Vector2 uv = At(part.uvs, i);
        const Vector3 t = At(part.tangents, i);
        switch (layout) {
        case Layout::Textured: PutFloats(out, {uv.x, uv.y}); break;
        // Here the tangent comes before the uv, while the skinned layout has the uv first. The two
        // orders are not interchangeable.
        case Layout::NormalMapped:
            PutFloats(out, {t.x, t.y, t.z, 0.0f});
            PutFloats(out, {uv.x, uv.y});
            break;
        case Layout::Skinned: {
            PutFloats(out, {uv.x, uv.y});
            PutFloats(out, {t.x, t.y, t.z, 0.0f});
            PutInts(out, At(part.boneIndices, i));
            const std::array<float, 4> w = At(part.boneWeights, i);
            PutFloats(out, {w[0], w[1], w[2], w[3]});
            break;
        }
        // Colour ends up here: its position and normal are already written.
        default: break;
        }
    }
    stride = vertexBytes;
    return static_cast<int32_t>(count);
}

// ---- instance writing ----------------------------------------------------------------------

void PutMatrix(uint8_t* out, const Matrix4x4* m)
{
    // A command without a matrix is drawn with the identity. The copy keeps the matrix's stored
    // element order, unlike PutTransposed, which the bone matrices use.
    const Matrix4x4 identity = Matrix4x4::Identity();
    std::memcpy(out, m ? m : &identity, sizeof(Matrix4x4));
}

void PutTransposed(uint8_t* out, const Matrix4x4& m)
{
    Matrix4x4 t;
    TransposeMatrix4x4(m, t);
    std::memcpy(out, &t, sizeof t);
}

void PutColour(uint8_t* out, const Color& c)
{
    // Copying the channels one by one fixes the order as r, g, b, a, whatever the order of Color's
    // members.
    const float v[4] = {c.r, c.g, c.b, c.a};
    std::memcpy(out, v, sizeof v);
}

// Finds the place of instance index and makes room up to its end: index 3 at 80 bytes starts at
// 240 and needs 320. Earlier instances survive the growth, since resizing a vector keeps its
// contents. A negative index is taken as 0.
uint8_t* InstanceAt(std::vector<uint8_t>& staging, int32_t index, int32_t bytes)
{
    const size_t offset = static_cast<size_t>(std::max(index, 0)) * static_cast<size_t>(bytes);
    return Reserve(staging, offset + static_cast<size_t>(bytes)) + offset;
}

// ---- program loading -------------------------------------------------------------------------

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    // Failure to open has already returned false, so this catches read errors. An empty file
    // counts as read, with empty text.
    return !in.bad();
}

// The name of an `#include "NAME"` line, or empty.
std::string IncludeName(const std::string& line)
{
    // Leading blanks are allowed, but the directive must start with exactly "#include"; text after
    // the closing quote is ignored. The angle-bracket form and an empty name yield an empty
    // result, so Expand copies such lines through unchanged.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.compare(i, 8, "#include") != 0)
        return {};
    const size_t open = line.find('"', i + 8);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos || close == open + 1)
        return {};
    return line.substr(open + 1, close - open - 1);
}

// Appends the file to out, replacing include lines by the expanded text of the named files. On
// failure, out keeps what was added so far and error holds the message; ReadShaderSource discards
// the partial text. There is no include guard, so a file named twice is inserted twice.
bool Expand(const std::string& path, int depth, std::string& out, std::string& error)
{
    std::string text;
    if (!ReadFile(path, text)) {
        error = path + ": Shader not found!";
        return false;
    }
    const std::string folder = PathDirectory(path);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string name = IncludeName(line);
        if (name.empty()) {
            out += line;
            out += '\n';
            continue;
        }
        // Includes are plain file names beside the including file.
        if (depth >= kMaxIncludeDepth || name.find_first_of("/\\") != std::string::npos || name == "." ||
            name == "..") {
            error = path + ":" + std::to_string(number) + ": cannot include \"" + name + "\"";
            return false;
        }
        // This read only tests that the file is there, so that the error can name the including
        // file and line. The recursive call reads it again for its contents.
        std::string included;
        if (!ReadFile(folder + name, included)) {
            error = path + ":" + std::to_string(number) + ": cannot include \"" + name + "\": Shader not found!";
            return false;
        }
        // On failure the deeper call has already set error, naming the place closest to the
        // problem, so it is passed up untouched.
        if (!Expand(folder + name, depth + 1, out, error))
            return false;
        out += "#line " + std::to_string(number + 1) + "\n";
    }
    return true;
}

// Trailing line breaks are cut because the format adds its own. An empty log still produces a
// message.
void Report(const std::string& file, const std::string& log)
{
    std::string text = log;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::fprintf(stderr, "%s: %s\n", file.c_str(), text.empty() ? "the shader did not compile" : text.c_str());
}

// The index stays -1 until AddShaderSet or LoadBuiltInShaders fills it in.
VertexProgramDesc Vertex(const char* name, int32_t instanceSize, int32_t bufferSize)
{
    VertexProgramDesc d;
    d.name = std::string("shaders/") + name;
    d.instanceSize = instanceSize;
    d.bufferSize = bufferSize;
    return d;
}

PixelProgramDesc Pixel(const char* name)
{
    PixelProgramDesc d;
    d.name = std::string("shaders/") + name;
    return d;
}

// Derives the variant names by suffix: "ColorVtx" gives shaders/ColorVtx,
// shaders/ColorVtx_ShadowCast and shaders/ColorVtx_ShadowReceive. Each of these needs its own
// source file, as does the pixel program's "_Shadow" form. The vertex variants share one instance
// layout, so one writer serves them all.
ShaderSet MaterialSet(const char* vs, int32_t instanceSize, int32_t bufferSize, const char* ps, VertexBuilder build,
                      InstanceWriter write)
{
    const std::string v = vs;
    const std::string p = ps;
    ShaderSet s;
    s.vertex[kVertexVariantForward] = Vertex(v.c_str(), instanceSize, bufferSize);
    s.vertex[kVertexVariantShadowCast] = Vertex((v + "_ShadowCast").c_str(), instanceSize, bufferSize);
    s.vertex[kVertexVariantShadowReceive] = Vertex((v + "_ShadowReceive").c_str(), instanceSize, bufferSize);
    s.pixel[kPixelVariantForward] = Pixel(p.c_str());
    s.pixel[kPixelVariantShadow] = Pixel((p + "_Shadow").c_str());
    s.buildVertices = build;
    s.writeInstance = write;
    return s;
}

// A set drawn only by its forward programs: it casts no shadow, and a receiving draw uses the
// forward programs, so its vertices always meet a program made for their layout.
ShaderSet ForwardOnlySet(const char* vs, int32_t instanceSize, int32_t bufferSize, const char* ps,
                         VertexBuilder build, InstanceWriter write)
{
    // The shadow-cast entry is left with its empty name, for which AddVertexProgram gives -1.
    ShaderSet s;
    s.vertex[kVertexVariantForward] = Vertex(vs, instanceSize, bufferSize);
    s.vertex[kVertexVariantShadowReceive] = s.vertex[kVertexVariantForward];
    s.pixel[kPixelVariantForward] = Pixel(ps);
    s.pixel[kPixelVariantShadow] = s.pixel[kPixelVariantForward];
    s.buildVertices = build;
    s.writeInstance = write;
    return s;
}

}  // namespace

// The public builders pair a layout with its stride under the VertexBuilder signature, so that a
// ShaderSet can hold them as plain function pointers.
int32_t BuildColourVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride)
{
    return Build(Layout::Colour, kColourVertexBytes, part, staging, stride);
}

int32_t BuildTexturedVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride)
{
    return Build(Layout::Textured, kTexturedVertexBytes, part, staging, stride);
}

int32_t BuildNormalMappedVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride)
{
    return Build(Layout::NormalMapped, kNormalMappedVertexBytes, part, staging, stride);
}

int32_t BuildSkinnedVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride)
{
    return Build(Layout::Skinned, kSkinnedVertexBytes, part, staging, stride);
}

int32_t BuildPositionOnlyVertices(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride)
{
    return Build(Layout::PositionOnly, kPositionOnlyVertexBytes, part, staging, stride);
}

// The returned flag tells the caller to draw. At counter 511 the instance goes to bytes 40880 to
// 40959, which fills the 512 * 80 = 40960 byte buffer exactly, and the result is true. The caller
// has to reset the counter after drawing, as nothing here does.
bool WriteColourInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter)
{
    const int32_t n = counter;
    uint8_t* out = InstanceAt(staging, n, kColourInstanceBytes);
    PutMatrix(out, command.world);
    PutColour(out + 64, command.colour);
    ++counter;
    return n >= kMaxBatchInstances - 1;
}

// As WriteColourInstance, with the uv data following the colour at byte 80.
bool WriteTexturedInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter)
{
    const int32_t n = counter;
    uint8_t* out = InstanceAt(staging, n, kTexturedInstanceBytes);
    PutMatrix(out, command.world);
    PutColour(out + 64, command.colour);
    std::memcpy(out + 80, command.uv, sizeof command.uv);
    ++counter;
    return n >= kMaxBatchInstances - 1;
}

// Two blocks of 256 matrices at 64 bytes take 16384 bytes each, which puts the second at 16384,
// the world matrix at 32768, the colour at 32832 and the uv at 32848. The set's instance buffer
// holds a single instance, hence the unconditional true.
bool WriteSkinnedInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter)
{
    uint8_t* out = InstanceAt(staging, counter, kSkinnedInstanceBytes);
    // The clamp keeps a larger bone count from running into the next block, and a negative one
    // writes no bones. Slots beyond the count, or of a null array, keep whatever staging held
    // before, so the vertex data must not refer to them.
    const int32_t bones = std::clamp(command.boneCount, 0, kMaxBoneMatrices);
    for (int32_t i = 0; i < bones; ++i) {
        if (command.bones)
            PutTransposed(out + i * 64, command.bones[i]);
        if (command.bones2)
            PutTransposed(out + 16384 + i * 64, command.bones2[i]);
    }
    PutMatrix(out + 32768, command.world);
    PutColour(out + 32832, command.colour);
    std::memcpy(out + 32848, command.uv, sizeof command.uv);
    ++counter;
    return true;
}

// Writes at offset 0 whatever the counter says, though the counter still goes up. Bytes the caller
// adds to the instance therefore belong at fixed offsets from the start of staging.
bool WriteWaterInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter)
{
    uint8_t* out = InstanceAt(staging, 0, kWaterInstanceBytes);
    PutMatrix(out, command.world);
    std::memcpy(out + 64, command.uv, sizeof command.uv);
    ++counter;
    return true;
}

bool WriteSkyInstance(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter)
{
    PutMatrix(InstanceAt(staging, counter, kSkyInstanceBytes), command.world);
    ++counter;
    return true;
}

// Each set's position in the vector is its shader type, so sets must not be reordered or inserted
// in the middle. Sets with the same vertex program name share one compiled program and must agree
// on its buffer size.
std::vector<ShaderSet> BuiltInShaderSets()
{
    std::vector<ShaderSet> sets;
    sets.reserve(kBuiltInShaderSetCount);
    // Room for a full batch: 512 * 80 = 40960 bytes here and 512 * 96 = 49152 for the textured
    // sets.
    const int32_t colourBuffer = kMaxBatchInstances * kColourInstanceBytes;
    const int32_t texturedBuffer = kMaxBatchInstances * kTexturedInstanceBytes;
    // 0-2: colour
    for (const char* ps : {"ColorUnlitForward", "ColorDiffuseForward", "ColorSpecularForward"})
        sets.push_back(MaterialSet("ColorVtx", kColourInstanceBytes, colourBuffer, ps, &BuildColourVertices,
                                   &WriteColourInstance));
    // 3-5: textured
    for (const char* ps : {"TextureUnlitForward", "TextureDiffuseForward", "TextureSpecForward"})
        sets.push_back(MaterialSet("TextureVtx", kTexturedInstanceBytes, texturedBuffer, ps, &BuildTexturedVertices,
                                   &WriteTexturedInstance));
    // 6-7: normal-mapped
    for (const char* ps : {"NormalForward", "NormalSpecForward"})
        sets.push_back(MaterialSet("NormalVtx", kTexturedInstanceBytes, texturedBuffer, ps,
                                   &BuildNormalMappedVertices, &WriteTexturedInstance));
    // 8: skinned; the forward program also receives shadows.
    {
        // Built by hand because MaterialSet would name a separate "_ShadowReceive" program,
        // whereas here the receive entry repeats the forward one. The buffer size equals the
        // instance size, as one draw carries one instance.
        ShaderSet s;
        s.vertex[kVertexVariantForward] = Vertex("BoneAnimVtx", kSkinnedInstanceBytes, kSkinnedInstanceBytes);
        s.vertex[kVertexVariantShadowCast] =
            Vertex("BoneAnimVtx_ShadowCast", kSkinnedInstanceBytes, kSkinnedInstanceBytes);
        s.vertex[kVertexVariantShadowReceive] = s.vertex[kVertexVariantForward];
        s.pixel[kPixelVariantForward] = Pixel("TextureSpecForward");
        s.pixel[kPixelVariantShadow] = Pixel("TextureSpecForward_Shadow");
        s.buildVertices = &BuildSkinnedVertices;
        s.writeInstance = &WriteSkinnedInstance;
        sets.push_back(s);
    }
    // 9-12: water, sky and GUI draw with their forward programs only.
    sets.push_back(ForwardOnlySet("WaterAnimVtx", kWaterInstanceBytes, kWaterInstanceBytes, "WaterAnim",
                                  &BuildNormalMappedVertices, &WriteWaterInstance));
    sets.push_back(ForwardOnlySet("SkymapVtx", kSkyInstanceBytes, kSkyInstanceBytes, "Skymap",
                                  &BuildPositionOnlyVertices, &WriteSkyInstance));
    // The GUI sets have neither a vertex builder nor an instance writer, so code that calls
    // through a set has to test these pointers first.
    sets.push_back(ForwardOnlySet("GUIQuadVtx", kGUIInstanceBytes, kGUIInstanceBytes, "GUIQuad", nullptr, nullptr));
    sets.push_back(ForwardOnlySet("GUIQuadVtx", kGUIInstanceBytes, kGUIInstanceBytes, "GUIFont", nullptr, nullptr));
    return sets;
}

VertexProgramDesc ParticleVertexProgram()
{
    return Vertex("ParticleQuadVtx", kParticleInstanceBytes, kMaxBatchInstances * kParticleInstanceBytes);
}

PixelProgramDesc ParticlePixelProgram() { return Pixel("ParticleQuad"); }

std::string ShaderFilePath(const std::string& programName, const char* extension)
{
    return ToNativePath(ReplaceExtension(programName, extension));
}

bool ReadShaderSource(const std::string& path, std::string& source, std::string& error)
{
    // Cleared because Expand appends to its output.
    source.clear();
    error.clear();
    if (Expand(path, 0, source, error))
        return true;
    source.clear();
    return false;
}

// Looks the name up before compiling, so sets that share a program get the same index. On a match
// the other fields of desc are ignored, including bufferSize. An entry whose compile failed
// matches too, so it is neither tried again nor reported twice.
int32_t AddVertexProgram(GraphicsDevice& device, const VertexProgramDesc& desc)
{
    if (desc.name.empty())
        return -1;
    for (size_t i = 0; i < device.VertexShaderCount(); ++i)
        if (device.GetVertexShader(static_cast<int32_t>(i))->name == desc.name)
            return static_cast<int32_t>(i);
    const std::string file = ShaderFilePath(desc.name, "vs");
    std::string source;
    std::string error;
    const bool found = ReadShaderSource(file, source, error);
    std::string log;
    // A null source still registers the name, so a missing file takes up a table entry like any
    // other program. The log is used only when the source was read but the entry has no program.
    const int32_t index = device.AddVertexShader(desc.name, found ? &source : nullptr, desc.bufferSize, log);
    if (!found)
        std::fprintf(stderr, "%s\n", error.c_str());
    else if (index >= 0 && device.GetVertexShader(index)->shader == 0)
        Report(file, log);
    return index;
}

// Same steps as AddVertexProgram, against the pixel table and the "ps" file. There is no instance
// buffer to size.
int32_t AddPixelProgram(GraphicsDevice& device, const PixelProgramDesc& desc)
{
    if (desc.name.empty())
        return -1;
    for (size_t i = 0; i < device.PixelShaderCount(); ++i)
        if (device.GetPixelShader(static_cast<int32_t>(i))->name == desc.name)
            return static_cast<int32_t>(i);
    const std::string file = ShaderFilePath(desc.name, "ps");
    std::string source;
    std::string error;
    const bool found = ReadShaderSource(file, source, error);
    std::string log;
    const int32_t index = device.AddPixelShader(desc.name, found ? &source : nullptr, log);
    if (!found)
        std::fprintf(stderr, "%s\n", error.c_str());
    else if (index >= 0 && device.GetPixelShader(index)->shader == 0)
        Report(file, log);
    return index;
}

// Takes the set by value so the indices can be filled in on its own copy before it is moved into
// the vector. Variants with an empty name stay at -1.
int32_t AddShaderSet(GraphicsDevice& device, std::vector<ShaderSet>& sets, ShaderSet set)
{
    for (VertexProgramDesc& v : set.vertex)
        v.index = AddVertexProgram(device, v);
    for (PixelProgramDesc& p : set.pixel)
        p.index = AddPixelProgram(device, p);
    sets.push_back(std::move(set));
    return static_cast<int32_t>(sets.size() - 1);
}

// The returned indices are dropped, because shader types match positions only if
// resources.shaderSets is empty on entry. A second run would append thirteen more sets at 13 to
// 25, while lookups of 0 to 12 kept finding the first ones.
void LoadBuiltInShaders(GraphicsDevice& device, GraphicsResources& resources)
{
    for (ShaderSet& set : BuiltInShaderSets())
        AddShaderSet(device, resources.shaderSets, std::move(set));
    resources.particleVertexProgram = ParticleVertexProgram();
    resources.particleVertexProgram.index = AddVertexProgram(device, resources.particleVertexProgram);
    resources.particlePixelProgram = ParticlePixelProgram();
    resources.particlePixelProgram.index = AddPixelProgram(device, resources.particlePixelProgram);
}

// Does nothing unless the manager has both its device and its resources, so those must be created
// first. The index copies are taken after loading, since the indices are -1 until then.
void LoadBuiltInShaders(GraphicsMgr& mgr)
{
    if (!mgr.device || !mgr.resources)
        return;
    LoadBuiltInShaders(*mgr.device, *mgr.resources);
    // The GUIQuad and GUIFont sets name the same vertex program, so the index taken from one
    // serves both.
    const ShaderSet* gui = FindShaderSet(mgr.resources->shaderSets, static_cast<int32_t>(ShaderType::GUIQuad));
    mgr.guiVertexShader = gui ? gui->vertex[kVertexVariantForward].index : -1;
    mgr.particleVertexShader = mgr.resources->particleVertexProgram.index;
    mgr.particlePixelShader = mgr.resources->particlePixelProgram.index;
}

const ShaderSet* FindShaderSet(const std::vector<ShaderSet>& sets, int32_t shaderType)
{
    if (shaderType < 0 || static_cast<size_t>(shaderType) >= sets.size())
        return nullptr;
    // Points into the vector itself, so it must not be kept across a later AddShaderSet, which may
    // move the elements.
    return &sets[static_cast<size_t>(shaderType)];
}
