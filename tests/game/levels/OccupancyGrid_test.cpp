/*
 * Checks the grid by marking rectangles and comparing its cells, either straight from the
 * row-major array or as a text picture read through Get. Each case builds a grid of its own, so
 * marks never carry over. Grids without area and reads outside the bounds are covered too.
 */
#include "game/levels/OccupancyGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

// Rows from y = 0 up, one character per cell.
std::string Picture(const OccupancyGrid& g)
{
    std::string s;
    for (uint32_t y = 0; y < g.Height(); ++y) {
        for (uint32_t x = 0; x < g.Width(); ++x) s += g.Get(x, y) ? '#' : '.';
        // The slash closes a row, so a 4 by 3 grid gives 15 characters.
        s += '/';
    }
    return s;
}

TEST(OccupancyGrid, StartsEmptyWithRowMajorCells)
{
    OccupancyGrid g(3, 2);
    ASSERT_TRUE(g.HasCells());
    EXPECT_EQ(g.Width(), 3u);
    EXPECT_EQ(g.Height(), 2u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g.Cells()[i], 0);
    // The second corner is exclusive: only cell (2, 1) is marked, index 5, the last of the six.
    g.MarkRect(2, 1, 3, 2);
    EXPECT_EQ(g.Cells()[1 * 3 + 2], 1);  // cell (x, y) is y * width + x
}

TEST(OccupancyGrid, MarkRectTable)
{
    struct Case { int32_t x0, y0, x1, y1; const char* picture; };
    // The last case spans the whole int32_t range, where a width taken as x1 - x0 would overflow.
    const Case cases[] = {
        {1, 0, 3, 2, ".##./.##./..../"},
        {3, 2, 1, 0, ".##./.##./..../"},      // corners in either order
        {2, 0, 2, 3, "..../..../..../"},      // zero width marks nothing
        {0, 1, 4, 1, "..../..../..../"},      // zero height marks nothing
        {0, 0, 4, 3, "####/####/####/"},
        {-5, -5, 1, 1, "#.../..../..../"},    // clipped to the grid
        {3, 2, 100, 100, "..../..../...#/"},
        {4, 0, 9, 3, "..../..../..../"},      // entirely outside
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "####/####/####/"},
    };
    for (const Case& c : cases) {
        OccupancyGrid g(4, 3);
        g.MarkRect(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Picture(g), c.picture) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(OccupancyGrid, ZeroAreaHasNoCellsAndIgnoresMarks)
{
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 5}, {5, 0}, {0, 0}}) {
        OccupancyGrid g(w, h);
        EXPECT_FALSE(g.HasCells());
        // Both sizes stay as given, so one of them alone cannot tell whether there are cells.
        EXPECT_EQ(g.Width(), w);
        EXPECT_EQ(g.Height(), h);
        g.MarkRect(0, 0, 10, 10);
        EXPECT_EQ(g.Get(0, 0), 0);
    }
    OccupancyGrid g(2, 2);
    EXPECT_EQ(g.Get(-1, 0), 0);
    EXPECT_EQ(g.Get(2, 0), 0);
}

}  // namespace
