#pragma once
// 32-bit FNV-1a hash of a name, used for component type names, property names, event type names
// and prefab names: files and lookups refer to names by this number.
#include <cstdint>
#include <string_view>

constexpr uint32_t HashName(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (char ch : name) {
        hash ^= static_cast<uint8_t>(ch);
        hash *= 16777619u;
    }
    return hash;
}

constexpr uint32_t HashName(const char* name)
{
    return name ? HashName(std::string_view(name)) : 2166136261u;
}

static_assert(HashName("") == 2166136261u);
static_assert(HashName("Active") == 529077071u);
