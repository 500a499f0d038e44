#pragma once
// The arena's grid, on the placer's object "DM": Column x Row cells of Dimension world units
// (along world x and world z). A world position lies in the cell (round(x / Dimension.x),
// round(z / Dimension.y)), halves rounded away from zero. The component keeps a Row x Column table
// of integers, all 0, resized whenever Row or Column is set; each is held to kMaxCells (a larger
// value writes one stderr line).
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/Gameplay.h"

class TileLayout : public GameComponent<TileLayout, "TileLayout"> {
public:
    static constexpr uint32_t kMaxCells = 1024;

    // A grid cell; two positions share a cell when both rounded values are equal (a zero or
    // non-finite Dimension puts a position in no cell at all).
    struct Cell {
        float x = 0.0f;
        float z = 0.0f;
        bool operator==(const Cell& o) const
        {
            return std::isfinite(x) && std::isfinite(z) && x == o.x && z == o.z;
        }
    };

    static void RegisterProperties();
    void Start() override;

    Cell CellOf(const Vector3& world) const;
    bool SameCell(const Vector3& a, const Vector3& b) const { return CellOf(a) == CellOf(b); }

    uint32_t GetColumn() const { return m_column; }
    void SetColumn(uint32_t column);
    uint32_t GetRow() const { return m_row; }
    void SetRow(uint32_t row);
    const std::vector<int32_t>& Table() const { return m_table; }

    Vector2 m_dimension{5.0f, 5.0f};

private:
    uint32_t m_column = 20;
    uint32_t m_row = 20;
    std::vector<int32_t> m_table = std::vector<int32_t>(20 * 20, 0);
    CompHandle<Transform> m_transform;
};
