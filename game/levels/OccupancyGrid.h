#pragma once
// The level-map generator's occupancy grid: width x height 32-bit cells on the heap, cell (x, y)
// at index y * width + x, all 0 at construction. A zero area, or a size that cannot be allocated,
// leaves no cells; every operation then does nothing.
#include <cstdint>
#include <memory>

class OccupancyGrid {
public:
    OccupancyGrid(uint32_t width, uint32_t height);

    // Sets to 1 every cell with x in [min(x0, x1), max(x0, x1)) and y in [min(y0, y1), max(y0, y1)),
    // clipped to the grid. Upper bounds are exclusive: a zero width or height marks nothing.
    void MarkRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    bool HasCells() const { return m_cells != nullptr; }
    // The cell's value; 0 outside the grid or without cells.
    int32_t Get(int64_t x, int64_t y) const;
    const int32_t* Cells() const { return m_cells.get(); }

private:
    std::unique_ptr<int32_t[]> m_cells;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};
