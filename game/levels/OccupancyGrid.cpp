/*
 * Allocates zeroed cells once, then marks clipped rectangles in them and reads them back, with a
 * null array as the sign that nothing can be done.
 */
#include "game/levels/OccupancyGrid.h"

#include <algorithm>
#include <cstddef>
#include <new>

OccupancyGrid::OccupancyGrid(uint32_t width, uint32_t height) : m_width(width), m_height(height)
{
    // The product is formed in 64 bits, so it cannot wrap to a small allocation.
    const uint64_t count = static_cast<uint64_t>(width) * height;
    // Within this bound the byte size fits a ptrdiff_t and the size_t cast below loses nothing.
    if (count == 0 || count > PTRDIFF_MAX / sizeof(int32_t)) return;
    m_cells.reset(new (std::nothrow) int32_t[static_cast<size_t>(count)]());
}

void OccupancyGrid::MarkRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!m_cells) return;
    // Corners may come in either order: on a 10-wide grid, 12 and -3 give left 0 and right 10,
    // while 12 and 15 give left 12 and right 10, so the loop marks nothing.
    const int64_t left = std::max<int64_t>(std::min(x0, x1), 0);
    const int64_t right = std::min<int64_t>(std::max(x0, x1), m_width);
    const int64_t bottom = std::max<int64_t>(std::min(y0, y1), 0);
    const int64_t top = std::min<int64_t>(std::max(y0, y1), m_height);
    for (int64_t y = bottom; y < top; ++y)
        for (int64_t x = left; x < right; ++x) m_cells[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)] = 1;
}

int32_t OccupancyGrid::Get(int64_t x, int64_t y) const
{
    if (!m_cells || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_cells[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)];
}
