#pragma once
// The arena's map generator. Its object's direct children are template tiles (ArenaTile), each
// named after the prefab that stands for it. On its level event (GenerationEventName as a
// LEVEL_EVENT_END name; with none, LEVEL_START) it lays a path of tiles on an integer grid, from a
// start tile to an end tile, and places a copy of each tile's prefab under a new root object
// named LevelMapName, tile (x, y) at world (x, DefaultHeight, y) x GridTileSize; then, with
// ClearOnComplete, it destroys its own object with the templates, and it queues LEVEL_EVENT_END
// named GeneratedMapEventName, whether a map was made or not. Each matching event makes a new map.
//
// How the path is laid:
// - The templates are filed into 26 buckets: start and end tiles by their heading, straights and
//   corners by the way they are travelled (a two-way tile both ways, a one-way tile leaving by its
//   EntryPointTwo), shop tiles by their pair of sides (the Bucket enumeration below).
// - A start heading is usable when its start bucket holds a tile and an end tile or a turn can
//   follow; one of the usable headings, drawn at random, is the main heading M for the whole walk.
// - The walk runs for the largest of IterationLimit and the two drawn targets: a tile count from
//   [ArenaCountMin, ArenaCountMax) and a cell count from [GridCountMin, GridCountMax) (each only
//   when min >= 0 and min < max; reaching either ends the walk early; a cell count that is jumped
//   over stops nothing). Each step places a straight, or a quarter turn away from M (left or right)
//   or back onto it; the ShopTileIndex-th step after the start places a shop tile when one fits.
//   After a tile of size 3 the walk goes on with straights until one of size 1 is down, then it
//   puts the end tile, turning onto a heading with end tiles first when it must.
// - The map is shifted so that its lowest cells are at grid x = 0 and y = 0.
// The draws come from GameRand: the two targets from its current state, then it is reseeded from
// the clock (SeedFromTime) and the start heading and every pick follow.
//
// A walk that needs a tile from an empty bucket, or finds no end tile it can place, makes no map
// at all (the completion event is queued as ever). A template whose prefab cannot be read leaves
// its tiles out (one stderr line names the file), the rest of the map is built. The walk is held
// to kMaxIterations steps; larger settings write one stderr line and are held to it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Gameplay.h"
#include "game/levels/ArenaTileFlags.h"

class LevelMapGenerator : public GameComponent<LevelMapGenerator, "LevelMapGenerator"> {
public:
    // The longest walk (and so the most tiles a map has, start, end and finishing tiles aside).
    static constexpr int64_t kMaxIterations = 1024;

    // Path headings, in the order the start headings are tried.
    enum Heading : int32_t { kPlusY = 0, kMinusY = 1, kMinusX = 2, kPlusX = 3 };
    static Heading LeftOf(Heading h);
    static Heading RightOf(Heading h);
    static Heading Opposite(Heading h);
    // The grid step of a heading (grid y is world z).
    static int32_t StepX(Heading h);
    static int32_t StepY(Heading h);

    // The buckets (a corner a->b is entered heading a and left heading b).
    enum Bucket : int32_t {
        kStartPlusY = 0, kStartMinusY, kStartMinusX, kStartPlusX,
        kEndPlusY = 4, kEndMinusY, kEndMinusX, kEndPlusX,
        kStraightPlusX = 8, kStraightMinusX, kStraightMinusY, kStraightPlusY,
        kCornerPlusXPlusY = 12, kCornerPlusXMinusY, kCornerMinusXPlusY, kCornerMinusXMinusY,
        kCornerPlusYMinusX = 16, kCornerPlusYPlusX, kCornerMinusYMinusX, kCornerMinusYPlusX,
        kShopPlusXMinusY = 20, kShopMinusXMinusY, kShopPlusXPlusY, kShopMinusXPlusY,
        kShopPlusYMinusY = 24, kShopPlusXMinusX = 25,
        kBucketCount = 26,
    };
    static int32_t StartBucket(Heading h) { return kStartPlusY + h; }
    static int32_t EndBucket(Heading h) { return kEndPlusY + h; }
    static int32_t StraightBucket(Heading toward);
    static int32_t CornerBucket(Heading from, Heading to);
    // The shop tile with the sides of the corner from -> to.
    static int32_t ShopCornerBucket(Heading from, Heading to);
    // The shop straight along the axis of h.
    static int32_t ShopStraightBucket(Heading h);

    // One template: the prefab's name and the tile's flag word.
    struct TileTemplate {
        std::string name;
        ArenaTileFlags flags;
        uint32_t Size() const { return flags.GetTileSize(); }
    };
    // Indices into the templates, per bucket.
    using Buckets = std::array<std::vector<uint32_t>, kBucketCount>;
    struct StartCandidate {
        Heading heading = kPlusY;
        bool usable = false;
        bool left = false;   // the walk may turn left of the main heading
        bool right = false;  // the walk may turn right
    };
    // A placed tile: its centre cell and its template.
    struct PlacedTile {
        int32_t x = 0;
        int32_t y = 0;
        uint32_t tile = 0;
        friend bool operator==(const PlacedTile&, const PlacedTile&) = default;
    };
    // The walk's targets: -1 for none.
    struct WalkTargets {
        int32_t tiles = -1;
        int32_t cells = -1;
        uint32_t iterationLimit = 1;
        uint32_t shopTileIndex = 0;
    };

    // Files every template into its buckets, in order.
    static Buckets FileTemplates(const std::vector<TileTemplate>& templates);
    // The four start candidates, in heading order.
    static std::array<StartCandidate, 4> StartCandidates(const Buckets& buckets);
    // Lays the path from the candidate's start tile, drawing from GameRand; out holds the tiles in
    // placing order, shifted to start at grid (0, 0). False (out empty) when a needed bucket is
    // empty or no end tile can be placed.
    static bool Walk(const std::vector<TileTemplate>& templates, const Buckets& buckets,
                     const StartCandidate& start, WalkTargets targets, std::vector<PlacedTile>& out);

    static void RegisterProperties();
    void Start() override;

    // One generation as the level event starts it (without the event, ClearOnComplete and the
    // completion event): the root of the new map, null when none was made.
    GameObject* Generate();

    std::string m_generationEventName;
    std::string m_generatedMapEventName;
    std::string m_levelMapName;
    int32_t GetArenaCountMin() const { return m_arenaCountMin; }
    void SetArenaCountMin(int32_t v) { m_arenaCountMin = v < 0 ? -1 : v; }
    int32_t GetArenaCountMax() const { return m_arenaCountMax; }
    void SetArenaCountMax(int32_t v) { m_arenaCountMax = v < 0 ? -1 : v; }
    int32_t GetGridCountMin() const { return m_gridCountMin; }
    void SetGridCountMin(int32_t v) { m_gridCountMin = v < 0 ? -1 : v; }
    int32_t GetGridCountMax() const { return m_gridCountMax; }
    void SetGridCountMax(int32_t v) { m_gridCountMax = v < 0 ? -1 : v; }
    uint32_t m_iterationLimit = 1;
    uint32_t m_shopTileIndex = 0;
    float m_gridTileSize = 0.0f;
    float m_defaultHeight = 0.0f;
    bool m_clearOnComplete = false;

private:
    void OnLevelEvent(const EventType& event);
    // The draw of one target from [min, max); -1 unless min >= 0 and min < max.
    static int32_t DrawTarget(int32_t min, int32_t max);

    int32_t m_arenaCountMin = -1;
    int32_t m_arenaCountMax = -1;
    int32_t m_gridCountMin = -1;
    int32_t m_gridCountMax = -1;
};
