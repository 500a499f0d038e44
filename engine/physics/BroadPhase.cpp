// The collision pass's broad phase. Every pair of colliders that the distance rejection would keep
// is found through a uniform grid over x and z, built once per frame for each layer that takes
// part in an enabled pair; the candidates of each layer pair are then sorted into the order the
// plain pair loops would test them in, so contacts, contact lists and callbacks are the same.
#include <algorithm>
#include <cmath>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/Collision3DSystem.h"

namespace {

// The rejection keeps pairs within sqrt(1.1) = 1.0488 times the summed radii; the boxes reach a
// little farther, so no pair that the rejection keeps is missed.
constexpr float kRadiusFactor = 1.05f;
// A collider spanning more cells than this along x or z is tested against the whole other list.
constexpr int32_t kMaxCellsPerAxis = 8;
// Cell coordinates stay well inside int32.
constexpr float kMaxCellCoordinate = 1e9f;
constexpr std::size_t kCandidateReserve = 16384;
constexpr std::size_t kEntryReserve = 4 * static_cast<std::size_t>(Collision3DSystem::kPoolReserve);

inline uint32_t CellHash(int32_t x, int32_t z)
{
    return (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 19349663u);
}

template <class E>
inline bool Overlap3(const E& p, const E& q)
{
    return p.minX <= q.maxX && q.minX <= p.maxX && p.minY <= q.maxY && q.minY <= p.maxY && p.minZ <= q.maxZ &&
           q.minZ <= p.maxZ;
}

// A power of two of at least twice the count (at least 1).
uint32_t BucketCountFor(std::size_t count)
{
    uint32_t n = 1;
    while (n < 2 * count && n < (1u << 30))
        n <<= 1;
    return n;
}

bool CellRange(float lo, float hi, float inverse, int32_t& first, int32_t& last)
{
    const float a = std::floor(lo * inverse);
    const float b = std::floor(hi * inverse);
    if (!(std::fabs(a) < kMaxCellCoordinate) || !(std::fabs(b) < kMaxCellCoordinate))
        return false;
    first = static_cast<int32_t>(a);
    last = static_cast<int32_t>(b);
    return last - first < kMaxCellsPerAxis;
}

}  // namespace

void Collision3DSystem::ReserveBroadPhase()
{
    m_elements.reserve(kPoolReserve);
    m_gridScratch.reserve(kEntryReserve);
    m_gridEntries.reserve(kEntryReserve);
    m_bucketStarts.reserve(4 * static_cast<std::size_t>(kPoolReserve) + 2 * kLayerCount);
    m_bigElements.reserve(1024);
    m_extents.reserve(kPoolReserve);
    m_candidates.reserve(kCandidateReserve);
}

void Collision3DSystem::BuildLayerElements(uint32_t neededLayers)
{
    m_elements.clear();
    m_extents.clear();
    const float inf = INFINITY;
    for (int32_t layer = 0; layer < m_layerCount; ++layer) {
        LayerGrid& grid = m_grids[layer];
        grid = LayerGrid{};
        if (!((neededLayers >> layer) & 1u))
            continue;
        grid.begin = static_cast<uint32_t>(m_elements.size());
        const std::vector<int32_t>& list = m_layers[layer];
        for (std::size_t slot = 0; slot < list.size(); ++slot) {
            const int32_t index = list[slot];
            if (!IsLive(index))
                continue;
            const FrameCache& shape = CachedShape(index);
            const Vector3 centre = shape.centre;
            const float h = std::fabs(shape.radius) * kRadiusFactor;
            BoundsElement e{};
            if (std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z) && std::isfinite(h)) {
                e.minX = centre.x - h;
                e.maxX = centre.x + h;
                e.minY = centre.y - h;
                e.maxY = centre.y + h;
                e.minZ = centre.z - h;
                e.maxZ = centre.z + h;
                m_extents.push_back(2.0f * h);
            } else {
                // Not finite: the rejection cannot rule it out against anything.
                e.minX = e.minY = e.minZ = -inf;
                e.maxX = e.maxY = e.maxZ = inf;
                e.big = 1;
            }
            e.slot = static_cast<int32_t>(slot);
            e.collider = index;
            m_elements.push_back(e);
        }
        grid.end = static_cast<uint32_t>(m_elements.size());
    }

    // Cells twice the typical (median) collider size: most colliders cover one to four cells.
    float cell = 1.0f;
    if (!m_extents.empty()) {
        auto middle = m_extents.begin() + static_cast<std::ptrdiff_t>(m_extents.size() / 2);
        std::nth_element(m_extents.begin(), middle, m_extents.end());
        const float size = 2.0f * *middle;
        if (size > 0.0f && std::isfinite(size))
            cell = size;
    }
    m_cellInverse = 1.0f / cell;
    for (BoundsElement& e : m_elements) {
        if (e.big)
            continue;
        if (!CellRange(e.minX, e.maxX, m_cellInverse, e.cellX0, e.cellX1) ||
            !CellRange(e.minZ, e.maxZ, m_cellInverse, e.cellZ0, e.cellZ1))
            e.big = 1;
    }
}

void Collision3DSystem::BuildLayerGrids(uint32_t neededLayers)
{
    m_gridEntries.clear();
    m_bucketStarts.clear();
    m_bigElements.clear();
    for (int32_t layer = 0; layer < m_layerCount; ++layer) {
        if (!((neededLayers >> layer) & 1u))
            continue;
        LayerGrid& grid = m_grids[layer];
        const uint32_t buckets = BucketCountFor(grid.end - grid.begin);
        grid.mask = buckets - 1;
        grid.bucketBase = static_cast<uint32_t>(m_bucketStarts.size());
        m_bucketStarts.resize(m_bucketStarts.size() + buckets + 1, 0);
        uint32_t* starts = m_bucketStarts.data() + grid.bucketBase;

        // The cells each collider covers, counted per bucket.
        m_gridScratch.clear();
        grid.bigBegin = static_cast<uint32_t>(m_bigElements.size());
        for (uint32_t i = grid.begin; i < grid.end; ++i) {
            const BoundsElement& e = m_elements[i];
            if (e.big) {
                m_bigElements.push_back(i);
                continue;
            }
            for (int32_t cx = e.cellX0; cx <= e.cellX1; ++cx) {
                for (int32_t cz = e.cellZ0; cz <= e.cellZ1; ++cz) {
                    const uint32_t bucket = CellHash(cx, cz) & grid.mask;
                    m_gridScratch.push_back({cx, cz, i, bucket});
                    ++starts[bucket];
                }
            }
        }
        grid.bigEnd = static_cast<uint32_t>(m_bigElements.size());

        // Counting sort by bucket: starts[b] becomes the first entry of bucket b, starts[buckets]
        // the end of the last.
        uint32_t sum = static_cast<uint32_t>(m_gridEntries.size());
        for (uint32_t b = 0; b < buckets; ++b) {
            sum += starts[b];
            starts[b] = sum;
        }
        starts[buckets] = sum;
        m_gridEntries.resize(sum);
        for (std::size_t k = m_gridScratch.size(); k-- > 0;) {
            const GridEntry& entry = m_gridScratch[k];
            m_gridEntries[--starts[entry.bucket]] = entry;
        }
    }
}

void Collision3DSystem::GridPairsWithinLayer(int32_t layer)
{
    const LayerGrid& grid = m_grids[layer];
    const uint32_t* starts = m_bucketStarts.data() + grid.bucketBase;
    auto emit = [this](const BoundsElement& p, const BoundsElement& q) {
        if (p.slot < q.slot)
            m_candidates.push_back({p.slot, q.slot, p.collider, q.collider});
        else
            m_candidates.push_back({q.slot, p.slot, q.collider, p.collider});
    };
    for (uint32_t b = 0; b <= grid.mask; ++b) {
        const uint32_t end = starts[b + 1];
        for (uint32_t i = starts[b]; i < end; ++i) {
            const GridEntry& ei = m_gridEntries[i];
            const BoundsElement& p = m_elements[ei.element];
            for (uint32_t j = i + 1; j < end; ++j) {
                const GridEntry& ej = m_gridEntries[j];
                if (ej.cellX != ei.cellX || ej.cellZ != ei.cellZ)
                    continue;
                const BoundsElement& q = m_elements[ej.element];
                // A pair sharing several cells is taken in the cell of its overlap's low corner.
                if (std::max(p.cellX0, q.cellX0) != ei.cellX || std::max(p.cellZ0, q.cellZ0) != ei.cellZ)
                    continue;
                if (Overlap3(p, q))
                    emit(p, q);
            }
        }
    }
    // Big colliders against every other one of the layer (big pairs once).
    for (uint32_t k = grid.bigBegin; k < grid.bigEnd; ++k) {
        const uint32_t pi = m_bigElements[k];
        const BoundsElement& p = m_elements[pi];
        for (uint32_t qi = grid.begin; qi < grid.end; ++qi) {
            const BoundsElement& q = m_elements[qi];
            if (qi == pi || (q.big && qi < pi))
                continue;
            if (Overlap3(p, q))
                emit(p, q);
        }
    }
}

void Collision3DSystem::GridPairsAcrossLayers(int32_t a, int32_t b)
{
    const LayerGrid& ga = m_grids[a];
    const LayerGrid& gb = m_grids[b];
    const uint32_t* starts = m_bucketStarts.data() + gb.bucketBase;
    for (uint32_t pi = ga.begin; pi < ga.end; ++pi) {
        const BoundsElement& p = m_elements[pi];
        auto consider = [this, &p](const BoundsElement& q) {
            if (q.collider != p.collider && Overlap3(p, q))
                m_candidates.push_back({p.slot, q.slot, p.collider, q.collider});
        };
        if (p.big) {
            for (uint32_t qi = gb.begin; qi < gb.end; ++qi)
                consider(m_elements[qi]);
            continue;
        }
        for (int32_t cx = p.cellX0; cx <= p.cellX1; ++cx) {
            for (int32_t cz = p.cellZ0; cz <= p.cellZ1; ++cz) {
                const uint32_t bucket = CellHash(cx, cz) & gb.mask;
                const uint32_t end = starts[bucket + 1];
                for (uint32_t k = starts[bucket]; k < end; ++k) {
                    const GridEntry& e = m_gridEntries[k];
                    if (e.cellX != cx || e.cellZ != cz)
                        continue;
                    const BoundsElement& q = m_elements[e.element];
                    if (std::max(p.cellX0, q.cellX0) != cx || std::max(p.cellZ0, q.cellZ0) != cz)
                        continue;
                    consider(q);
                }
            }
        }
        for (uint32_t k = gb.bigBegin; k < gb.bigEnd; ++k)
            consider(m_elements[m_bigElements[k]]);
    }
}

void Collision3DSystem::TestCandidates()
{
    std::sort(m_candidates.begin(), m_candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.slotA < y.slotA || (x.slotA == y.slotA && x.slotB < y.slotB);
    });
    for (const Candidate& c : m_candidates)
        PairTest(c.a, c.b);
}

void Collision3DSystem::TestLayerPairsGrid()
{
    uint32_t needed = 0;
    for (int32_t a = 0; a < m_layerCount; ++a)
        if (m_masks[a] != 0)
            needed |= 1u << a;
    BuildLayerElements(needed);
    BuildLayerGrids(needed);

    for (int32_t a = 0; a < m_layerCount; ++a) {
        if (m_masks[a] == 0)
            continue;
        for (int32_t b = a; b < m_layerCount; ++b) {
            if (!((m_masks[a] >> b) & 1u))
                continue;
            m_candidates.clear();
            if (a == b)
                GridPairsWithinLayer(a);
            else
                GridPairsAcrossLayers(a, b);
            TestCandidates();
        }
    }
}
