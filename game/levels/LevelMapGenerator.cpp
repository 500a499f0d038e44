/*
 * Lays out a random path of arena tiles and builds it from prefabs when a level event asks for it.
 * Generate reads the component's child tiles as templates, FileTemplates sorts their indices into
 * buckets by the way a path runs through them, and StartCandidates tells which headings a path can
 * start in. Walk then lets a PathWalk draw from the buckets step by step on an integer grid and
 * shifts the result so that its lowest cells are at 0. A failed walk yields no tiles, and no
 * object is created before the walk has succeeded.
 */
#include "game/levels/LevelMapGenerator.h"

#include <algorithm>
#include <unordered_map>

#include "game/common/PropertyBounds.h"
#include "game/levels/ArenaTile.h"

using Heading = LevelMapGenerator::Heading;

namespace {

// ArenaTileFlags reads directions as 1 "+X", 2 "-X", 3 "+Y", 4 "-Y".
Heading HeadingOfFlagDirection(int32_t direction)
{
    switch (direction) {
    case 1: return LevelMapGenerator::kPlusX;
    case 2: return LevelMapGenerator::kMinusX;
    case 3: return LevelMapGenerator::kPlusY;
    default: return LevelMapGenerator::kMinusY;
    }
}

bool SameAxis(Heading a, Heading b) { return (a <= LevelMapGenerator::kMinusY) == (b <= LevelMapGenerator::kMinusY); }

// The directed bucket of a path tile with sides entry and leaving, travelled out through leaving.
int32_t DirectedBucket(Heading entry, Heading leaving)
{
    // Sides are turned into headings here: a tile entered by its -X side is crossed toward +X, so
    // the entry is flipped. Entry -X with leaving +X gives the straight toward +X; entry -X with
    // leaving +Y gives the corner from +X to +Y.
    if (entry == LevelMapGenerator::Opposite(leaving))
        return LevelMapGenerator::StraightBucket(leaving);
    return LevelMapGenerator::CornerBucket(LevelMapGenerator::Opposite(entry), leaving);
}

// The shop bucket of a pair of sides.
int32_t ShopBucketOfSides(Heading a, Heading b)
{
    // Shop tiles have no direction, so the order of the sides does not matter: -X with +Y and +Y
    // with -X both give kShopMinusXPlusY. Past this test one side must lie on X and the other on
    // Y.
    if (a == LevelMapGenerator::Opposite(b))
        return LevelMapGenerator::ShopStraightBucket(a);
    const bool plusX = a == LevelMapGenerator::kPlusX || b == LevelMapGenerator::kPlusX;
    const bool plusY = a == LevelMapGenerator::kPlusY || b == LevelMapGenerator::kPlusY;
    if (plusX)
        return plusY ? LevelMapGenerator::kShopPlusXPlusY : LevelMapGenerator::kShopPlusXMinusY;
    return plusY ? LevelMapGenerator::kShopMinusXPlusY : LevelMapGenerator::kShopMinusXMinusY;
}

bool Odd() { return (GameRand::Next() & 1) != 0; }

// One walk: the cursor, the heading, the tiles placed so far.
class PathWalk {
public:
    // Left and right are fixed against the start heading, not the current one. The walk heads only
    // along main, left or right and so never runs back against main. Templates, buckets and out
    // are held by reference and must outlive the walk.
    PathWalk(const std::vector<LevelMapGenerator::TileTemplate>& templates, const LevelMapGenerator::Buckets& buckets,
             const LevelMapGenerator::StartCandidate& start, std::vector<LevelMapGenerator::PlacedTile>& out)
        : m_templates(templates), m_buckets(buckets), m_out(out), m_main(start.heading),
          m_left(LevelMapGenerator::LeftOf(start.heading)), m_right(LevelMapGenerator::RightOf(start.heading)),
          m_leftFlag(start.left), m_rightFlag(start.right), m_heading(start.heading)
    {
    }

    bool Run(LevelMapGenerator::WalkTargets targets)
    {
        int64_t tiles = targets.tiles;
        int64_t cells = targets.cells;
        // The limit is raised to the larger target, as each step lays one tile, and then capped: a
        // limit of 20 with 35 tiles gives 35 steps. A target of -1 means none and drops out of the
        // maximum.
        const int64_t iterations = std::min(
            std::max({static_cast<int64_t>(targets.iterationLimit), tiles, cells}), LevelMapGenerator::kMaxIterations);

        // The start tile, centred on (0, 0); the cursor on its edge cell along the main heading.
        uint32_t tile = 0;
        if (!Pick(LevelMapGenerator::StartBucket(m_main), tile))
            return false;
        m_out.push_back({0, 0, tile});
        m_lastSize = m_templates[tile].Size();
        // Half is 0 for size 1 and 1 for size 3: a start tile of size 3 covers -1 to 1, so the
        // cursor goes to 1 along the main heading.
        Advance(m_main, static_cast<int32_t>(m_lastSize / 2));
        // The start tile counts toward the targets: of 5 tiles asked for, 4 are left to the loop.
        // Closing straights, a last corner and the end tile come on top.
        if (tiles > 0)
            --tiles;
        if (cells > 0)
            cells -= static_cast<int64_t>(m_lastSize) * m_lastSize;

        uint32_t shopCounter = targets.shopTileIndex;
        for (int64_t i = 0; i < iterations; ++i) {
            bool shopStep = false;
            // The counter reaches 0 on step ShopTileIndex: with 3 the third loop step asks for a
            // shop, the fourth tile counting the start. Once a shop is laid it stays at 0, so a
            // walk gets at most one, and an index of 0 asks for none.
            if (shopCounter != 0 && --shopCounter == 0)
                shopStep = true;
            int32_t bucket = -1;
            Heading after = m_heading;
            if (shopStep) {
                bucket = ShopChoice(after);
                if (bucket < 0)
                    shopCounter = 1;  // no shop tile fits here: try again next step
            }
            if (bucket < 0)
                bucket = NormalChoice(after);
            if (!Pick(bucket, tile))
                return false;
            const uint32_t size = Place(tile, m_heading, after);
            if (tiles > 0 && --tiles == 0)
                break;
            if (cells > 0) {
                cells -= static_cast<int64_t>(size) * size;
                if (cells == 0)
                    break;
            }
        }

        // A tile of size 3 is followed by straights until one of size 1 is down; a straight bucket
        // with no tile of size 1 could never end that.
        const int32_t straight = LevelMapGenerator::StraightBucket(m_heading);
        if (m_lastSize == 3 && !HoldsSizeOne(straight))
            return false;
        // Each draw may give another tile of size 3, so the number of straights is open; the cap
        // keeps the loop finite even when the draws never give size 1.
        for (int64_t i = 0; m_lastSize == 3 && i < LevelMapGenerator::kMaxIterations; ++i) {
            if (!Pick(straight, tile))
                return false;
            Place(tile, m_heading, m_heading);
        }
        if (m_lastSize == 3)
            return false;
        return PlaceEnd();
    }

private:
    bool NonEmpty(int32_t bucket) const { return bucket >= 0 && !m_buckets[bucket].empty(); }

    // One draw: the template at Next() mod the bucket's size. False for an empty bucket.
    bool Pick(int32_t bucket, uint32_t& tile) const
    {
        if (!NonEmpty(bucket))
            return false;
        const std::vector<uint32_t>& list = m_buckets[bucket];
        tile = list[static_cast<std::size_t>(GameRand::Next()) % list.size()];
        return true;
    }

    bool HoldsSizeOne(int32_t bucket) const
    {
        return NonEmpty(bucket) && std::any_of(m_buckets[bucket].begin(), m_buckets[bucket].end(),
                                               [&](uint32_t t) { return m_templates[t].Size() == 1; });
    }

    void Advance(Heading h, int32_t by)
    {
        m_x += LevelMapGenerator::StepX(h) * by;
        m_y += LevelMapGenerator::StepY(h) * by;
    }

    // Puts the tile beyond the cursor along before; a tile of size 3 leaves the cursor on its edge
    // cell toward after (the heading it is left by). Returns the tile's size.
    uint32_t Place(uint32_t tile, Heading before, Heading after)
    {
        // With the cursor at (5, 0) and heading +X, a tile of size 3 is centred at (7, 0) and
        // covers x 6 to 8; left toward +Y, the cursor ends at (7, 1). A tile of size 1 goes to (6,
        // 0) and the cursor stays on it, since its one cell is also its edge.
        const uint32_t size = m_templates[tile].Size();
        const int32_t half = static_cast<int32_t>(size / 2);
        Advance(before, half + 1);
        m_out.push_back({m_x, m_y, tile});
        if (half == 1)
            Advance(after, 1);
        m_heading = after;
        m_lastSize = size;
        return size;
    }

    // A plain step: the bucket, and in after the heading the walk leaves the tile by.
    int32_t NormalChoice(Heading& after) const
    {
        after = m_heading;
        // In a plain step a size 3 tile is followed by a straight, and a walk with no turn flag
        // does not turn; neither case uses a draw. Otherwise one draw in three goes straight on.
        if (m_lastSize == 3 || (!m_leftFlag && !m_rightFlag) || GameRand::Next() % 3 == 0)
            return LevelMapGenerator::StraightBucket(m_heading);
        if (m_heading == m_main) {
            // At least one flag is set here, so when left is not taken right is allowed. Odd is
            // drawn only when both are, giving even odds.
            if (m_leftFlag && (!m_rightFlag || Odd())) {
                after = m_left;
                return LevelMapGenerator::CornerBucket(m_main, m_left);
            }
            after = m_right;
            return LevelMapGenerator::CornerBucket(m_main, m_right);
        }
        // Off the main heading a turn can only lead back to main; going from left to right takes
        // at least two turns.
        if (m_heading == m_left && NonEmpty(LevelMapGenerator::CornerBucket(m_left, m_main))) {
            after = m_main;
            return LevelMapGenerator::CornerBucket(m_left, m_main);
        }
        if (NonEmpty(LevelMapGenerator::CornerBucket(m_right, m_main))) {
            after = m_main;
            return LevelMapGenerator::CornerBucket(m_right, m_main);
        }
        return LevelMapGenerator::StraightBucket(m_heading);
    }

    // A shop step: the bucket, or -1 when no shop tile fits.
    int32_t ShopChoice(Heading& after) const
    {
        after = m_heading;
        const int32_t onMain = LevelMapGenerator::ShopStraightBucket(m_main);
        // Left and right lie on one axis, and shop tiles have no direction, so this bucket serves
        // both side headings.
        const int32_t onOther = LevelMapGenerator::ShopStraightBucket(m_left);
        if (m_lastSize == 3) {
            if (m_heading == m_main)
                return NonEmpty(onMain) ? onMain : NonEmpty(onOther) ? onOther : -1;
            return NonEmpty(onOther) ? onOther : -1;
        }
        const int32_t toLeft = LevelMapGenerator::ShopCornerBucket(m_main, m_left);
        const int32_t toRight = LevelMapGenerator::ShopCornerBucket(m_main, m_right);
        const auto turnLeft = [&] {
            after = m_left;
            return toLeft;
        };
        const auto turnRight = [&] {
            after = m_right;
            return toRight;
        };
        if (m_heading == m_main) {
            if (NonEmpty(onMain)) {
                // With the straight and both corners open, two draws decide: left comes up one
                // time in four, right two in four (once through each test) and straight on one in
                // four.
                if (m_leftFlag && NonEmpty(toLeft) && Odd())
                    return (m_rightFlag && NonEmpty(toRight) && Odd()) ? turnRight() : turnLeft();
                if (m_rightFlag && NonEmpty(toRight) && Odd())
                    return turnRight();
                return onMain;
            }
            if (m_leftFlag && NonEmpty(toLeft))
                return (m_rightFlag && NonEmpty(toRight) && Odd()) ? turnRight() : turnLeft();
            if (m_rightFlag && NonEmpty(toRight))
                return turnRight();
            return -1;
        }
        // On a side heading the shop either goes straight on or turns back to main, at even odds
        // when both are open; when neither is, -1 makes Run lay a plain tile and try again next
        // step.
        const int32_t back = LevelMapGenerator::ShopCornerBucket(m_heading, m_main);
        if (NonEmpty(onOther)) {
            if (NonEmpty(back) && Odd()) {
                after = m_main;
                return back;
            }
            return onOther;
        }
        if (NonEmpty(back)) {
            after = m_main;
            return back;
        }
        return -1;
    }

    // The end tile, after a corner onto a heading that has end tiles when the current one has none.
    bool PlaceEnd()
    {
        uint32_t tile = 0;
        const Heading h = m_heading;
        Heading endHeading = h;
        int32_t endBucket = -1;
        if (h == m_main && NonEmpty(LevelMapGenerator::EndBucket(m_main))) {
            endBucket = LevelMapGenerator::EndBucket(m_main);
        } else if (h == m_left && NonEmpty(LevelMapGenerator::EndBucket(m_left))) {
            endBucket = LevelMapGenerator::EndBucket(m_left);
        } else if (NonEmpty(LevelMapGenerator::EndBucket(m_right))) {
            endBucket = LevelMapGenerator::EndBucket(m_right);
        } else if (h == m_main && NonEmpty(LevelMapGenerator::EndBucket(m_left))) {
            if (!Pick(LevelMapGenerator::CornerBucket(m_main, m_left), tile))
                return false;
            Place(tile, h, m_left);
            endBucket = LevelMapGenerator::EndBucket(m_left);
            endHeading = m_left;
        } else if (h != m_main && NonEmpty(LevelMapGenerator::EndBucket(m_main))) {
            const Heading from = h == m_right ? m_right : m_left;
            if (!Pick(LevelMapGenerator::CornerBucket(from, m_main), tile))
                return false;
            Place(tile, h, m_main);
            endBucket = LevelMapGenerator::EndBucket(m_main);
            endHeading = m_main;
        } else {
            return false;
        }
        if (!Pick(endBucket, tile))
            return false;
        // No tile follows, so the cursor stops at the centre instead of moving on to an edge. From
        // (7, 1) toward +Y an end tile of size 3 is centred at (7, 3) and covers y 2 to 4.
        Advance(endHeading, static_cast<int32_t>(m_templates[tile].Size() / 2) + 1);
        m_out.push_back({m_x, m_y, tile});
        return true;
    }

    const std::vector<LevelMapGenerator::TileTemplate>& m_templates;
    const LevelMapGenerator::Buckets& m_buckets;
    std::vector<LevelMapGenerator::PlacedTile>& m_out;
    const Heading m_main;
    const Heading m_left;
    const Heading m_right;
    const bool m_leftFlag;
    const bool m_rightFlag;
    Heading m_heading;
    // The cursor: between steps it is the edge cell of the last tile on the side the path leaves
    // by, so the next tile starts one cell further.
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint32_t m_lastSize = 1;
};

}  // namespace

// A quarter turn counter-clockwise with X to the right and Y up: +Y, -X, -Y, +X and back to +Y.
// RightOf undoes it.
Heading LevelMapGenerator::LeftOf(Heading h)
{
    switch (h) {
    case kPlusY: return kMinusX;
    case kMinusX: return kMinusY;
    case kMinusY: return kPlusX;
    default: return kPlusY;
    }
}

Heading LevelMapGenerator::RightOf(Heading h)
{
    switch (h) {
    case kPlusY: return kPlusX;
    case kPlusX: return kMinusY;
    case kMinusY: return kMinusX;
    default: return kPlusY;
    }
}

Heading LevelMapGenerator::Opposite(Heading h)
{
    switch (h) {
    case kPlusY: return kMinusY;
    case kMinusY: return kPlusY;
    case kMinusX: return kPlusX;
    default: return kMinusX;
    }
}

int32_t LevelMapGenerator::StepX(Heading h) { return h == kPlusX ? 1 : h == kMinusX ? -1 : 0; }
int32_t LevelMapGenerator::StepY(Heading h) { return h == kPlusY ? 1 : h == kMinusY ? -1 : 0; }

int32_t LevelMapGenerator::StraightBucket(Heading toward)
{
    switch (toward) {
    case kPlusX: return kStraightPlusX;
    case kMinusX: return kStraightMinusX;
    case kMinusY: return kStraightMinusY;
    default: return kStraightPlusY;
    }
}

// Both arguments are headings, not sides. Only the sign of to is looked at, as from already fixes
// its axis, so the two must be perpendicular: from +X to +X would come out as the corner toward
// +Y.
int32_t LevelMapGenerator::CornerBucket(Heading from, Heading to)
{
    const bool positive = to == kPlusX || to == kPlusY;
    switch (from) {
    case kPlusX: return positive ? kCornerPlusXPlusY : kCornerPlusXMinusY;
    case kMinusX: return positive ? kCornerMinusXPlusY : kCornerMinusXMinusY;
    case kPlusY: return positive ? kCornerPlusYPlusX : kCornerPlusYMinusX;
    default: return positive ? kCornerMinusYPlusX : kCornerMinusYMinusX;
    }
}

int32_t LevelMapGenerator::ShopCornerBucket(Heading from, Heading to) { return ShopBucketOfSides(Opposite(from), to); }

int32_t LevelMapGenerator::ShopStraightBucket(Heading h)
{
    return (h == kPlusY || h == kMinusY) ? kShopPlusYMinusY : kShopPlusXMinusX;
}

LevelMapGenerator::Buckets LevelMapGenerator::FileTemplates(const std::vector<TileTemplate>& templates)
{
    Buckets buckets;
    for (uint32_t i = 0; i < templates.size(); ++i) {
        const ArenaTileFlags& flags = templates[i].flags;
        const Heading one = HeadingOfFlagDirection(flags.GetEntryPointOne());
        const Heading two = HeadingOfFlagDirection(flags.GetEntryPointTwo());
        switch (flags.GetTileType()) {
        case kArenaTileStartPoint: buckets[StartBucket(one)].push_back(i); break;
        case kArenaTileEndPoint: buckets[EndBucket(one)].push_back(i); break;
        case kArenaTileTwoWay:
            // A two-way tile is filed once per direction: sides -X and +Y give the corner from +X
            // to +Y and the one from -Y to -X. Equal sides are dropped, since DirectedBucket would
            // take them for a corner.
            if (one != two) {
                buckets[DirectedBucket(one, two)].push_back(i);
                buckets[DirectedBucket(two, one)].push_back(i);
            }
            break;
        case kArenaTileOneWay:
            if (one != two)
                buckets[DirectedBucket(one, two)].push_back(i);
            break;
        case kArenaTileShopPoint:
            if (one != two)
                buckets[ShopBucketOfSides(one, two)].push_back(i);
            break;
        default: break;
        }
    }
    return buckets;
}

std::array<LevelMapGenerator::StartCandidate, 4> LevelMapGenerator::StartCandidates(const Buckets& buckets)
{
    // Per heading: the end bucket that makes it usable, the pairs that make it usable with a turn
    // flag, and the buckets that add a turn flag to a usable one.
    struct Row {
        int32_t end;
        int32_t left[2];
        int32_t right[2];
        int32_t alsoLeft;
        int32_t alsoRight;
    };
    // The rows must stand in the order of the Heading values, because h picks both the row and the
    // heading.
    static constexpr Row kRows[4] = {
        {kEndPlusY, {kEndMinusX, kEndPlusX}, {kCornerPlusYMinusX, kCornerPlusYPlusX}, kCornerPlusXPlusY, kCornerMinusXPlusY},
        {kEndMinusY, {kEndMinusX, kEndPlusX}, {kCornerMinusYMinusX, kCornerMinusYPlusX}, kCornerPlusXMinusY, kCornerMinusXMinusY},
        {kEndMinusX, {kEndPlusY, kEndMinusY}, {kCornerPlusXPlusY, kCornerPlusXMinusY}, kCornerPlusYMinusX, kCornerMinusYMinusX},
        {kEndPlusX, {kEndPlusY, kEndMinusY}, {kCornerMinusXPlusY, kCornerMinusXMinusY}, kCornerPlusYPlusX, kCornerMinusYPlusX},
    };
    const auto has = [&](int32_t b) { return !buckets[b].empty(); };
    std::array<StartCandidate, 4> candidates;
    for (int32_t h = 0; h < 4; ++h) {
        StartCandidate& c = candidates[h];
        c.heading = static_cast<Heading>(h);
        if (!has(StartBucket(c.heading)))
            continue;
        const Row& row = kRows[h];
        c.left = has(row.left[0]) && has(row.left[1]);
        c.right = has(row.right[0]) && has(row.right[1]);
        c.usable = has(row.end) || c.left || c.right;
        // The extra buckets are read only once the heading is usable, so they can add a turn but
        // cannot make a heading usable by themselves.
        if (c.usable) {
            c.left = c.left || has(row.alsoLeft);
            c.right = c.right || has(row.alsoRight);
        }
    }
    return candidates;
}

bool LevelMapGenerator::Walk(const std::vector<TileTemplate>& templates, const Buckets& buckets,
                             const StartCandidate& start, WalkTargets targets, std::vector<PlacedTile>& out)
{
    out.clear();
    PathWalk walk(templates, buckets, start, out);
    if (!walk.Run(targets)) {
        out.clear();
        return false;
    }
    // The lowest cells covered go to grid 0.
    int32_t minX = 0;
    int32_t minY = 0;
    // The minimum can start at 0 because the start tile covers (0, 0). With a tile of size 1 at
    // (0, 0) and one of size 3 at (-4, 2), minX is -5 and minY 0: they move to (5, 0) and (1, 2),
    // and the larger one covers x 0 to 2.
    for (const PlacedTile& t : out) {
        const int32_t half = static_cast<int32_t>(templates[t.tile].Size() / 2);
        minX = std::min(minX, t.x - half);
        minY = std::min(minY, t.y - half);
    }
    for (PlacedTile& t : out) {
        t.x -= minX;
        t.y -= minY;
    }
    return true;
}

void LevelMapGenerator::RegisterProperties()
{
    AddProperty<&LevelMapGenerator::m_generationEventName>("GenerationEventName");
    AddProperty<&LevelMapGenerator::m_generatedMapEventName>("GeneratedMapEventName");
    AddProperty<&LevelMapGenerator::m_levelMapName>("LevelMapName");
    AddProperty<&LevelMapGenerator::GetArenaCountMin, &LevelMapGenerator::SetArenaCountMin>("ArenaCountMin");
    AddProperty<&LevelMapGenerator::GetArenaCountMax, &LevelMapGenerator::SetArenaCountMax>("ArenaCountMax");
    AddProperty<&LevelMapGenerator::GetGridCountMin, &LevelMapGenerator::SetGridCountMin>("GridCountMin");
    AddProperty<&LevelMapGenerator::GetGridCountMax, &LevelMapGenerator::SetGridCountMax>("GridCountMax");
    AddProperty<&LevelMapGenerator::m_iterationLimit>("IterationLimit");
    AddProperty<&LevelMapGenerator::m_shopTileIndex>("ShopTileIndex");
    AddProperty<&LevelMapGenerator::m_gridTileSize>("GridTileSize");
    AddProperty<&LevelMapGenerator::m_defaultHeight>("DefaultHeight");
    AddProperty<&LevelMapGenerator::m_clearOnComplete>("ClearOnComplete");
}

TW_REGISTER_COMPONENT(LevelMapGenerator);

void LevelMapGenerator::Start()
{
    // Settings that would make a walk longer than the longest one are held to it (one line).
    m_iterationLimit = static_cast<uint32_t>(bounds::AtMost(*this, "IterationLimit", int64_t{m_iterationLimit}, kMaxIterations));
    // The extra 1 is there because DrawTarget excludes its maximum: the largest count that can be
    // drawn is then kMaxIterations.
    m_arenaCountMax = bounds::AtMost(*this, "ArenaCountMax", m_arenaCountMax, static_cast<int32_t>(kMaxIterations + 1));
    m_gridCountMax = bounds::AtMost(*this, "GridCountMax", m_gridCountMax, static_cast<int32_t>(kMaxIterations + 1));
    ObserveGlobalEvent(LevelEventType::MakeKey(m_generationEventName.empty() ? LEVEL_START : LEVEL_EVENT_END),
                       &LevelMapGenerator::OnLevelEvent);
}

void LevelMapGenerator::OnLevelEvent(const EventType& event)
{
    if (!m_generationEventName.empty()) {
        const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
        if (!data || data->GetName() != m_generationEventName)
            return;
    }
    Generate();
    if (m_clearOnComplete) {
        if (GameObject* own = GetGameObject(); own && !own->IsDestroyQueued())
            own->Destroy();
    }
    // Sent whether or not Generate returned a map, so a listener cannot take it as proof that one
    // exists.
    QueueLevelEvent(LEVEL_EVENT_END, m_generatedMapEventName);
}

int32_t LevelMapGenerator::DrawTarget(int32_t min, int32_t max)
{
    // -1 means no target. The maximum is excluded: 3 and 7 give 3 to 6, and a fixed count of 5 is
    // written as 5 and 6, since equal values give no target.
    if (min < 0 || min >= max)
        return -1;
    return min + GameRand::Next() % (max - min);
}

GameObject* LevelMapGenerator::Generate()
{
    std::vector<TileTemplate> templates;
    const Transform* own = GetTransform();
    if (own && Transforms()) {
        for (const int32_t index : own->m_children) {
            const Transform* child = Transforms()->Get(index);
            const GameObject* object = child ? child->GetGameObject() : nullptr;
            const ArenaTile* tile = object ? object->GetComponent<ArenaTile>() : nullptr;
            if (tile)
                templates.push_back({object->GetName(), tile->Flags()});
        }
    }
    const Buckets buckets = FileTemplates(templates);
    std::vector<StartCandidate> usable;
    for (const StartCandidate& c : StartCandidates(buckets))
        if (c.usable)
            usable.push_back(c);
    if (usable.empty())
        return nullptr;

    WalkTargets targets;
    targets.tiles = DrawTarget(m_arenaCountMin, m_arenaCountMax);
    targets.cells = DrawTarget(m_gridCountMin, m_gridCountMax);
    targets.iterationLimit = m_iterationLimit;
    targets.shopTileIndex = m_shopTileIndex;
    // The targets above are drawn before the reseed; the start heading and the walk use the new
    // seed.
    GameRand::SeedFromTime();
    const StartCandidate& start = usable[static_cast<std::size_t>(GameRand::Next()) % usable.size()];
    std::vector<PlacedTile> placed;
    if (!Walk(templates, buckets, start, targets, placed))
        return nullptr;

    const ObjectHandle rootHandle = CreateObjectAtPosition(Vector3{}, m_levelMapName.c_str());
    GameObject* root = rootHandle.Resolve();
    if (!root)
        return nullptr;
    // Each template's prefab is looked up (and read) once per generation; one that cannot be read
    // is reported once and its tiles are left out.
    std::unordered_map<uint32_t, int32_t> prefabOfTemplate;
    for (const PlacedTile& t : placed) {
        // -1 goes in first and is overwritten only on success, so a template that failed is not
        // tried again for its other tiles.
        auto [entry, added] = prefabOfTemplate.try_emplace(t.tile, -1);
        if (added) {
            const std::string& name = templates[t.tile].name;
            entry->second = Prefabs().FindIndex(name);
            if (entry->second < 0 && Prefabs().Load(name))
                entry->second = Prefabs().Count() - 1;
        }
        GameObject* object = entry->second >= 0 ? Instantiate(entry->second) : nullptr;
        Transform* transform = object ? object->GetTransform() : nullptr;
        if (!transform)
            continue;
        // Grid y becomes world z: with a tile size of 10, cell (3, 2) lands at x 30, z 20. The
        // cell is the tile's centre, whatever its size.
        transform->SetPosition(Vector3{static_cast<float>(t.x) * m_gridTileSize, m_defaultHeight,
                                       static_cast<float>(t.y) * m_gridTileSize});
        transform->SetParentHandle(rootHandle);
    }
    return root;
}
