#pragma once
// 32-bit FNV-1a hash of a name, used for component type names, property names, event type names
// and prefab names: files and lookups refer to names by this number.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

constexpr uint32_t HashName(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (char ch : name) {
        hash ^= static_cast<uint8_t>(ch);
        hash *= 16777619u;
    }
    return hash;
}

// A null pointer hashes like the empty name. In constant evaluation the pointer is not compared
// (some compilers refuse to compare the address of a template-parameter object there); a null
// pointer then fails to compile instead.
constexpr uint32_t HashName(const char* name)
{
    uint32_t hash = 2166136261u;
    if (!std::is_constant_evaluated() && name == nullptr) return hash;
    for (; *name != '\0'; ++name) {
        hash ^= static_cast<uint8_t>(*name);
        hash *= 16777619u;
    }
    return hash;
}

static_assert(HashName("") == 2166136261u);
static_assert(HashName("Active") == 529077071u);

// A string literal usable as a template argument, so each component class (and each event class)
// names itself: `class Ballistics : public GameComponent<Ballistics, "Ballistics">`.
template <std::size_t N>
struct FixedName {
    char value[N];
    constexpr FixedName(const char (&s)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            value[i] = s[i];
    }
};
