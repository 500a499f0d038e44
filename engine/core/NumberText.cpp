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
    if constexpr (std::is_same_v<T, float>) {
        if (ParseShortDecimal(w.data(), w.data() + w.size(), out))
            return true;
    }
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

const char* ReadShortDecimal(const char* first, const char* last, float& out)
{
    // m and 10^k are both floats exactly (m < 2^24, k <= 10), so their quotient, rounded once, is
    // the nearest float to the decimal: the conversion's own answer (m itself when k is 0).
    static constexpr float kPowers[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative)
        ++p;
    const char* start = p;
    uint64_t m = 0;  // every digit, leading zeros included (wraps only past 19 of them, refused below)
    while (p < last && static_cast<unsigned char>(*p - '0') <= 9)
        m = m * 10 + static_cast<unsigned>(*p++ - '0');
    const std::ptrdiff_t whole = p - start;
    std::ptrdiff_t fraction = 0;
    if (p < last && *p == '.') {
        const char* point = ++p;
        while (p < last && static_cast<unsigned char>(*p - '0') <= 9)
            m = m * 10 + static_cast<unsigned>(*p++ - '0');
        fraction = p - point;
    }
    // A digit on one side of the point at least, at most ten after it, at most 18 characters
    // after the sign, and m < 10^7 (seven significant digits).
    if (whole + fraction == 0 || fraction > 10 || p - start > 18 || m >= 10000000u)
        return nullptr;
    const float v = fraction == 0 ? static_cast<float>(m) : static_cast<float>(m) / kPowers[fraction];
    out = negative ? -v : v;
    return p;
}

bool ParseShortDecimal(const char* first, const char* last, float& out)
{
    float v = 0.0f;
    const char* stop = ReadShortDecimal(first, last, v);
    if (!stop || stop != last)  // an empty text may have no characters at all (last null)
        return false;
    out = v;
    return true;
}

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
