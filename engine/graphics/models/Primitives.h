#pragma once
// Meshes on the device: the model rows of a level. A row stands for one model of the model cache
// (or a procedural model such as the water plane) and holds the parts of it that were given
// device buffers, each built in the vertex format of one shader type. A MeshHandle (row, part)
// names one part entry. Rows and part entries are shared through counts of their holders and
// reused once free; all of them go at every level unload (Clear), so handles never survive a
// level change. Also the built-in meshes of "Primitives.obj", the water plane, the vertex
// builders and the bounds kept per part (read by the collider fitting). Main thread only.
//
// The graphics manager owns one ModelRowTable and forwards its mesh operations to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/models/Model.h"
#include "engine/graphics/device/ShaderSet.h"

class ModelCache;

// The format of a part entry reserved for a procedural part whose buffers are not built yet.
inline constexpr int32_t kUnbuiltMeshFormat = 14;

// Axis-aligned bounds of count positions: centre = (max + min) / 2, halfExtents = max - centre.
// On an axis where every position has the same value the half-extent is the magnitude of the
// centre's value on that axis (a flat part in the plane y = 5 or y = -5 gets 5). No positions:
// both zero.
void ComputeBounds(const Vector3* positions, size_t count, Vector3& centre, Vector3& halfExtents);

// Fills part with the water plane: 129 x 129 vertices, v = 129 r + c at (c / 129 - 0.5, 0,
// r / 129 - 0.5) with uv (c / 129, r / 129), normal (0, 1, 0) and tangent (1, 0, 0), and two
// triangles per cell (98304 indices).
void BuildWaterGrid(MeshPart& part);
inline constexpr int32_t kWaterGridSide = 129;

// ---- vertex builders -----------------------------------------------------------------------
// The arrays of part as a vertex builder reads them.
MeshVertexSource VertexSourceOf(const MeshPart& part);
// The builder of a shader type's set (null for the GUI types and unknown values).
VertexBuilder DefaultVertexBuilder(int32_t format);

// ---- rows ----------------------------------------------------------------------------------
struct MeshPartEntry {
    std::string name;
    int32_t nameHash = 0;
    int32_t bufferIndex = -1;  // entry in the device's mesh buffer table; -1 when not built
    int32_t count = 0;         // holders; 0 marks a free entry
    int32_t format = kUnbuiltMeshFormat;  // ShaderType whose vertex builder built the buffer
    Vector3 halfExtents;
    Vector3 centre;
    int32_t indexedVertices = 0;  // vertices the buffer's index list reaches (max index + 1)
};

struct ModelRow {
    std::string name;  // the model's file name as requested, or the procedural model's name
    std::vector<MeshPartEntry> parts;
    int32_t count = 0;  // holders; 0 marks a free row
    int32_t nameHash = 0;
    Model* model = nullptr;  // from the model cache; null for the water plane and free rows
};

// The seven built-in meshes, parts of "Primitives.obj" built in format TextureDiffuse at every
// level start; (-1, -1) until then.
enum class BuiltInMesh : int32_t { Box, Sphere, Teapot, Plane, Cylinder, Arrow, Viewer };
inline constexpr int32_t kBuiltInMeshCount = 7;
inline constexpr const char* kBuiltInMeshNames[kBuiltInMeshCount] = {"Box",      "Sphere", "Teapot", "Plane",
                                                                     "Cylinder", "Arrow",  "Viewer"};
inline constexpr const char* kPrimitivesModelName = "Primitives.obj";
extern MeshHandle g_builtInMeshes[kBuiltInMeshCount];
inline MeshHandle BuiltInMeshHandle(BuiltInMesh mesh) { return g_builtInMeshes[static_cast<int32_t>(mesh)]; }

class ModelRowTable {
public:
    // Told a model's name when one of its built parts is handed out again, and when its row is
    // freed (the animation system's model entries).
    using ModelHook = void (*)(const std::string& modelName);

    ModelRowTable();
    ModelRowTable(const ModelRowTable&) = delete;
    ModelRowTable& operator=(const ModelRowTable&) = delete;

    // The device the buffers are made on (null: nothing can be built) and the cache models come
    // from (null: ModelCache::Instance() at each call).
    void SetDevice(GraphicsDevice* device) { m_device = device; }
    void SetModelCache(ModelCache* cache) { m_cache = cache; }
    // Largest vertex data of one part (the size of the graphics manager's staging block unless
    // set); a larger part is refused with a line on stderr.
    void SetMaxVertexBytes(size_t bytes) { m_maxVertexBytes = bytes; }
    // Replaces the vertex builder of one format (0 to kUnbuiltMeshFormat - 1).
    void SetVertexBuilder(int32_t format, VertexBuilder builder);
    void SetModelHooks(ModelHook onSelect, ModelHook onRemove)
    {
        m_onSelect = onSelect;
        m_onRemove = onRemove;
    }

    // (row, -1) of a row holding the cached model of that file (one holder more when the row
    // exists), or (-1, -1) when the model cannot be loaded.
    MeshHandle AcquireModel(const char* fileName);
    // (row, -1) of a row holding the model cache's empty model of that name.
    MeshHandle AcquireDynamicModel(const char* name);
    // The part of that name built in format: an existing entry gets one holder more, else the
    // model's part is built. (row, -1) when the row has no model or the model no such part;
    // (row, fallback) when the part cannot be built in that format; (-1, -1) for row -1. A part the
    // model lacks, or one that cannot be built, is said on stderr once a level for each model and
    // part, however many objects ask for it.
    MeshHandle AcquireMeshPart(const char* partName, int32_t format, int32_t row, int32_t fallback);
    // A part entry without buffers (format kUnbuiltMeshFormat) for a part filled at run time, or
    // the existing entry of that name in any format with one holder more.
    MeshHandle ReserveMeshPart(const char* partName, int32_t row);
    // Builds (or rebuilds) the entry's buffers in format from the model's current part data.
    // (-1, -1) when either half is -1, otherwise the same handle.
    MeshHandle BuildMeshPart(int32_t format, int32_t row, int32_t part);
    // Rebuilds the vertex buffer of every built part of the row from the model's current data
    // (the index buffers are kept) and their bounds.
    void RefreshModelBuffers(int32_t row);
    // The same-named part in another format; the old part is released when a different entry
    // results; the old handle when the new one cannot be made.
    MeshHandle SetMeshFormat(int32_t row, int32_t part, int32_t format);
    // One holder fewer for the part; at zero its buffers are released.
    void ReleaseMeshPart(int32_t row, int32_t part);
    // Releases the part (unless -1) and one holder of the row; at zero the row's model goes back
    // to the cache and the row becomes free.
    void ReleaseMesh(int32_t row, int32_t part);
    void ReleaseMesh(MeshHandle mesh) { ReleaseMesh(mesh.row, mesh.part); }

    // The level start's meshes: the seven built-in parts of "Primitives.obj" into
    // g_builtInMeshes, then waterPlane reset and made anew. The texture table's free entry is the
    // graphics manager's to add before this.
    void LoadPrimitives(MeshHandle& waterPlane);
    // Gives up waterPlane's hold and builds the water plane as part 0 of a new row
    // "WaterPrimitive" (format WaterAnim); waterPlane is (-1, -1) when it cannot be built.
    void CreateWaterPlane(MeshHandle& waterPlane);

    // Level unload: every row and part entry goes. The device's mesh buffers are released by the
    // graphics manager; the models are not handed back to the cache.
    void Clear()
    {
        m_rows.clear();
        m_reported.clear();
    }

    // The entry a handle names, else null.
    const MeshPartEntry* GetPart(MeshHandle mesh) const;
    // The part's bounds; false (outputs untouched) when the handle names no entry.
    bool GetBounds(MeshHandle mesh, Vector3& halfExtents, Vector3& centre) const;
    const ModelRow* GetRow(int32_t row) const;
    const std::vector<ModelRow>& Rows() const { return m_rows; }

private:
    ModelRow* Row(int32_t row);
    MeshPartEntry* Part(int32_t row, int32_t part);
    ModelCache* Cache() const;
    MeshHandle AcquireRow(const char* name, bool empty);
    // Builds part's vertices in format into the scratch block: the vertex count, 0 when the part
    // lacks what the format reads, -1 (reported) when it is too large.
    int32_t BuildVertices(const ModelRow& row, const MeshPart& part, int32_t format, int32_t& stride);
    // Builds part's vertices in format and creates its buffers; the buffer index or -1.
    int32_t BuildBuffers(const ModelRow& row, const MeshPart& part, int32_t format, int32_t& indexedVertices);
    VertexBuilder Builder(int32_t format) const;
    // True the first time this problem of a model's part (in that format; -1 for any) comes up
    // this level: the caller then says it.
    bool FirstReport(const ModelRow& row, std::string_view part, const char* problem, int32_t format);

    std::vector<ModelRow> m_rows;
    GraphicsDevice* m_device = nullptr;
    ModelCache* m_cache = nullptr;
    size_t m_maxVertexBytes;
    VertexBuilder m_builders[kUnbuiltMeshFormat] = {};
    bool m_buildersSet[kUnbuiltMeshFormat] = {};
    std::vector<uint8_t> m_scratch;
    ModelHook m_onSelect = nullptr;
    ModelHook m_onRemove = nullptr;
    std::unordered_set<std::string> m_reported;  // model, part, problem and format of those said this level
};
