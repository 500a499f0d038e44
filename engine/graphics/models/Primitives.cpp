/*
 * Turns the parts of cached models into device buffers and hands them out as counted (row, part)
 * handles. A caller first acquires a row, which takes the model from the cache, then acquires or
 * reserves parts of it; BuildBuffers runs a part through the vertex builder of its format into
 * m_scratch, checks its indices and creates the buffers. m_scratch is shared by all builds, so its
 * content must reach the device before the next one starts. Releasing goes the other way: a part's
 * buffers go with its last holder, the model with the row's last holder. Free rows and entries
 * stay in place, which keeps the indices inside other handles valid.
 */
#include "engine/graphics/models/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/device/Shaders.h"

// Filled by LoadPrimitives in the order of BuiltInMesh. ModelRowTable::Clear does not reset these
// handles, so LoadPrimitives has to run again before they are used after an unload.
MeshHandle g_builtInMeshes[kBuiltInMeshCount];

// ---- bounds and the water grid ---------------------------------------------------------------

void ComputeBounds(const Vector3* positions, size_t count, Vector3& centre, Vector3& halfExtents)
{
    // The empty case must leave first, because the search below starts from positions[0].
    if (count == 0 || positions == nullptr) {
        centre = Vector3{};
        halfExtents = Vector3{};
        return;
    }
    Vector3 lo = positions[0];
    Vector3 hi = positions[0];
    for (size_t i = 1; i < count; ++i) {
        const Vector3& p = positions[i];
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
        hi.z = std::max(hi.z, p.z);
    }
    // With x running from 2 to 6 the centre is 4 and the half-extent 6 - 4 = 2.
    centre = (hi + lo) * 0.5f;
    halfExtents = hi - centre;
    // A flat axis takes the centre's distance from the origin on that axis. The magnitude keeps
    // the extents of a part lying below the origin's plane positive.
    if (lo.x == hi.x)
        halfExtents.x = std::fabs(centre.x);
    // A part lying exactly in y = 0 still gets 0 here, since its centre has no distance from the
    // origin.
    if (lo.y == hi.y)
        halfExtents.y = std::fabs(centre.y);
    if (lo.z == hi.z)
        halfExtents.z = std::fabs(centre.z);
}

void BuildWaterGrid(MeshPart& part)
{
    constexpr int32_t n = kWaterGridSide;
    constexpr float side = static_cast<float>(kWaterGridSide);
    part.positions.clear();
    part.indices.clear();
    part.uvs.clear();
    part.tangents.clear();
    // Normals are the same for every vertex, so they are assigned at once; the other arrays are
    // only reserved and grow in step inside the loop, which keeps all four the same length.
    part.normals.assign(static_cast<size_t>(n * n), Vector3{0.0f, 1.0f, 0.0f});
    part.positions.reserve(static_cast<size_t>(n * n));
    part.uvs.reserve(static_cast<size_t>(n * n));
    part.tangents.reserve(static_cast<size_t>(n * n));
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            // Dividing by 129 and not by 128 means the last column has u = 128 / 129, about 0.992.
            // The grid therefore runs from -0.5 to about 0.492 and never reaches 0.5.
            const float u = static_cast<float>(c) / side;
            const float v = static_cast<float>(r) / side;
            part.positions.push_back({u - 0.5f, 0.0f, v - 0.5f});
            part.uvs.push_back({u, v});
            part.tangents.push_back({1.0f, 0.0f, 0.0f});
        }
    }
    part.indices.reserve(static_cast<size_t>((n - 1) * (n - 1) * 6));
    // Cells lie between vertices, so there are 128 per side; going to n would make here + 1 and
    // below + 1 leave the grid.
    for (int32_t r = 0; r < n - 1; ++r) {
        for (int32_t c = 0; c < n - 1; ++c) {
            const uint32_t here = static_cast<uint32_t>(r * n + c);
            const uint32_t below = static_cast<uint32_t>((r + 1) * n + c);
            // Both triangles wind the same way and share the edge from below to here + 1. The
            // first cell has here = 0 and below = 129, giving (129, 1, 0) and (129, 130, 1).
            part.indices.insert(part.indices.end(), {below, here + 1, here, below, below + 1, here + 1});
        }
    }
}

// ---- vertex builders ------------------------------------------------------------------------

MeshVertexSource VertexSourceOf(const MeshPart& part)
{
    MeshVertexSource source;
    source.positions = part.positions;
    source.normals = part.normals;
    source.tangents = part.tangents;
    source.uvs = part.uvs;
    source.boneIndices = part.boneIndices;
    source.boneWeights = part.boneWeights;
    return source;
}

VertexBuilder DefaultVertexBuilder(int32_t format)
{
    // Formats travel as plain integers, so any value can arrive here. A null result makes
    // BuildVertices return 0, and the part is then not built.
    switch (static_cast<ShaderType>(format)) {
    case ShaderType::ColorUnlit:
    case ShaderType::ColorDiffuse:
    case ShaderType::ColorSpecular: return BuildColourVertices;
    case ShaderType::TextureUnlit:
    case ShaderType::TextureDiffuse:
    case ShaderType::TextureSpecular: return BuildTexturedVertices;
    case ShaderType::Normal:
    case ShaderType::NormalSpecular:
    case ShaderType::WaterAnim: return BuildNormalMappedVertices;
    case ShaderType::BoneAnim: return BuildSkinnedVertices;
    case ShaderType::Skymap: return BuildPositionOnlyVertices;
    default: return nullptr;
    }
}

// ---- the row table ------------------------------------------------------------------------------

ModelRowTable::ModelRowTable() : m_maxVertexBytes(GraphicsMgr::kScratchBytes) {}

void ModelRowTable::SetVertexBuilder(int32_t format, VertexBuilder builder)
{
    // The arrays have kUnbuiltMeshFormat slots, so that value itself is refused too: a reserved
    // entry's format never has a builder.
    if (format < 0 || format >= kUnbuiltMeshFormat)
        return;
    m_builders[format] = builder;
    // Kept apart from the pointer so that a null builder can be set: Builder then returns null for
    // the format and does not fall back to the default.
    m_buildersSet[format] = true;
}

VertexBuilder ModelRowTable::Builder(int32_t format) const
{
    if (format < 0 || format >= kUnbuiltMeshFormat)
        return nullptr;
    return m_buildersSet[format] ? m_builders[format] : DefaultVertexBuilder(format);
}

ModelCache* ModelRowTable::Cache() const { return m_cache != nullptr ? m_cache : ModelCache::Instance(); }

// Free rows are returned as well, so callers check count or model where it matters. The pointer
// goes stale when m_rows grows, as it can in AcquireRow and CreateWaterPlane.
ModelRow* ModelRowTable::Row(int32_t row)
{
    return (row >= 0 && static_cast<size_t>(row) < m_rows.size()) ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

const ModelRow* ModelRowTable::GetRow(int32_t row) const
{
    return (row >= 0 && static_cast<size_t>(row) < m_rows.size()) ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

// Also returns free entries. The pointer must not be kept across a call that can add a part to the
// row, since the vector may move its entries.
MeshPartEntry* ModelRowTable::Part(int32_t row, int32_t part)
{
    ModelRow* r = Row(row);
    if (r == nullptr || part < 0 || static_cast<size_t>(part) >= r->parts.size())
        return nullptr;
    return &r->parts[static_cast<size_t>(part)];
}

// A handle with part -1, which names only a row, gives null here.
const MeshPartEntry* ModelRowTable::GetPart(MeshHandle mesh) const
{
    const ModelRow* r = GetRow(mesh.row);
    if (r == nullptr || mesh.part < 0 || static_cast<size_t>(mesh.part) >= r->parts.size())
        return nullptr;
    return &r->parts[static_cast<size_t>(mesh.part)];
}

// The half-extents come first here but last in ComputeBounds; both are Vector3 references, so
// swapped arguments would still compile.
bool ModelRowTable::GetBounds(MeshHandle mesh, Vector3& halfExtents, Vector3& centre) const
{
    const MeshPartEntry* entry = GetPart(mesh);
    if (entry == nullptr)
        return false;
    halfExtents = entry->halfExtents;
    centre = entry->centre;
    return true;
}

// Rows in use are matched by nameHash, whichever way their model was acquired; empty only matters
// when a new row is made. The cache is asked once per row, and later holders only raise count,
// which pairs with the single cache release in ReleaseMesh.
MeshHandle ModelRowTable::AcquireRow(const char* name, bool empty)
{
    if (name == nullptr)
        return {};
    const int32_t hash = MeshNameHash(name);
    int32_t freeRow = -1;
    // Walking downwards leaves freeRow at the lowest free index, so low rows are reused before the
    // table grows.
    for (int32_t i = static_cast<int32_t>(m_rows.size()) - 1; i >= 0; --i) {
        ModelRow& row = m_rows[static_cast<size_t>(i)];
        if (row.count > 0 && row.nameHash == hash) {
            ++row.count;
            return {i, -1};
        }
        if (row.count <= 0)
            freeRow = i;
    }
    ModelCache* cache = Cache();
    // The model is acquired before any row is touched, so a failure leaves the table as it was.
    Model* model = cache == nullptr ? nullptr : (empty ? cache->AcquireEmpty(name) : cache->Acquire(name));
    if (model == nullptr)
        return {};
    if (freeRow < 0) {
        freeRow = static_cast<int32_t>(m_rows.size());
        m_rows.emplace_back();
    }
    // This reference is taken only after emplace_back, which may have moved the rows.
    ModelRow& row = m_rows[static_cast<size_t>(freeRow)];
    row.name = name;
    row.nameHash = hash;
    row.model = model;
    row.count = 1;
    row.parts.clear();
    return {freeRow, -1};
}

MeshHandle ModelRowTable::AcquireModel(const char* fileName) { return AcquireRow(fileName, false); }

bool ModelRowTable::FirstReport(const ModelRow& row, std::string_view part, const char* problem, int32_t format)
{
    // insert reports whether the key was new. A part Box missing from Primitives.obj gives the key
    // pieces "Primitives.obj", "Box" and "missing-1", and the same request later finds that key
    // and stays silent.
    return m_reported.insert(row.name + "\n" + std::string(part) + "\n" + problem + std::to_string(format)).second;
}

MeshHandle ModelRowTable::AcquireDynamicModel(const char* name) { return AcquireRow(name, true); }

int32_t ModelRowTable::BuildVertices(const ModelRow& row, const MeshPart& part, int32_t format, int32_t& stride)
{
    stride = 0;
    const VertexBuilder builder = Builder(format);
    if (builder == nullptr || part.positions.empty())
        return 0;
    // Even the smallest layout (16 bytes a vertex) would not fit: refused before anything is built.
    const size_t vertices = part.positions.size();
    // Dividing the limit avoids an overflowing product. With a limit of 1600 bytes, 100 vertices
    // of 16 bytes pass and 101 do not. The second test keeps the number within int32_t, the type
    // of the counts.
    bool fits = vertices <= m_maxVertexBytes / kPositionOnlyVertexBytes &&
                vertices <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
    int32_t count = 0;
    if (fits) {
        count = builder(VertexSourceOf(part), m_scratch, stride);
        // The true stride is known only now, so the size is checked again: 100 vertices of 32
        // bytes make 3200 bytes and fail a limit of 1600. A count of 0 or less passes, as it means
        // nothing was built, not that it was too large.
        fits = count <= 0 || static_cast<size_t>(count) * static_cast<size_t>(stride) <= m_maxVertexBytes;
    }
    if (!fits) {
        if (FirstReport(row, part.name, "too large", format))
            std::fprintf(stderr, "%s: part \"%s\" has %zu vertices, more than one mesh may hold (%zu bytes); not drawn\n",
                         row.name.c_str(), part.name.c_str(), vertices, m_maxVertexBytes);
        return -1;
    }
    return count > 0 && stride > 0 ? count : 0;
}

// indexedVertices is written only on success; on -1 the caller's value stands. Entries keep it so
// that RefreshModelBuffers can tell whether new vertices still cover the old index list.
int32_t ModelRowTable::BuildBuffers(const ModelRow& row, const MeshPart& part, int32_t format, int32_t& indexedVertices)
{
    if (m_device == nullptr)
        return -1;
    int32_t stride = 0;
    const int32_t count = BuildVertices(row, part, format, stride);
    if (count <= 0)
        return -1;
    // Besides the int32_t limit, this guards the next step: max_element on an empty list returns
    // the end iterator, which must not be dereferenced.
    if (part.indices.empty() || part.indices.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return -1;
    const uint32_t maxIndex = *std::max_element(part.indices.begin(), part.indices.end());
    // Indices count from 0, so with 24 vertices 23 is the highest allowed and gives
    // indexedVertices = 24, while 24 is refused.
    if (maxIndex >= static_cast<uint32_t>(count)) {
        if (FirstReport(row, part.name, "index", format))
            std::fprintf(stderr, "%s: part \"%s\" has index %u, not below its %d vertices; not drawn\n", row.name.c_str(),
                         part.name.c_str(), maxIndex, count);
        return -1;
    }
    const int32_t buffer = m_device->CreateMeshBuffers(m_scratch.data(), stride, count, part.indices.data(),
                                                       static_cast<int32_t>(part.indices.size()));
    if (buffer >= 0)
        indexedVertices = static_cast<int32_t>(maxIndex) + 1;
    return buffer;
}

MeshHandle ModelRowTable::AcquireMeshPart(const char* partName, int32_t format, int32_t row, int32_t fallback)
{
    ModelRow* r = Row(row);
    if (r == nullptr || partName == nullptr)
        return r == nullptr ? MeshHandle{} : MeshHandle{row, -1};
    const int32_t hash = MeshNameHash(partName);
    int32_t freeEntry = -1;
    for (int32_t i = static_cast<int32_t>(r->parts.size()) - 1; i >= 0; --i) {
        MeshPartEntry& entry = r->parts[static_cast<size_t>(i)];
        // An entry is identified by name and format together, so one part can have several
        // entries, each with its own buffers.
        if (entry.count > 0 && entry.nameHash == hash && entry.format == format) {
            ++entry.count;
            if (m_onSelect != nullptr && r->model != nullptr)
                m_onSelect(r->model->name);
            return {row, i};
        }
        if (entry.count <= 0)
            freeEntry = i;
    }
    // Tested only after the search, so an entry of a row without a model, such as the water
    // plane's, can still be found and shared.
    if (r->model == nullptr)
        return {row, -1};
    const MeshPart* part = r->model->FindPartByHash(hash);
    if (part == nullptr) {
        // The format is passed as -1 because a missing part is missing in every format, and one
        // line is enough.
        if (FirstReport(*r, partName, "missing", -1)) {
            const ModelCache* cache = Cache();
            std::fprintf(stderr, "%s%s: has no part \"%s\"; not drawn\n", cache ? cache->Folder().c_str() : "",
                         r->name.c_str(), partName);
        }
        return {row, -1};
    }
    int32_t indexedVertices = 0;
    const int32_t buffer = BuildBuffers(*r, *part, format, indexedVertices);
    if (buffer < 0)
        return {row, fallback};
    MeshPartEntry entry;
    entry.name = partName;
    entry.nameHash = hash;
    entry.bufferIndex = buffer;
    entry.count = 1;
    entry.format = format;
    entry.indexedVertices = indexedVertices;
    ComputeBounds(part->positions.data(), part->positions.size(), entry.centre, entry.halfExtents);
    if (freeEntry < 0) {
        freeEntry = static_cast<int32_t>(r->parts.size());
        r->parts.push_back(std::move(entry));
    } else {
        // A free entry gave up its buffers in ReleaseMeshPart, so overwriting it loses nothing on
        // the device.
        r->parts[static_cast<size_t>(freeEntry)] = std::move(entry);
    }
    return {row, freeEntry};
}

MeshHandle ModelRowTable::ReserveMeshPart(const char* partName, int32_t row)
{
    ModelRow* r = Row(row);
    if (r == nullptr)
        return {};
    if (partName == nullptr)
        return {row, -1};
    const int32_t hash = MeshNameHash(partName);
    int32_t freeEntry = -1;
    for (int32_t i = static_cast<int32_t>(r->parts.size()) - 1; i >= 0; --i) {
        MeshPartEntry& entry = r->parts[static_cast<size_t>(i)];
        // Unlike AcquireMeshPart this ignores the format, so the entry handed back may already
        // have buffers.
        if (entry.count > 0 && entry.nameHash == hash) {
            ++entry.count;
            return {row, i};
        }
        if (entry.count <= 0)
            freeEntry = i;
    }
    // The model must already hold a part of this name, even one still without vertices, because
    // BuildMeshPart looks its data up by the same hash.
    if (r->model == nullptr || r->model->FindPartByHash(hash) == nullptr)
        return {row, -1};
    MeshPartEntry entry;
    entry.name = partName;
    entry.nameHash = hash;
    entry.count = 1;
    if (freeEntry < 0) {
        freeEntry = static_cast<int32_t>(r->parts.size());
        r->parts.push_back(std::move(entry));
    } else {
        r->parts[static_cast<size_t>(freeEntry)] = std::move(entry);
    }
    return {row, freeEntry};
}

MeshHandle ModelRowTable::BuildMeshPart(int32_t format, int32_t row, int32_t part)
{
    if (row == -1 || part == -1)
        return {};
    MeshPartEntry* entry = Part(row, part);
    ModelRow* r = Row(row);
    // Part found the entry through Row, so r cannot be null once entry is set.
    if (entry == nullptr || r->model == nullptr)
        return {row, part};
    MeshPart* data = r->model->FindPartByHash(entry->nameHash);
    if (data == nullptr)
        return {row, part};
    // Tangents are derived from the current data first, since the vertex builder is handed them
    // along with the other arrays.
    data->ComputeTangents();
    int32_t indexedVertices = 0;
    const int32_t buffer = BuildBuffers(*r, *data, format, indexedVertices);
    // The new buffers are made before the old ones are released, so a failed rebuild leaves the
    // entry drawing as before. The returned handle is the same either way and does not show the
    // failure.
    if (buffer < 0)
        return {row, part};
    if (entry->bufferIndex >= 0 && m_device != nullptr)
        m_device->ReleaseMeshBuffers(entry->bufferIndex);  // a rebuild replaces the old buffers
    entry->bufferIndex = buffer;
    entry->format = format;
    entry->indexedVertices = indexedVertices;
    ComputeBounds(data->positions.data(), data->positions.size(), entry->centre, entry->halfExtents);
    return {row, part};
}

void ModelRowTable::RefreshModelBuffers(int32_t row)
{
    ModelRow* r = Row(row);
    if (r == nullptr || r->model == nullptr)
        return;
    for (MeshPartEntry& entry : r->parts) {
        if (entry.count <= 0)
            continue;
        MeshPart* data = r->model->FindPartByHash(entry.nameHash);
        if (data == nullptr)
            continue;
        data->ComputeTangents();
        if (entry.bufferIndex >= 0 && m_device != nullptr) {
            int32_t stride = 0;
            const int32_t count = BuildVertices(*r, *data, entry.format, stride);
            const MeshBuffer* buffer = m_device->GetMeshBuffer(entry.bufferIndex);
            // The index buffer is kept, so the vertices must still reach its highest index. With
            // indexedVertices = 24, a new count of 20 would leave indices 20 to 23 pointing past
            // the end.
            if (count > 0 && count < entry.indexedVertices) {
                std::fprintf(stderr, "%s: part \"%s\" now has %d vertices, fewer than its indices use; not updated\n",
                             r->name.c_str(), data->name.c_str(), count);
            } else if (count > 0 && buffer != nullptr && buffer->stride != 0 && buffer->stride == stride) {
                // Reached only when the stride equals that of the existing buffer; a different
                // vertex layout leaves the buffer alone.
                m_device->RecreateVertexBuffer(entry.bufferIndex, m_scratch.data(), stride, count);
            }
        }
        // Done for each held part found in the model, including those without buffers and those
        // whose vertices were not updated.
        ComputeBounds(data->positions.data(), data->positions.size(), entry.centre, entry.halfExtents);
    }
}

MeshHandle ModelRowTable::SetMeshFormat(int32_t row, int32_t part, int32_t format)
{
    const MeshPartEntry* entry = Part(row, part);
    if (entry == nullptr)
        return {row, part};
    // Copied because AcquireMeshPart may add an entry and move the vector, which would leave entry
    // and its name dangling.
    const std::string name = entry->name;
    const MeshHandle result = AcquireMeshPart(name.c_str(), format, row, -1);
    // The old part is released only after the new one exists, so on failure the caller's handle
    // and hold are intact.
    if (result.part < 0)
        return {row, part};
    // Either a different entry (the old one is given up) or the same one held once more.
    ReleaseMeshPart(row, part);
    return result;
}

void ModelRowTable::ReleaseMeshPart(int32_t row, int32_t part)
{
    MeshPartEntry* entry = Part(row, part);
    if (entry == nullptr || entry->count <= 0)
        return;
    if (--entry->count > 0)
        return;
    if (entry->bufferIndex >= 0 && m_device != nullptr)
        m_device->ReleaseMeshBuffers(entry->bufferIndex);
    // Marks the buffers as gone so no later path releases them twice. The entry itself stays, as
    // erasing it would shift the part numbers in other handles.
    entry->bufferIndex = -1;
}

void ModelRowTable::ReleaseMesh(int32_t row, int32_t part)
{
    ModelRow* r = Row(row);
    if (r == nullptr)
        return;
    // The part goes first, while the row still has its entries; the row's own count is separate
    // and drops below.
    if (part != -1)
        ReleaseMeshPart(row, part);
    // The first test keeps a release of an already free row from driving its count below zero and
    // running the cleanup again.
    if (r->count <= 0 || --r->count > 0)
        return;
    if (m_onRemove != nullptr)
        m_onRemove(r->name);
    if (r->model != nullptr) {
        if (ModelCache* cache = Cache())
            cache->Release(r->name);
    }
    // Parts still held lose their buffers with the row: no handle to them can be used any more.
    for (MeshPartEntry& entry : r->parts) {
        if (entry.count > 0 && entry.bufferIndex >= 0 && m_device != nullptr)
            m_device->ReleaseMeshBuffers(entry.bufferIndex);
    }
    r->parts.clear();
    r->model = nullptr;
}

void ModelRowTable::LoadPrimitives(MeshHandle& waterPlane)
{
    for (int32_t i = 0; i < kBuiltInMeshCount; ++i) {
        // Acquired once per mesh, so the row ends up with seven holders from this loop, and each
        // handle can be given to ReleaseMesh on its own.
        const MeshHandle row = AcquireModel(kPrimitivesModelName);
        g_builtInMeshes[i] = AcquireMeshPart(kBuiltInMeshNames[i], static_cast<int32_t>(ShaderType::TextureDiffuse),
                                             row.row, -1);
    }
    // Reset without releasing, so CreateWaterPlane does not release a handle left from an earlier
    // level, whose numbers may now name another row.
    waterPlane = MeshHandle{};
    CreateWaterPlane(waterPlane);
}

void ModelRowTable::CreateWaterPlane(MeshHandle& waterPlane)
{
    if (waterPlane.IsValid())
        ReleaseMesh(waterPlane);
    waterPlane = MeshHandle{};
    MeshPart grid;
    BuildWaterGrid(grid);
    // Filled locally, since BuildBuffers needs its name for messages, and added to the table only
    // once the buffers exist. Its model stays null, so ReleaseMesh skips the cache for it.
    ModelRow row;
    row.name = "WaterPrimitive";
    row.nameHash = MeshNameHash(row.name);
    row.count = 1;
    int32_t indexedVertices = 0;
    const int32_t format = static_cast<int32_t>(ShaderType::WaterAnim);
    const int32_t buffer = BuildBuffers(row, grid, format, indexedVertices);
    if (buffer < 0)
        return;
    MeshPartEntry entry;
    entry.name = "WaterPlane";
    entry.nameHash = MeshNameHash(entry.name);
    entry.bufferIndex = buffer;
    entry.count = 1;
    entry.format = format;
    // Fixed at 1 on each axis, not measured; ComputeBounds would give about 0.496 in x and z and 0
    // in y.
    entry.halfExtents = {1.0f, 1.0f, 1.0f};
    entry.indexedVertices = indexedVertices;
    row.parts.push_back(std::move(entry));
    m_rows.push_back(std::move(row));
    waterPlane = {static_cast<int32_t>(m_rows.size()) - 1, 0};
}
