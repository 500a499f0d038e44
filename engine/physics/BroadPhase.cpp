// The collision pass's broad phase. Every pair of colliders that the distance rejection would keep
// is found through a uniform grid over x and z, built once per frame for each layer that takes
// part in an enabled pair and holds live colliders, over the cells they cover alone. A pair of colliders sharing several cells is taken in one of them only:
// the cell at the low corner of their ranges' overlap, that is the cell in which, along x and along
// z, at least one of the two starts. Each cell lists its colliders in four groups, by whether the
// cell is their first along x and along z, so only the groups that can meet are walked. Within a
// layer its cells are read one after the other; across two layers, the cells of the one with fewer
// are looked up in the other's. The pairs found are gathered per first collider, put
// in order of the second and then tested, so they are tested in the order of the plain pair
// loops: contacts, contact lists and callbacks are the same.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/physics/ColliderShape.h"
#include "engine/physics/Collision3DSystem.h"

namespace {

// The rejection keeps pairs within sqrt(1.1) = 1.0488 times the summed radii; the boxes reach a
// little farther, so no pair that the rejection keeps is missed.
constexpr float kRadiusFactor = 1.05f;
// A collider spanning more cells than this along x or z is tested against the whole other list.
constexpr int32_t kMaxCellsPerAxis = Collision3DSystem::kMaxGridCells;
// Cell coordinates stay well inside int32.
constexpr float kMaxCellCoordinate = 1e9f;
constexpr std::size_t kCandidateReserve = 65536;
// Partners up to this many are put in order by insertion.
constexpr std::size_t kSortInPlace = 32;
// A layer pair with no more pairs of colliders than this is tested without a grid: the boxes of
// every pair are compared directly.
constexpr uint64_t kDirectPairTests = 1024;
constexpr std::size_t kEntryReserve = 4 * static_cast<std::size_t>(Collision3DSystem::kPoolReserve);

inline uint32_t CellHash(int32_t x, int32_t z)
{
    const uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ull ^
                       static_cast<uint64_t>(static_cast<uint32_t>(z)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h);
}

// The group of a collider's entry in a cell: bit 1 set when the cell is not its first along x,
// bit 0 when not its first along z. Two entries of a cell take their pair there exactly when
// their groups share no bit.
inline uint32_t GroupOf(int32_t cx, int32_t cz, int32_t firstX, int32_t firstZ)
{
    return (cx != firstX ? 2u : 0u) | (cz != firstZ ? 1u : 0u);
}

template <class E, class G>
inline bool Overlap3(const E& p, const G& q)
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

// floor(x) for |x| < kMaxCellCoordinate, which int32 holds: the truncation, one less below zero
// when that moved up.
inline int32_t FloorToInt(float x)
{
    const int32_t t = static_cast<int32_t>(x);
    return static_cast<float>(t) > x ? t - 1 : t;
}

bool CellRange(float lo, float hi, float inverse, int32_t& first, int32_t& last)
{
    const float a = lo * inverse;
    const float b = hi * inverse;
    if (!(std::fabs(a) < kMaxCellCoordinate) || !(std::fabs(b) < kMaxCellCoordinate))
        return false;
    first = FloorToInt(a);
    last = FloorToInt(b);
    return last - first < kMaxCellsPerAxis;
}

// One element's box against four side by side (a BoxBlock): bit l set when lane l's box meets it,
// by the comparisons of Overlap3.
class BoxProbe {
public:
    template <class E>
    explicit BoxProbe(const E& p)
#if defined(__SSE2__)
        : m_minX(_mm_set1_ps(p.minX)), m_maxX(_mm_set1_ps(p.maxX)), m_minY(_mm_set1_ps(p.minY)),
          m_maxY(_mm_set1_ps(p.maxY)), m_minZ(_mm_set1_ps(p.minZ)), m_maxZ(_mm_set1_ps(p.maxZ))
#else
        : m_minX(p.minX), m_maxX(p.maxX), m_minY(p.minY), m_maxY(p.maxY), m_minZ(p.minZ), m_maxZ(p.maxZ)
#endif
    {
    }

    template <class Block>
    uint32_t Meets(const Block& q) const
    {
#if defined(__SSE2__)
        const __m128 x = _mm_and_ps(_mm_cmple_ps(m_minX, _mm_load_ps(q.maxX)), _mm_cmple_ps(_mm_load_ps(q.minX), m_maxX));
        const __m128 y = _mm_and_ps(_mm_cmple_ps(m_minY, _mm_load_ps(q.maxY)), _mm_cmple_ps(_mm_load_ps(q.minY), m_maxY));
        const __m128 z = _mm_and_ps(_mm_cmple_ps(m_minZ, _mm_load_ps(q.maxZ)), _mm_cmple_ps(_mm_load_ps(q.minZ), m_maxZ));
        return static_cast<uint32_t>(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(x, y), z)));
#else
        uint32_t bits = 0;
        for (int l = 0; l < 4; ++l)
            if (m_minX <= q.maxX[l] && q.minX[l] <= m_maxX && m_minY <= q.maxY[l] && q.minY[l] <= m_maxY &&
                m_minZ <= q.maxZ[l] && q.minZ[l] <= m_maxZ)
                bits |= 1u << l;
        return bits;
#endif
    }

private:
#if defined(__SSE2__)
    __m128 m_minX, m_maxX, m_minY, m_maxY, m_minZ, m_maxZ;
#else
    float m_minX, m_maxX, m_minY, m_maxY, m_minZ, m_maxZ;
#endif
};

}  // namespace

void Collision3DSystem::ReserveBroadPhase()
{
    m_elements.reserve(kPoolReserve);
    m_elementColliders.reserve(kPoolReserve);
    m_gridEntries.reserve(kEntryReserve);
    m_entryKeys.reserve(kEntryReserve);
    m_cellStarts.reserve(4 * kEntryReserve + kLayerCount);
    m_cellCoords.reserve(kEntryReserve);
    m_cellTable.reserve(2 * kEntryReserve + kLayerCount);
    m_bigElements.reserve(1024);
    m_boxBlocks.reserve(kPoolReserve / 4 + kLayerCount);
    m_extents.reserve(kPoolReserve);
    m_partners.reserve(kCandidateReserve);
    m_pairScratch.reserve(kCandidateReserve);
    m_partnerStarts.reserve(kPoolReserve + 1);
}

void Collision3DSystem::BuildLayerElements(uint32_t neededLayers)
{
    m_elements.clear();
    m_elementColliders.clear();
    m_boxBlocks.clear();
    const float inf = INFINITY;
    const float none = std::numeric_limits<float>::quiet_NaN();
    for (int32_t layer = 0; layer < m_layerCount; ++layer) {
        LayerGrid& grid = m_grids[layer];
        grid = LayerGrid{};
        if (!((neededLayers >> layer) & 1u))
            continue;
        grid.begin = static_cast<uint32_t>(m_elements.size());
        grid.blockBase = static_cast<uint32_t>(m_boxBlocks.size());
        const std::vector<int32_t>& list = m_layers[layer];
        for (std::size_t slot = 0; slot < list.size(); ++slot) {
            const int32_t index = list[slot];
            if (!IsLiveThisFrame(index))
                continue;
            const FrameProxy& proxy = m_proxies[static_cast<std::size_t>(index)];
            const Vector3 centre = proxy.centre;
            const float h = std::fabs(proxy.radius) * kRadiusFactor;
            BoundsElement e{};
            if (std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z) && std::isfinite(h)) {
                e.minX = centre.x - h;
                e.maxX = centre.x + h;
                e.minY = centre.y - h;
                e.maxY = centre.y + h;
                e.minZ = centre.z - h;
                e.maxZ = centre.z + h;
            } else {
                // Not finite: the rejection cannot rule it out against anything.
                e.minX = e.minY = e.minZ = -inf;
                e.maxX = e.maxY = e.maxZ = inf;
                e.big = 1;
            }
            e.slot = static_cast<int32_t>(slot);
            e.collider = index;
            // The box four at a time too: a block's lanes start as NaN, which meets nothing.
            const uint32_t lane = (static_cast<uint32_t>(m_elements.size()) - grid.begin) % 4;
            if (lane == 0) {
                BoxBlock& fresh = m_boxBlocks.emplace_back();
                for (uint32_t l = 0; l < 4; ++l)
                    fresh.minX[l] = fresh.maxX[l] = fresh.minY[l] = fresh.maxY[l] = fresh.minZ[l] = fresh.maxZ[l] = none;
            }
            BoxBlock& block = m_boxBlocks.back();
            block.minX[lane] = e.minX;
            block.maxX[lane] = e.maxX;
            block.minY[lane] = e.minY;
            block.maxY[lane] = e.maxY;
            block.minZ[lane] = e.minZ;
            block.maxZ[lane] = e.maxZ;
            m_elements.push_back(e);
            m_elementColliders.push_back(index);
        }
        grid.end = static_cast<uint32_t>(m_elements.size());
    }
}

int32_t Collision3DSystem::FindCell(const LayerGrid& g, int32_t cx, int32_t cz) const
{
    if (g.cellCount == 0)
        return -1;
    const int32_t* table = m_cellTable.data() + g.tableBase;
    const GridCell* coords = m_cellCoords.data() + g.cellBase;
    for (uint32_t slot = CellHash(cx, cz) & g.tableMask;; slot = (slot + 1) & g.tableMask) {
        const int32_t id = table[slot];
        if (id < 0)
            return -1;
        if (coords[id].x == cx && coords[id].z == cz)
            return id;
    }
}

void Collision3DSystem::BuildLayerGrids(uint32_t neededLayers)
{
    // Each layer with colliders this frame gets its own table of the cells they cover, sized from
    // its own entries; the entries are overwritten, not cleared: each frame writes every one it uses.
    m_gridEntryCount = 0;
    m_cellStarts.clear();
    m_cellCoords.clear();
    m_cellTable.clear();
    m_bigElements.clear();

    // Cells twice the typical (median) collider size of these layers: most colliders cover one to
    // four cells.
    m_extents.clear();
    for (int32_t layer = 0; layer < m_layerCount; ++layer) {
        if (!((neededLayers >> layer) & 1u))
            continue;
        for (uint32_t i = m_grids[layer].begin; i < m_grids[layer].end; ++i)
            if (!m_elements[i].big)
                m_extents.push_back(m_elements[i].maxX - m_elements[i].minX);
    }
    float cell = 1.0f;
    if (!m_extents.empty()) {
        auto middle = m_extents.begin() + static_cast<std::ptrdiff_t>(m_extents.size() / 2);
        std::nth_element(m_extents.begin(), middle, m_extents.end());
        const float size = 2.0f * *middle;
        if (size > 0.0f && std::isfinite(size))
            cell = size;
    }
    m_cellInverse = 1.0f / cell;

    for (int32_t layer = 0; layer < m_layerCount; ++layer) {
        LayerGrid& grid = m_grids[layer];
        if (!((neededLayers >> layer) & 1u) || grid.begin == grid.end)
            continue;
        for (uint32_t i = grid.begin; i < grid.end; ++i) {
            BoundsElement& e = m_elements[i];
            if (!e.big && (!CellRange(e.minX, e.maxX, m_cellInverse, e.cellX0, e.cellX1) ||
                           !CellRange(e.minZ, e.maxZ, m_cellInverse, e.cellZ0, e.cellZ1)))
                e.big = 1;
        }
        // The cells each collider covers: a cell is numbered where it is first met; the entries'
        // cells and groups are kept in the order they are met, and counted per cell and group.
        uint64_t entries = 0;
        grid.bigBegin = static_cast<uint32_t>(m_bigElements.size());
        for (uint32_t i = grid.begin; i < grid.end; ++i) {
            const BoundsElement& e = m_elements[i];
            if (e.big) {
                m_bigElements.push_back(i);
                continue;
            }
            entries += static_cast<uint64_t>(e.cellX1 - e.cellX0 + 1) * static_cast<uint64_t>(e.cellZ1 - e.cellZ0 + 1);
        }
        grid.bigEnd = static_cast<uint32_t>(m_bigElements.size());
        if (entries == 0)
            continue;
        const uint32_t tableSize = BucketCountFor(static_cast<std::size_t>(entries));
        grid.tableMask = tableSize - 1;
        grid.tableBase = static_cast<uint32_t>(m_cellTable.size());
        m_cellTable.resize(m_cellTable.size() + tableSize, -1);
        grid.cellBase = static_cast<uint32_t>(m_cellCoords.size());
        grid.cellCount = 0;
        m_entryKeys.clear();
        int32_t* table = m_cellTable.data() + grid.tableBase;
        for (uint32_t i = grid.begin; i < grid.end; ++i) {
            const BoundsElement& e = m_elements[i];
            if (e.big)
                continue;
            for (int32_t cx = e.cellX0; cx <= e.cellX1; ++cx) {
                for (int32_t cz = e.cellZ0; cz <= e.cellZ1; ++cz) {
                    uint32_t slot = CellHash(cx, cz) & grid.tableMask;
                    int32_t id;
                    for (;; slot = (slot + 1) & grid.tableMask) {
                        id = table[slot];
                        if (id < 0) {
                            id = static_cast<int32_t>(grid.cellCount++);
                            table[slot] = id;
                            m_cellCoords.push_back({cx, cz});
                            m_cellStarts.insert(m_cellStarts.end(), 4, 0u);
                            break;
                        }
                        const GridCell& c = m_cellCoords[grid.cellBase + static_cast<uint32_t>(id)];
                        if (c.x == cx && c.z == cz)
                            break;
                    }
                    const uint32_t key = 4 * static_cast<uint32_t>(id) + GroupOf(cx, cz, e.cellX0, e.cellZ0);
                    m_entryKeys.push_back(key);
                }
            }
        }
        // Starts after counts: key k's first entry at starts[k], the last key's end at
        // starts[4 x cells]; entries written in the order met, so each key lists its colliders in
        // element order.
        grid.keyBase = static_cast<uint32_t>(m_cellStarts.size()) - 4 * grid.cellCount;
        m_cellStarts.push_back(0u);
        uint32_t* starts = m_cellStarts.data() + grid.keyBase;
        const uint32_t keys = 4 * grid.cellCount;
        for (const uint32_t key : m_entryKeys)
            ++starts[key];
        const uint32_t first = static_cast<uint32_t>(m_gridEntryCount);
        uint32_t sum = first;
        for (uint32_t k = 0; k < keys; ++k) {
            const uint32_t count = starts[k];
            starts[k] = sum;
            sum += count;
        }
        starts[keys] = sum;
        m_gridEntryCount = sum;
        if (m_gridEntries.size() < sum)
            m_gridEntries.resize(sum);
        const uint32_t* key = m_entryKeys.data();
        for (uint32_t i = grid.begin; i < grid.end; ++i) {
            const BoundsElement& e = m_elements[i];
            if (e.big)
                continue;
            const uint32_t cells = static_cast<uint32_t>((e.cellX1 - e.cellX0 + 1) * (e.cellZ1 - e.cellZ0 + 1));
            for (uint32_t c = 0; c < cells; ++c)
                m_gridEntries[starts[*key++]++] = {e.minX, e.maxX, e.minY, e.maxY, e.minZ, e.maxZ, i};
        }
        // Each start moved to the next key's: back by one.
        for (uint32_t k = keys; k > 0; --k)
            starts[k] = starts[k - 1];
        starts[0] = first;
    }
}

template <class F>
void Collision3DSystem::ForEachGridPair(const LayerGrid& ga, const LayerGrid& gb, F&& f)
{
    const bool same = &ga == &gb;
    const GridEntry* entries = m_gridEntries.data();
    // Entries [i0, i1) of one group against [j0, j1) of another (of the same run: later ones only).
    auto meet = [&](uint32_t i0, uint32_t i1, uint32_t j0, uint32_t j1, bool sameRun) {
        for (uint32_t i = i0; i < i1; ++i) {
            const GridEntry& ei = entries[i];
            for (uint32_t j = sameRun ? i + 1 : j0; j < j1; ++j) {
                const GridEntry& ej = entries[j];
                if (!Overlap3(ei, ej))
                    continue;
                if (same && ej.element < ei.element)
                    f(ej.element, ei.element);
                else
                    f(ei.element, ej.element);
            }
        }
    };
    // Two entries of a cell take their pair there when their groups share no bit: group 0 meets
    // every group, 1 meets 2.
    if (same) {
        const uint32_t* ka = m_cellStarts.data() + ga.keyBase;
        for (uint32_t cell = 0; cell < ga.cellCount; ++cell, ka += 4) {
            meet(ka[0], ka[1], ka[0], ka[1], true);
            meet(ka[0], ka[1], ka[1], ka[4], false);
            meet(ka[1], ka[2], ka[2], ka[3], false);
        }
    } else if (ga.cellCount > 0 && gb.cellCount > 0) {
        // The layer with fewer cells is walked; the other's cell is looked up.
        const bool walkA = ga.cellCount <= gb.cellCount;
        const LayerGrid& walked = walkA ? ga : gb;
        const LayerGrid& other = walkA ? gb : ga;
        const uint32_t* walkedStarts = m_cellStarts.data() + walked.keyBase;
        const uint32_t* otherStarts = m_cellStarts.data() + other.keyBase;
        const GridCell* coords = m_cellCoords.data() + walked.cellBase;
        for (uint32_t cell = 0; cell < walked.cellCount; ++cell) {
            const int32_t found = FindCell(other, coords[cell].x, coords[cell].z);
            if (found < 0)
                continue;
            const uint32_t* kw = walkedStarts + 4 * cell;
            const uint32_t* ko = otherStarts + 4 * static_cast<uint32_t>(found);
            const uint32_t* ka = walkA ? kw : ko;
            const uint32_t* kb = walkA ? ko : kw;
            meet(ka[0], ka[1], kb[0], kb[4], false);
            meet(ka[1], ka[2], kb[0], kb[1], false);
            meet(ka[1], ka[2], kb[2], kb[3], false);
            meet(ka[2], ka[3], kb[0], kb[2], false);
            meet(ka[3], ka[4], kb[0], kb[1], false);
        }
    }
    // Big ones meet everything of the other side; within a layer, each pair once.
    for (uint32_t k = ga.bigBegin; k < ga.bigEnd; ++k) {
        const uint32_t bi = m_bigElements[k];
        const BoundsElement& big = m_elements[bi];
        for (uint32_t qi = same ? bi + 1 : gb.begin; qi < gb.end; ++qi)
            if (Overlap3(big, m_elements[qi]))
                f(bi, qi);
    }
    for (uint32_t k = gb.bigBegin; k < gb.bigEnd; ++k) {
        const uint32_t bi = m_bigElements[k];
        const BoundsElement& big = m_elements[bi];
        for (uint32_t pi = ga.begin; pi < (same ? bi : ga.end); ++pi) {
            const BoundsElement& p = m_elements[pi];
            if (!p.big && Overlap3(p, big))
                f(pi, bi);
        }
    }
}

bool Collision3DSystem::PairsComeInOrder(const LayerGrid& g) const
{
    // Within a layer, a cell gives pairs from its first group (with itself and the others) and
    // from its second group with its third. The walk gives them in the loops' order when only one
    // cell gives any, from its first group alone, whose entries are in element order, and no
    // collider is big.
    if (g.bigBegin != g.bigEnd)
        return false;
    const uint32_t* k = m_cellStarts.data() + g.keyBase;
    bool found = false;
    for (uint32_t cell = 0; cell < g.cellCount; ++cell, k += 4) {
        if (k[0] == k[1] && (k[1] == k[2] || k[2] == k[3]))
            continue;
        if (found || k[1] != k[4])
            return false;
        found = true;
    }
    return found;
}

void Collision3DSystem::GridPairs(int32_t a, int32_t b)
{
    // The grid gives the pairs cell by cell; the pair loops test them by the first collider's slot,
    // then the second's. The pairs are gathered by first collider (keeping the order they came
    // in), each collider's partners put in order, and tested.
    const LayerGrid& ga = m_grids[a];
    const LayerGrid& gb = m_grids[b];
    const int32_t* colliders = m_elementColliders.data();
    if (a == b && PairsComeInOrder(ga)) {
        // A crowd in one cell: its pairs are tested as the walk gives them.
        uint32_t current = UINT32_MAX;
        int32_t pa = -1;
        ForEachGridPair(ga, ga, [this, colliders, &current, &pa](uint32_t p, uint32_t q) {
            if (p != current) {
                current = p;
                pa = colliders[p];
                FlushRun();
                ApplyLaterAdds(pa);
                StartRun(pa);
            }
            PairTest(pa, colliders[q], true);
        });
        EndRun();
        ApplyLaterAdds();
        return;
    }
    const uint32_t n = ga.end - ga.begin;
    const uint32_t base = ga.begin;
    m_partnerStarts.assign(static_cast<std::size_t>(n) + 1, 0u);
    uint32_t* starts = m_partnerStarts.data();
    // The walk counts each collider's partners and keeps the pairs while they fit in the room
    // reserved for them; past that (a crowd), it runs a second time, the same, to write them at
    // their places, so the pairs of a crowd are never held all at once.
    m_pairScratch.clear();
    const std::size_t room = m_pairScratch.capacity();
    bool kept = true;
    ForEachGridPair(ga, gb, [this, starts, base, room, &kept](uint32_t p, uint32_t q) {
        ++starts[p - base];
        if (m_pairScratch.size() < room)
            m_pairScratch.push_back({p, q});
        else
            kept = false;
    });
    const bool across = a != b;
    uint32_t total = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t count = starts[i];
        starts[i] = total;
        total += count;
    }
    starts[n] = total;
    if (total == 0)
        return;
    m_partners.resize(total);
    uint32_t* partners = m_partners.data();
    if (kept) {
        for (const ElementPair& pair : m_pairScratch)
            partners[starts[pair.p - base]++] = pair.q;
    } else {
        ForEachGridPair(ga, gb, [partners, starts, base](uint32_t p, uint32_t q) { partners[starts[p - base]++] = q; });
    }
    // The fill moved each start to the next collider's: the runs are [starts[i - 1], starts[i]).
    uint32_t begin = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t end = starts[i];
        if (end == begin)
            continue;
        uint32_t* first = partners + begin;
        uint32_t* last = partners + end;
        begin = end;
        if (static_cast<std::size_t>(last - first) <= kSortInPlace) {
            for (uint32_t* x = first + 1; x < last; ++x) {
                const uint32_t v = *x;
                uint32_t* y = x;
                for (; y > first && y[-1] > v; --y)
                    *y = y[-1];
                *y = v;
            }
        } else if (!std::is_sorted(first, last)) {
            std::sort(first, last);
        }
        const int32_t pa = colliders[base + i];
        // The first collider's list is read and written here: its waiting entries come first.
        ApplyLaterAdds(pa);
        StartRun(pa);
        for (uint32_t* q = first; q < last; ++q) {
            const int32_t pb = colliders[*q];
            if (!across || pb != pa)
                PairTest(pa, pb, true);
        }
        EndRun();
    }
    ApplyLaterAdds();
}

void Collision3DSystem::DirectPairs(int32_t a, int32_t b)
{
    // Every element of a against every one of b (later ones within a layer), both in slot order:
    // the loops' own order, so the pairs whose boxes meet are tested as they are met. The boxes of
    // b are compared four at a time and the ones that meet taken lane by lane.
    const LayerGrid& ga = m_grids[a];
    const LayerGrid& gb = m_grids[b];
    const bool across = a != b;
    const BoundsElement* elements = m_elements.data();
    const BoxBlock* blocks = m_boxBlocks.data() + gb.blockBase;
    const uint32_t blockCount = (gb.end - gb.begin + 3) / 4;
    for (uint32_t p = ga.begin; p < ga.end; ++p) {
        const BoundsElement& ep = elements[p];
        const int32_t pa = ep.collider;
        // The first of b's elements to meet p, counted from b's first.
        const uint32_t from = across ? 0 : p + 1 - gb.begin;
        const BoxProbe probe(ep);
        bool started = false;
        for (uint32_t k = from / 4; k < blockCount; ++k) {
            uint32_t meets = probe.Meets(blocks[k]);
            if (k == from / 4)
                meets &= ~0u << (from % 4);
            for (; meets != 0; meets &= meets - 1) {
                const uint32_t q = gb.begin + 4 * k + static_cast<uint32_t>(std::countr_zero(meets));
                const int32_t pb = elements[q].collider;
                if (across && pb == pa)
                    continue;
                if (!started) {
                    // The first collider's list is read and written here: its waiting entries come first.
                    ApplyLaterAdds(pa);
                    StartRun(pa);
                    started = true;
                }
                PairTest(pa, pb, true);
            }
        }
        if (started)
            EndRun();
    }
    ApplyLaterAdds();
}

void Collision3DSystem::TestLayerPairsGrid()
{
    uint32_t needed = 0;
    for (int32_t a = 0; a < m_layerCount; ++a)
        if (m_masks[a] != 0)
            needed |= 1u << a;
    BuildLayerElements(needed);
    // Layers without a live collider this frame take part in nothing. A pair of layers with few
    // enough colliders between them is tested directly; only the layers of the others get a grid.
    uint32_t present = 0;
    for (int32_t a = 0; a < m_layerCount; ++a)
        if (m_grids[a].begin != m_grids[a].end)
            present |= 1u << a;
    auto direct = [this](int32_t a, int32_t b) {
        const uint64_t na = m_grids[a].end - m_grids[a].begin;
        const uint64_t nb = m_grids[b].end - m_grids[b].begin;
        return (a == b ? na * (na - 1) / 2 : na * nb) <= kDirectPairTests;
    };
    uint32_t gridded = 0;
    for (int32_t a = 0; a < m_layerCount; ++a) {
        if (!((present >> a) & 1u))
            continue;
        for (uint32_t rest = (m_masks[a] & present) >> a << a; rest != 0; rest &= rest - 1) {
            const int32_t b = std::countr_zero(rest);
            if (!direct(a, b))
                gridded |= (1u << a) | (1u << b);
        }
    }
    if (gridded != 0)
        BuildLayerGrids(gridded);

    for (int32_t a = 0; a < m_layerCount; ++a) {
        if (!((present >> a) & 1u))
            continue;
        for (uint32_t rest = (m_masks[a] & present) >> a << a; rest != 0; rest &= rest - 1) {
            const int32_t b = std::countr_zero(rest);
            if (direct(a, b))
                DirectPairs(a, b);
            else
                GridPairs(a, b);
        }
    }
}
