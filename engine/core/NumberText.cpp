#include "engine/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace {

std::string_view StripPlus(std::string_view w)
{
    if (w.size() > 1 && w[0] == '+' && w[1] != '-' && w[1] != '+')
        w.remove_prefix(1);
    return w;
}

template <class T>
bool ParseWhole(std::string_view w, T& out)
{
    w = StripPlus(w);
    T v{};
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size())
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v))
            return false;
    }
    out = v;
    return true;
}

}  // namespace

bool ParseInt32Word(std::string_view word, int32_t& out) { return ParseWhole(word, out); }

bool ParseUInt32Word(std::string_view word, uint32_t& out)
{
    if (!word.empty() && word[0] == '-')
        return false;
    return ParseWhole(word, out);
}

bool ParseFloatWord(std::string_view word, float& out) { return ParseWhole(word, out); }

std::string FormatFloatWord(float value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
