// The arena's map generator: templates filed into their buckets, the walk from a start tile to an
// end tile (fixed layouts, the tile and cell targets, the shop step) and, over many seeds, that
// every map is one connected path inside its grid or no map at all; then the component in a scene:
// the tiles placed from their prefabs and the completion event.
#include "game/levels/LevelMapGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/GameTest.h"
#include "game/levels/ArenaTile.h"
#include "support/EventRecorder.h"

namespace {

using G = LevelMapGenerator;
using Template = G::TileTemplate;

// Set directions of ArenaTileFlags.
enum Side : int32_t { kPX = 0, kMX = 1, kPY = 2, kMY = 3 };

Template Tile(const char* name, int32_t type, int32_t one, int32_t two, uint32_t size = 1)
{
    Template t{name, {}};
    t.flags.SetTileType(type);
    t.flags.SetEntryPointTwo(two == one ? (one ^ 1) : two);  // keep the pair apart while setting
    t.flags.SetEntryPointOne(one);
    t.flags.SetEntryPointTwo(two);
    t.flags.SetTileSize(size);
    return t;
}

// The buckets a template lands in.
std::vector<int32_t> BucketsOf(const Template& t)
{
    const G::Buckets buckets = G::FileTemplates({t});
    std::vector<int32_t> in;
    for (int32_t b = 0; b < G::kBucketCount; ++b)
        if (!buckets[b].empty())
            in.push_back(b);
    return in;
}

TEST(LevelMapGeneratorFiling, EachKindOfTemplateLandsInItsBuckets)
{
    struct Case {
        Template tile;
        std::vector<int32_t> buckets;
    };
    ArenaTile flipped;  // "-X" then "-X" in a file: the second flips the first to "+X"
    flipped.SetEntryPointOneText("-X");
    flipped.SetEntryPointTwoText("-X");
    flipped.SetTileTypeText("one_way");
    const Case cases[] = {
        {Tile("s+Y", kArenaTileStartPoint, kPY, kMY), {0}},
        {Tile("s-Y", kArenaTileStartPoint, kMY, kPY), {1}},
        {Tile("s-X", kArenaTileStartPoint, kMX, kPX), {2}},
        {Tile("s+X", kArenaTileStartPoint, kPX, kMX), {3}},
        {Tile("e+Y", kArenaTileEndPoint, kPY, kPX), {4}},
        {Tile("e-Y", kArenaTileEndPoint, kMY, kPX), {5}},
        {Tile("e-X", kArenaTileEndPoint, kMX, kPX), {6}},
        {Tile("e+X", kArenaTileEndPoint, kPX, kMX), {7}},
        {Tile("straight X", kArenaTileTwoWay, kMX, kPX), {8, 9}},
        {Tile("straight Y", kArenaTileTwoWay, kPY, kMY), {10, 11}},
        {Tile("-X +Y", kArenaTileTwoWay, kMX, kPY), {12, 18}},
        {Tile("-X -Y", kArenaTileTwoWay, kMY, kMX), {13, 16}},
        {Tile("+X +Y", kArenaTileTwoWay, kPX, kPY), {14, 19}},
        {Tile("+X -Y", kArenaTileTwoWay, kPX, kMY), {15, 17}},
        // One-way tiles: the bucket whose leaving side is EntryPointTwo.
        {Tile("to +X", kArenaTileOneWay, kMX, kPX), {8}},
        {Tile("to -X", kArenaTileOneWay, kPX, kMX), {9}},
        {Tile("to -Y", kArenaTileOneWay, kPY, kMY), {10}},
        {Tile("to +Y", kArenaTileOneWay, kMY, kPY), {11}},
        {Tile("-X leaving +Y", kArenaTileOneWay, kMX, kPY), {12}},
        {Tile("+Y leaving -X", kArenaTileOneWay, kPY, kMX), {18}},
        {Tile("-Y leaving -X", kArenaTileOneWay, kMY, kMX), {16}},
        {Tile("+X leaving -Y", kArenaTileOneWay, kPX, kMY), {15}},
        {Template{"flipped", flipped.Flags()}, {9}},
        // Shops by their sides, either order.
        {Tile("shop +X -Y", kArenaTileShopPoint, kMY, kPX), {20}},
        {Tile("shop -X -Y", kArenaTileShopPoint, kMX, kMY), {21}},
        {Tile("shop +X +Y", kArenaTileShopPoint, kPY, kPX), {22}},
        {Tile("shop -X +Y", kArenaTileShopPoint, kMX, kPY), {23}},
        {Tile("shop Y", kArenaTileShopPoint, kMY, kPY), {24}},
        {Tile("shop X", kArenaTileShopPoint, kPX, kMX), {25}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BucketsOf(c.tile), c.buckets) << c.tile.name;
    EXPECT_EQ(flipped.GetEntryPointOneText(), "+X");
    EXPECT_EQ(flipped.GetEntryPointTwoText(), "-X");
}

TEST(LevelMapGeneratorFiling, ArenaTileTextsKeepTheirValueOnAnythingElse)
{
    ArenaTile tile;
    EXPECT_EQ(tile.GetEntryPointOneText(), "-X");
    EXPECT_EQ(tile.GetEntryPointTwoText(), "+X");
    EXPECT_EQ(tile.GetTileTypeText(), "TWO_WAY");
    EXPECT_EQ(tile.GetTileSize(), 1u);
    for (const char* bad : {"", "+", "X+", "*Y", "+Z", "Y"}) {
        tile.SetEntryPointOneText(bad);
        EXPECT_EQ(tile.GetEntryPointOneText(), "-X") << bad;
    }
    tile.SetEntryPointOneText("+y");
    EXPECT_EQ(tile.GetEntryPointOneText(), "+Y");
    tile.SetTileTypeText("shop_point");
    EXPECT_EQ(tile.GetTileTypeText(), "SHOP_POINT");
    tile.SetTileTypeText("ROUND");
    EXPECT_EQ(tile.GetTileTypeText(), "SHOP_POINT");
    tile.SetTileType(9);
    EXPECT_EQ(tile.GetTileTypeText(), "ONE_WAY");
    tile.SetTileSize(3);
    tile.SetTileSize(2);
    EXPECT_EQ(tile.GetTileSize(), 3u);
}

// Every bucket filled once, all tiles of size 1; index order is the order written here.
std::vector<Template> FullSet()
{
    return {
        Tile("start +Y", kArenaTileStartPoint, kPY, kMY), Tile("start -Y", kArenaTileStartPoint, kMY, kPY),
        Tile("start -X", kArenaTileStartPoint, kMX, kPX), Tile("start +X", kArenaTileStartPoint, kPX, kMX),
        Tile("end +Y", kArenaTileEndPoint, kPY, kMY), Tile("end -Y", kArenaTileEndPoint, kMY, kPY),
        Tile("end -X", kArenaTileEndPoint, kMX, kPX), Tile("end +X", kArenaTileEndPoint, kPX, kMX),
        Tile("straight X", kArenaTileTwoWay, kMX, kPX), Tile("straight Y", kArenaTileTwoWay, kPY, kMY),
        Tile("corner -X +Y", kArenaTileTwoWay, kMX, kPY), Tile("corner -X -Y", kArenaTileTwoWay, kMX, kMY),
        Tile("corner +X +Y", kArenaTileTwoWay, kPX, kPY), Tile("corner +X -Y", kArenaTileTwoWay, kPX, kMY),
        Tile("shop +X -Y", kArenaTileShopPoint, kPX, kMY), Tile("shop -X -Y", kArenaTileShopPoint, kMX, kMY),
        Tile("shop +X +Y", kArenaTileShopPoint, kPX, kPY), Tile("shop -X +Y", kArenaTileShopPoint, kMX, kPY),
        Tile("shop Y", kArenaTileShopPoint, kPY, kMY), Tile("shop X", kArenaTileShopPoint, kPX, kMX),
    };
}

// The full set and the same again in size 3, with one-way tiles among them.
std::vector<Template> MixedSet()
{
    std::vector<Template> set = FullSet();
    for (const Template& t : FullSet()) {
        Template big = t;
        big.name += " (3)";
        big.flags.SetTileSize(3);
        set.push_back(big);
    }
    set.push_back(Tile("one-way to +Y", kArenaTileOneWay, kMY, kPY));
    set.push_back(Tile("one-way -X to +Y", kArenaTileOneWay, kMX, kPY, 3));
    return set;
}

struct Laid {
    bool ok = false;
    std::vector<G::PlacedTile> tiles;
};

// A walk from the candidate with the given main heading.
Laid WalkFrom(const std::vector<Template>& set, G::Heading heading, G::WalkTargets targets, uint32_t seed)
{
    const G::Buckets buckets = G::FileTemplates(set);
    const G::StartCandidate start = G::StartCandidates(buckets)[heading];
    Laid laid;
    GameRand::Seed(seed);
    laid.ok = G::Walk(set, buckets, start, targets, laid.tiles);
    return laid;
}

std::vector<std::string> Names(const std::vector<Template>& set, const Laid& laid)
{
    std::vector<std::string> names;
    for (const G::PlacedTile& t : laid.tiles)
        names.push_back(set[t.tile].name);
    return names;
}

std::string Describe(const std::vector<Template>& set, const Laid& laid)
{
    std::string out;
    for (const G::PlacedTile& t : laid.tiles)
        out += "  (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ") " + set[t.tile].name + "\n";
    return out;
}

TEST(LevelMapGeneratorWalk, StartCandidatesNeedAStartTileAndAWayToEnd)
{
    std::vector<Template> set = {Tile("start +Y", kArenaTileStartPoint, kPY, kMY),
                                 Tile("start -X", kArenaTileStartPoint, kMX, kPX),
                                 Tile("end +Y", kArenaTileEndPoint, kPY, kMY)};
    auto c = G::StartCandidates(G::FileTemplates(set));
    EXPECT_TRUE(c[G::kPlusY].usable);
    EXPECT_FALSE(c[G::kPlusY].left || c[G::kPlusY].right);
    EXPECT_FALSE(c[G::kMinusX].usable) << "no end tile toward -X and no pair of ends to turn to";
    EXPECT_FALSE(c[G::kMinusY].usable) << "no start tile";
    // The end tiles of +Y and -Y let a -X start turn left; the corner -Y -> -X adds the right turn.
    set.push_back(Tile("end -Y", kArenaTileEndPoint, kMY, kPY));
    set.push_back(Tile("corner +X +Y", kArenaTileOneWay, kPY, kPX));  // -Y -> +X
    c = G::StartCandidates(G::FileTemplates(set));
    EXPECT_TRUE(c[G::kMinusX].usable);
    EXPECT_TRUE(c[G::kMinusX].left);
    EXPECT_FALSE(c[G::kMinusX].right);
    set.push_back(Tile("corner -X +Y", kArenaTileOneWay, kPY, kMX));  // -Y -> -X
    c = G::StartCandidates(G::FileTemplates(set));
    EXPECT_TRUE(c[G::kMinusX].right);
    for (const G::StartCandidate& all : G::StartCandidates(G::FileTemplates(FullSet())))
        EXPECT_TRUE(all.usable && all.left && all.right) << all.heading;
}

TEST(LevelMapGeneratorWalk, WithoutTurnsThePathRunsStraightToItsEnd)
{
    // Only +Y tiles: no turn can be drawn, so the layout is fixed whatever the seed.
    const std::vector<Template> set = {Tile("start", kArenaTileStartPoint, kPY, kMY, 3),
                                       Tile("straight", kArenaTileTwoWay, kPY, kMY),
                                       Tile("end", kArenaTileEndPoint, kPY, kMY)};
    G::WalkTargets targets;
    targets.iterationLimit = 3;
    const Laid laid = WalkFrom(set, G::kPlusY, targets, 5);
    ASSERT_TRUE(laid.ok);
    // The start tile covers y -1 to 1 around (0, 0); the map is shifted up by one and right by one.
    const std::vector<G::PlacedTile> expected = {{1, 1, 0}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 2}};
    EXPECT_EQ(laid.tiles, expected);
}

TEST(LevelMapGeneratorWalk, FixedSeedsGiveFixedLayouts)
{
    const std::vector<Template> set = FullSet();
    G::WalkTargets targets;
    targets.iterationLimit = 8;
    targets.shopTileIndex = 3;
    const Laid a = WalkFrom(set, G::kPlusY, targets, 1234);
    const Laid b = WalkFrom(set, G::kPlusY, targets, 1234);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.tiles, b.tiles);
    // Checked by hand: each step leaves a tile by an open side and enters the next by one; the
    // third step after the start is the shop, a shop corner turning left.
    EXPECT_EQ(Names(set, a), (std::vector<std::string>{"start +Y", "corner -X -Y", "corner +X +Y", "shop -X -Y",
                                                       "corner +X +Y", "straight Y", "corner +X -Y", "corner -X +Y",
                                                       "corner -X -Y", "end -X"}))
        << Describe(set, a);
    const std::vector<G::PlacedTile> expected = {{2, 0, 0}, {2, 1, 11}, {1, 1, 12}, {1, 2, 15}, {0, 2, 12},
                                                 {0, 3, 9}, {0, 4, 13}, {1, 4, 10}, {1, 5, 11}, {0, 5, 6}};
    EXPECT_EQ(a.tiles, expected) << Describe(set, a);
}

TEST(LevelMapGeneratorWalk, TileAndCellTargetsEndTheWalk)
{
    const std::vector<Template> set = FullSet();
    struct Case {
        const char* what;
        G::WalkTargets targets;
        std::size_t tiles;  // start and end tile included
    };
    const Case cases[] = {
        {"defaults: one step", {-1, -1, 1, 0}, 3},
        {"a tile target of 1 is spent on the start tile", {1, -1, 4, 0}, 6},
        {"a tile target of 5: four path tiles", {5, -1, 50, 0}, 6},
        {"a cell target of 4: three path tiles", {-1, 4, 50, 0}, 5},
        {"the iteration limit when no target is reached", {-1, -1, 7, 0}, 9},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            const Laid laid = WalkFrom(set, static_cast<G::Heading>(seed % 4), c.targets, seed);
            ASSERT_TRUE(laid.ok) << c.what;
            EXPECT_EQ(laid.tiles.size(), c.tiles) << c.what << ", seed " << seed;
        }
    }
    // A cell target that a tile of size 3 jumps over (4 left after the start, 9 placed) stops
    // nothing: the iteration limit ends the walk.
    const std::vector<Template> big = {Tile("start", kArenaTileStartPoint, kPY, kMY, 1),
                                       Tile("straight", kArenaTileTwoWay, kPY, kMY, 3),
                                       Tile("end", kArenaTileEndPoint, kPY, kMY)};
    const std::vector<Template> withSmall = {big[0], big[1], big[2], Tile("small", kArenaTileOneWay, kMY, kPY)};
    int jumps = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const Laid laid = WalkFrom(withSmall, G::kPlusY, {-1, 5, 6, 0}, seed);
        ASSERT_TRUE(laid.ok);
        if (withSmall[laid.tiles[1].tile].Size() != 3)
            continue;
        ++jumps;
        EXPECT_GE(laid.tiles.size(), 8u) << "seed " << seed << ": six steps, then straights and the end";
    }
    EXPECT_GT(jumps, 0);
    // Straights of size 3 only could never end after a tile of size 3: no map.
    const Laid stuck = WalkFrom(big, G::kPlusY, {-1, -1, 2, 0}, 3);
    EXPECT_FALSE(stuck.ok);
    EXPECT_TRUE(stuck.tiles.empty());
}

TEST(LevelMapGeneratorWalk, TheShopTileComesAtItsPlace)
{
    const std::vector<Template> set = FullSet();
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        const Laid laid = WalkFrom(set, static_cast<G::Heading>(seed % 4), {-1, -1, 6, 1}, seed);
        ASSERT_TRUE(laid.ok);
        const std::vector<std::string> names = Names(set, laid);
        EXPECT_EQ(names[1].rfind("shop", 0), 0u) << "seed " << seed << ": " << names[1];
        EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("shop", 0) == 0; }), 1);
        const Laid none = WalkFrom(set, static_cast<G::Heading>(seed % 4), {-1, -1, 6, 0}, seed);
        for (const std::string& n : Names(set, none))
            EXPECT_NE(n.rfind("shop", 0), 0u) << "seed " << seed;
    }
}

// The sides a tile opens on, as headings.
std::set<G::Heading> SidesOf(const Template& t)
{
    const auto heading = [](int32_t read) {
        switch (read) {
        case 1: return G::kPlusX;
        case 2: return G::kMinusX;
        case 3: return G::kPlusY;
        default: return G::kMinusY;
        }
    };
    const G::Heading one = heading(t.flags.GetEntryPointOne());
    switch (t.flags.GetTileType()) {
    case kArenaTileStartPoint: return {one};
    case kArenaTileEndPoint: return {G::Opposite(one)};
    default: return {one, heading(t.flags.GetEntryPointTwo())};
    }
}

// What every map must be: one path of edge-to-edge neighbours, from a start tile to an end tile,
// the lowest cells at 0; with openingsMatch, each step leaves a tile through an open side and
// enters the next through one; with apart, no two tiles on one cell. (Tiles of size 3 can meet
// the path's own earlier run: a run across the main heading is three cells thick, and the walk
// may turn across again one cell after turning back.)
void ExpectSoundMap(const std::vector<Template>& set, const Laid& laid, bool openingsMatch, const std::string& what,
                    bool apart = true)
{
    ASSERT_GE(laid.tiles.size(), 2u) << what;
    EXPECT_EQ(set[laid.tiles.front().tile].flags.GetTileType(), kArenaTileStartPoint) << what;
    EXPECT_EQ(set[laid.tiles.back().tile].flags.GetTileType(), kArenaTileEndPoint) << what;
    std::set<std::pair<int32_t, int32_t>> cells;
    int32_t minX = 1 << 30;
    int32_t minY = 1 << 30;
    for (std::size_t i = 0; i < laid.tiles.size(); ++i) {
        const G::PlacedTile& t = laid.tiles[i];
        const int32_t h = static_cast<int32_t>(set[t.tile].Size() / 2);
        minX = std::min(minX, t.x - h);
        minY = std::min(minY, t.y - h);
        for (int32_t x = t.x - h; x <= t.x + h; ++x)
            for (int32_t y = t.y - h; y <= t.y + h; ++y)
                ASSERT_TRUE(cells.insert({x, y}).second || !apart) << what << ": tile " << i << " overlaps at " << x << "," << y << "\n" << Describe(set, laid);
        if (i == 0)
            continue;
        const G::PlacedTile& p = laid.tiles[i - 1];
        const int32_t hp = static_cast<int32_t>(set[p.tile].Size() / 2);
        const int32_t dx = t.x - p.x;
        const int32_t dy = t.y - p.y;
        ASSERT_TRUE((dx == 0) != (dy == 0)) << what << ": tile " << i << " is not in line with the one before";
        ASSERT_EQ(std::abs(dx + dy), h + hp + 1) << what << ": tile " << i << " does not touch the one before";
        if (openingsMatch) {
            const G::Heading d = dx > 0 ? G::kPlusX : dx < 0 ? G::kMinusX : dy > 0 ? G::kPlusY : G::kMinusY;
            EXPECT_TRUE(SidesOf(set[p.tile]).count(d)) << what << ": tile " << i - 1 << " has no side toward the next";
            EXPECT_TRUE(SidesOf(set[t.tile]).count(G::Opposite(d))) << what << ": tile " << i << " has no side toward the last";
        }
    }
    EXPECT_EQ(minX, 0) << what;
    EXPECT_EQ(minY, 0) << what;
}

TEST(LevelMapGeneratorWalk, OverAThousandSeedsEveryMapIsOneConnectedPath)
{
    // Tiles of size 1 with one-way tiles among them, then the same with tiles of size 3.
    std::vector<Template> small = FullSet();
    small.push_back(Tile("one-way to +Y", kArenaTileOneWay, kMY, kPY));
    small.push_back(Tile("one-way -X to -Y", kArenaTileOneWay, kMX, kMY));
    for (const bool mixed : {false, true}) {
        const std::vector<Template> set = mixed ? MixedSet() : small;
        const G::Buckets buckets = G::FileTemplates(set);
        const auto candidates = G::StartCandidates(buckets);
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            GameRand::Seed(seed);
            G::WalkTargets targets;
            targets.tiles = GameRand::Next() % 3 == 0 ? 2 + GameRand::Next() % 20 : -1;
            targets.cells = GameRand::Next() % 3 == 0 ? 5 + GameRand::Next() % 60 : -1;
            targets.iterationLimit = 1 + static_cast<uint32_t>(GameRand::Next() % 40);
            targets.shopTileIndex = static_cast<uint32_t>(GameRand::Next() % 6);
            const G::StartCandidate& start = candidates[GameRand::Next() % 4];
            Laid laid;
            laid.ok = G::Walk(set, buckets, start, targets, laid.tiles);
            const std::string what = (mixed ? "mixed sizes, seed " : "seed ") + std::to_string(seed);
            ASSERT_TRUE(laid.ok) << what;
            ASSERT_NO_FATAL_FAILURE(ExpectSoundMap(set, laid, true, what, !mixed));
            // The walk's steps, the start, a corner and the end, and a few finishing straights.
            const int64_t steps = std::max<int64_t>({targets.iterationLimit, targets.tiles, targets.cells});
            EXPECT_LE(static_cast<int64_t>(laid.tiles.size()), steps + 3 + 20) << what;
        }
    }
}

TEST(LevelMapGeneratorWalk, PartialTemplateSetsMakeASoundMapOrNone)
{
    // Random halves of the mixed set: many walks meet an empty bucket and end without a map; the
    // rest are still one connected path.
    const std::vector<Template> all = MixedSet();
    int made = 0;
    int none = 0;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        GameRand::Seed(seed);
        std::vector<Template> set;
        for (const Template& t : all)
            if (GameRand::Next() % 2 == 0 || t.flags.GetTileType() == kArenaTileStartPoint)
                set.push_back(t);
        const G::Buckets buckets = G::FileTemplates(set);
        const auto candidates = G::StartCandidates(buckets);
        for (const G::StartCandidate& start : candidates) {
            if (!start.usable)
                continue;
            Laid laid;
            laid.ok = G::Walk(set, buckets, start, {-1, -1, 1 + static_cast<uint32_t>(seed % 12), seed % 4}, laid.tiles);
            if (!laid.ok) {
                EXPECT_TRUE(laid.tiles.empty());
                ++none;
                continue;
            }
            ++made;
            ASSERT_NO_FATAL_FAILURE(ExpectSoundMap(set, laid, false, "seed " + std::to_string(seed), false));
        }
    }
    EXPECT_GT(made, 100);
    EXPECT_GT(none, 100);
}

// ---- The component in a scene ----

class LevelMapGeneratorTest : public GameTest {
protected:
    void TearDown() override
    {
        GameRand::FixTimeSeed(std::nullopt);
        GameTest::TearDown();
    }
};

// A generator whose templates are the arena's own tile prefabs, started by "MakeMap".
const char* kScene = R"(
object "DM"
    component TileLayout
    component DMController
object "Generator"
    component LevelMapGenerator
        GenerationEventName = MakeMap
        GeneratedMapEventName = MapReady
        LevelMapName = Map
        IterationLimit = 4
        GridTileSize = 5
        DefaultHeight = -1
        ClearOnComplete = 1
    object "ArenaShopY.pf"
        component ArenaTile
            EntryPointOne = +Y
            EntryPointTwo = -Y
            TileType = START_POINT
    object "ArenaStraightX.pf"
        component ArenaTile
            EntryPointOne = -Y
            EntryPointTwo = +Y
    object "ArenaEndY.pf"
        component ArenaTile
            EntryPointOne = +Y
            EntryPointTwo = -Y
            TileType = END_POINT
)";

TEST_F(LevelMapGeneratorTest, TheEventLaysTheMapFromThePrefabsAndClearsTheTemplates)
{
    GameRand::FixTimeSeed(99);
    ExpectQuietStderr();
    Load(kScene);
    EventRecorder trace(harness);
    trace.ListenLevel();
    Step();
    EXPECT_EQ(Find("Map"), nullptr) << "nothing before the event";
    QueueLevelEvent(LEVEL_EVENT_END, "SomethingElse");
    Step(kEventDelay + 1);
    EXPECT_EQ(Find("Map"), nullptr);
    QueueLevelEvent(LEVEL_EVENT_END, "MakeMap");
    Step(kEventDelay);
    GameObject* map = Find("Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Find("Generator"), nullptr) << "cleared with its templates";
    EXPECT_EQ(Find("ArenaShopY.pf"), nullptr);
    std::vector<Transform*> tiles;
    for (const int32_t index : map->GetTransform()->m_children)
        tiles.push_back(TransformSystem::Instance()->Get(index));
    ASSERT_EQ(tiles.size(), 6u) << "start, four straights, end";
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->GetPosition(), (Vector3{0.0f, -1.0f, 5.0f * static_cast<float>(i)})) << i;
    }
    EXPECT_EQ(tiles.front()->GetGameObject()->GetName(), "ArenaShopY");
    EXPECT_EQ(tiles[1]->GetGameObject()->GetName(), "ArenaStraightX") << "the template names the prefab";
    EXPECT_EQ(tiles.back()->GetGameObject()->GetName(), "ArenaEndY");
    Step(kEventDelay);
    EXPECT_NE(trace.Find("level", LEVEL_EVENT_END, "MapReady"), nullptr);
}

TEST_F(LevelMapGeneratorTest, NoUsableStartStillCompletesAndAGeneratorLeftStandingMakesANewMapEachTime)
{
    Load(R"(
object "DM"
    component TileLayout
    component DMController
object "Generator"
    component LevelMapGenerator
        GeneratedMapEventName = MapReady
        LevelMapName = Map
    object "ArenaStraightY.pf"
        component ArenaTile
object "Second"
    component LevelMapGenerator
        GenerationEventName = Again
        LevelMapName = Map
    object "ArenaShopY.pf"
        component ArenaTile
            EntryPointOne = +Y
            TileType = START_POINT
    object "ArenaStraightX.pf"
        component ArenaTile
            EntryPointOne = +Y
            EntryPointTwo = -Y
    object "ArenaEndY.pf"
        component ArenaTile
            EntryPointOne = +Y
            TileType = END_POINT
)");
    EventRecorder trace(harness);
    trace.ListenLevel();
    Step();
    QueueLevelEvent(LEVEL_START, "");
    Step(kEventDelay + kEventDelay);
    EXPECT_EQ(Find("Map"), nullptr);
    EXPECT_NE(trace.Find("level", LEVEL_EVENT_END, "MapReady"), nullptr);
    QueueLevelEvent(LEVEL_EVENT_END, "Again");
    Step(kEventDelay);
    QueueLevelEvent(LEVEL_EVENT_END, "Again");
    Step(kEventDelay);
    EXPECT_EQ(Count("Map"), 2) << "two roots of the same name";
    EXPECT_NE(Find("Second"), nullptr);
}

}  // namespace
