/*
 * Translates between the published text and the numbers packed in the flag word. Each setter
 * checks its input first and writes nothing when the input is not recognised, so a bad value
 * leaves the tile as it was. Directions use two numberings, one for setting and one for reading,
 * and the two text helpers each handle one of them.
 */
#include "game/levels/ArenaTile.h"

#include <cctype>

namespace {

constexpr const char* kTypeNames[] = {"ONE_WAY", "TWO_WAY", "START_POINT", "END_POINT", "SHOP_POINT"};

}  // namespace

void ArenaTile::RegisterProperties()
{
    AddProperty<&ArenaTile::GetEntryPointOneText, &ArenaTile::SetEntryPointOneText>("EntryPointOne");
    AddProperty<&ArenaTile::GetEntryPointTwoText, &ArenaTile::SetEntryPointTwoText>("EntryPointTwo");
    AddProperty<&ArenaTile::GetTileTypeText, &ArenaTile::SetTileTypeText>("TileType");
    AddProperty<&ArenaTile::GetTileSize, &ArenaTile::SetTileSize>("TileSize");
}

TW_REGISTER_COMPONENT(ArenaTile);

const char* ArenaTile::DirectionText(int32_t readDirection)
{
    // Read values are one higher than set values: "-Y" is set as 3 and read back as 4. Anything
    // outside 1 to 3 also gives "-Y", so a set value must not be passed here.
    switch (readDirection) {
    case 1: return "+X";
    case 2: return "-X";
    case 3: return "+Y";
    default: return "-Y";
    }
}

int32_t ArenaTile::DirectionFromText(const std::string& text)
{
    // Only the first two characters are examined, so "+x1" is accepted as "+X".
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-'))
        return -1;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    const char axis = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
    if (axis != 'X' && axis != 'Y')
        return -1;
    const bool positive = text[0] == '+';
    if (axis == 'X')
        return positive ? 0 : 1;
    return positive ? 2 : 3;
}

std::string ArenaTile::GetEntryPointOneText() const { return DirectionText(m_flags.GetEntryPointOne()); }

void ArenaTile::SetEntryPointOneText(const std::string& text)
{
    if (const int32_t d = DirectionFromText(text); d >= 0)
        m_flags.SetEntryPointOne(d);
}

std::string ArenaTile::GetEntryPointTwoText() const { return DirectionText(m_flags.GetEntryPointTwo()); }

void ArenaTile::SetEntryPointTwoText(const std::string& text)
{
    if (const int32_t d = DirectionFromText(text); d >= 0)
        m_flags.SetEntryPointTwo(d);
}

// The remainder keeps the index inside the five names whatever number the flags return.
std::string ArenaTile::GetTileTypeText() const { return kTypeNames[m_flags.GetTileType() % 5]; }

void ArenaTile::SetTileTypeText(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int32_t t = 0; t < 5; ++t) {
        // The position in kTypeNames is the stored type number, so reordering the names would
        // change what existing flag words mean.
        if (upper == kTypeNames[t]) {
            m_flags.SetTileType(t);
            return;
        }
    }
}

void ArenaTile::SetTileSize(uint32_t size)
{
    if (size == 1 || size == 3)
        m_flags.SetTileSize(size);
}
