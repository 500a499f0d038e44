/*
 * Maps world positions to cells of a horizontal grid and keeps a zeroed table in step with the
 * grid's size; setting either size clears the whole table.
 */
#include "game/levels/TileLayout.h"

#include <cmath>

#include "game/common/PropertyBounds.h"

void TileLayout::RegisterProperties()
{
    AddProperty<&TileLayout::GetColumn, &TileLayout::SetColumn>("Column");
    AddProperty<&TileLayout::GetRow, &TileLayout::SetRow>("Row");
    AddProperty<&TileLayout::m_dimension>("Dimension");
}

TW_REGISTER_COMPONENT(TileLayout);

void TileLayout::Start() { m_transform = CompHandle<Transform>(GetTransform()); }

// With the default Dimension of 5, world x 7.4 gives 1.48 and cell 1, while 7.5 gives 1.5 and cell
// 2.
TileLayout::Cell TileLayout::CellOf(const Vector3& world) const
{
    // std::round takes halves away from zero.
    return {std::round(world.x / m_dimension.x), std::round(world.z / m_dimension.y)};
}

void TileLayout::SetColumn(uint32_t column)
{
    m_column = bounds::AtMost(*this, "Column", column, kMaxCells);
    m_table.assign(static_cast<std::size_t>(m_row) * m_column, 0);
}

void TileLayout::SetRow(uint32_t row)
{
    m_row = bounds::AtMost(*this, "Row", row, kMaxCells);
    m_table.assign(static_cast<std::size_t>(m_row) * m_column, 0);
}
