/*
 * Keeps the system table as an array without a gap for index 10; lookups, writes and removals
 * first turn the type index into a slot.
 */
#include "engine/core/System.h"

namespace {

// One row per type index with a system: 0 to 9, then 11 and 12.
constexpr int kSystemRowCount = kSystemTypeCount - 1;

constexpr int RowSlot(int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= kSystemTypeCount || typeIndex == kTypeUnused10)
        return -1;
    // Type 11 goes to slot 10 and type 12 to slot 11.
    return typeIndex < kTypeUnused10 ? typeIndex : typeIndex - 1;
}

SystemOps* Rows()
{
    static SystemOps rows[kSystemRowCount];
    return rows;
}

}  // namespace

const SystemOps& SystemRow(int typeIndex)
{
    static const SystemOps kNone{};
    const int slot = RowSlot(typeIndex);
    return slot < 0 ? kNone : Rows()[slot];
}

void SetSystemRow(int typeIndex, const SystemOps& row)
{
    const int slot = RowSlot(typeIndex);
    if (slot >= 0)
        Rows()[slot] = row;
}

void ClearSystemRow(int typeIndex, const void* system)
{
    const int slot = RowSlot(typeIndex);
    // A newer system may have taken the row over.
    if (slot >= 0 && Rows()[slot].system == system)
        Rows()[slot] = SystemOps{};
}
