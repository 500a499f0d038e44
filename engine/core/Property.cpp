#include "engine/core/Property.h"

#include "engine/core/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

void ResetScratch(std::stringstream& scratch)
{
    scratch.str(std::string());
    scratch.clear();
}

void PropertyInfo::WriteValue(const PropertyInfo& info, const Component& c, std::string& out,
                              std::stringstream& scratch)
{
    out.clear();
    ResetScratch(scratch);
    info.write(info, c, out, scratch);
}

void PropertyInfo::ReadValue(const PropertyInfo& info, Component& c, std::string_view text,
                             std::stringstream& scratch)
{
    info.read(info, c, text, scratch);
}

PrefabNameResolver& GetPrefabNameResolver()
{
    static PrefabNameResolver resolver;
    return resolver;
}

std::string PropertyToText(int index, const Serializable& s)
{
    std::stringstream scratch;
    std::string out;
    s.WriteProperty(index, out, scratch);
    return out;
}

namespace {

// The text forms are read as a standard stream in the classic locale reads them (skip white space,
// then the longest run the number grammar accepts), but straight from the characters: no stream
// state, no locale machinery and no copy of the text.

// The classic locale's white space: ' ' and '\t' '\n' '\v' '\f' '\r' (9 to 13).
bool IsStreamSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipStreamSpace(const char* p, const char* end)
{
    while (p < end && IsStreamSpace(*p))
        ++p;
    return p;
}

// The characters a stream takes for a float: a sign, digits with at most one decimal point, and
// an exponent mark (once, after a digit) with its own sign and digits. Returns where it stopped.
const char* ScanFloatChars(const char* p, const char* end)
{
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    bool mantissa = false, point = false, exponent = false;
    while (p < end) {
        const char c = *p;
        if (IsDigit(c)) {
            mantissa = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
            exponent = true;
            if (p + 1 < end && (p[1] == '+' || p[1] == '-'))
                ++p;
        } else {
            break;
        }
        ++p;
    }
    return p;
}

// The taken characters to a float, as the stream converts them: all of them must form the
// number, and a value beyond the float range fails (one too small to keep becomes what the C
// library's conversion makes of it).
bool ConvertFloatChars(const char* first, const char* last, float& out)
{
    const char* p = first;
    if (p < last && *p == '+')
        ++p;
    if (ParseShortDecimal(p, last, out))
        return true;
    float v = 0.0f;
    const auto r = std::from_chars(p, last, v, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == last) {
        out = v;
        return true;
    }
    if (r.ec != std::errc::result_out_of_range || r.ptr != last)
        return false;
    // Out of range: overflow fails; underflow keeps the conversion's result.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char local[128];
    std::string longer;
    const std::size_t n = static_cast<std::size_t>(last - first);
    char* buffer = local;
    if (n + 1 > sizeof local) {
        longer.assign(first, n);
        buffer = longer.data();
    } else {
        std::memcpy(local, first, n);
        local[n] = '\0';
    }
    char* stop = nullptr;
    v = classic ? strtof_l(buffer, &stop, classic) : std::strtof(buffer, &stop);
    if (stop != buffer + n || std::isinf(v))
        return false;
    out = v;
    return true;
}

// One float from p on; false (and out untouched) when there is none.
bool ExtractFloat(const char*& p, const char* end, float& out)
{
    p = SkipStreamSpace(p, end);
    if (p >= end)
        return false;
    const char* first = p;
    // The common form in one pass: a short decimal that ends where the float grammar ends it too
    // (it would go on into an exponent only).
    float v = 0.0f;
    if (const char* stop = ReadShortDecimal(p, end, v); stop && (stop == end || (*stop != 'e' && *stop != 'E'))) {
        p = stop;
        out = v;
        return true;
    }
    p = ScanFloatChars(p, end);
    return ConvertFloatChars(first, p, out);
}

// One integer from p on: a sign and decimal digits. magnitude saturates at 2^64 - 1.
bool ExtractInteger(const char*& p, const char* end, bool& negative, uint64_t& magnitude)
{
    p = SkipStreamSpace(p, end);
    negative = false;
    magnitude = 0;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    bool overflow = false;
    while (p < end && IsDigit(*p)) {
        const uint64_t d = static_cast<uint64_t>(*p - '0');
        if (magnitude > (UINT64_MAX - d) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + d;
        ++p;
    }
    if (overflow)
        magnitude = UINT64_MAX;
    return p > digits;
}

}  // namespace

bool ReadFloatText(std::string_view text, std::stringstream&, float& out)
{
    const char* p = text.data();
    return ExtractFloat(p, p + text.size(), out);
}

// As a stream reads an int: through a long, then refused outside the int range.
bool ReadIntText(std::string_view text, std::stringstream&, int32_t& out)
{
    const char* p = text.data();
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ExtractInteger(p, p + text.size(), negative, magnitude))
        return false;
    const uint64_t limit = negative ? static_cast<uint64_t>(INT32_MAX) + 1 : static_cast<uint64_t>(INT32_MAX);
    if (magnitude > limit)
        return false;
    out = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

// As a stream reads an unsigned int: a magnitude up to its maximum, negated modulo 2^32 after a
// minus sign.
bool ReadUIntText(std::string_view text, std::stringstream&, uint32_t& out)
{
    const char* p = text.data();
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ExtractInteger(p, p + text.size(), negative, magnitude) || magnitude > UINT32_MAX)
        return false;
    const uint32_t v = static_cast<uint32_t>(magnitude);
    out = negative ? 0u - v : v;
    return true;
}

bool ReadBoolText(std::string_view text, std::stringstream& ss, bool& out)
{
    int32_t n = 0;
    if (!ReadIntText(text, ss, n) || (n != 0 && n != 1))
        return false;
    out = n == 1;
    return true;
}

void WriteFloatText(float v, std::string& out, std::stringstream& ss)
{
    ss << v;
    out = ss.str();
}

void WriteIntText(int32_t v, std::string& out, std::stringstream& ss)
{
    ss << v;
    out = ss.str();
}

void WriteUIntText(uint32_t v, std::string& out, std::stringstream& ss)
{
    ss << v;
    out = ss.str();
}

void ReadFloatsText(std::string_view text, std::stringstream&, float* dst, int n)
{
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < n; ++i) {
        float v = 0.0f;
        if (!ExtractFloat(p, end, v))
            break;
        dst[i] = v;
    }
}

void WriteFloatsText(const float* src, int n, std::string& out, std::stringstream& ss)
{
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            ss << ' ';
        ss << src[i];
    }
    out = ss.str();
}
