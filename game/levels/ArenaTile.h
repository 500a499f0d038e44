#pragma once
// A template tile of the arena's map generator (LevelMapGenerator): a direct child of the
// generator's object, named after the prefab the generator places for it ("ArenaStraightX.pf").
// It has no behaviour; the generator reads its flag word (ArenaTileFlags): the tile's two open
// sides, its kind and whether it covers one cell or three by three.
//
// Published as text:
//   "EntryPointOne", "EntryPointTwo"  "+X", "-X", "+Y" or "-Y": a sign, then the axis in either
//       case. Any other text keeps the value. Giving one entry point the other's value flips the
//       other's sign, so the two are never equal. For a start or end tile EntryPointOne is the
//       heading of the path there; for a one-way tile EntryPointTwo is the side the path leaves by.
//   "TileType"  "ONE_WAY", "TWO_WAY", "START_POINT", "END_POINT" or "SHOP_POINT" in any case;
//       any other text keeps the value.
//   "TileSize"  1 or 3 cells per side; any other number is ignored.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"
#include "game/levels/ArenaTileFlags.h"

class ArenaTile : public GameComponent<ArenaTile, "ArenaTile"> {
public:
    static void RegisterProperties();

    std::string GetEntryPointOneText() const;
    void SetEntryPointOneText(const std::string& text);
    std::string GetEntryPointTwoText() const;
    void SetEntryPointTwoText(const std::string& text);
    std::string GetTileTypeText() const;
    void SetTileTypeText(const std::string& text);
    uint32_t GetTileSize() const { return m_flags.GetTileSize(); }
    void SetTileSize(uint32_t size);

    // Directions as ArenaTileFlags sets them: 0 "+X", 1 "-X", 2 "+Y", 3 "-Y".
    void SetEntryPointOne(int32_t direction) { m_flags.SetEntryPointOne(direction); }
    void SetEntryPointTwo(int32_t direction) { m_flags.SetEntryPointTwo(direction); }
    // A number outside 0 to 4 becomes ONE_WAY.
    void SetTileType(int32_t type) { m_flags.SetTileType(type); }

    const ArenaTileFlags& Flags() const { return m_flags; }

    // The text of a direction as ArenaTileFlags reads it (1 "+X" .. 4 "-Y"); and the direction
    // (0 .. 3, as it is set) of a text, -1 for a text that names none.
    static const char* DirectionText(int32_t readDirection);
    static int32_t DirectionFromText(const std::string& text);

private:
    ArenaTileFlags m_flags;
};
