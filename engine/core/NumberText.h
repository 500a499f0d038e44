#pragma once
// The number words of the object stream, as the scene reader reads them and tools/contentc writes
// and checks them: a whole word is one number and nothing else. A leading '+' is taken as the
// standard stream takes it ("+5" is 5; "++5" and "+-5" are no numbers); values out of range, and
// for floats infinities and NaN, are no numbers. A word that is no number leaves out unchanged.
#include <cstdint>
#include <string>
#include <string_view>

bool ParseInt32Word(std::string_view word, int32_t& out);
// A leading '-' is no unsigned number.
bool ParseUInt32Word(std::string_view word, uint32_t& out);
bool ParseFloatWord(std::string_view word, float& out);

// [first, last) as a plain decimal, an optional '-', digits and at most one '.', with no more than
// seven significant digits and ten after the point: out is the nearest float, as std::from_chars
// gives it, computed without it. False (out untouched) for any other text, which the caller reads
// the full way.
bool ParseShortDecimal(const char* first, const char* last, float& out);
// The same read from first up to the first character that is neither a digit nor the first point
// (or last): returns where it stopped, or null (out untouched) when what it read is no such decimal.
const char* ReadShortDecimal(const char* first, const char* last, float& out);

// The shortest text that ParseFloatWord reads back as the same float.
std::string FormatFloatWord(float value);
