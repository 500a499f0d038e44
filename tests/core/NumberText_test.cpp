// The object stream's number words, one set of rules for the scene reader and the content
// compiler.
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Each row states separately whether a word reads as int32, uint32 and float, since the three
// accept different sets: "-5" is an int and a float but no unsigned, and "2.5" is a float alone.
// The numbers in a refused column are ignored.
TEST(NumberText, WholeWordsAreNumbersAndNothingElse)
{
    struct Case {
        const char* word;
        bool isInt;
        int32_t i;
        bool isUInt;
        uint32_t u;
        bool isFloat;
        float f;
    };
    // The large rows sit on the type limits. 2147483648 is one past the int32 maximum yet fits
    // uint32, and 4294967296 is one past the uint32 maximum, leaving the float reading alone. 1e50
    // is beyond float, so it is refused and not turned into infinity.
    const Case cases[] = {
        {"5", true, 5, true, 5, true, 5.0f},
        {"+5", true, 5, true, 5, true, 5.0f},
        {"++5", false, 0, false, 0, false, 0.0f},
        {"+-5", false, 0, false, 0, false, 0.0f},
        {"+", false, 0, false, 0, false, 0.0f},
        {"-5", true, -5, false, 0, true, -5.0f},
        {"", false, 0, false, 0, false, 0.0f},
        {"5x", false, 0, false, 0, false, 0.0f},
        {" 5", false, 0, false, 0, false, 0.0f},
        {"2.5", false, 0, false, 0, true, 2.5f},
        {"1e3", false, 0, false, 0, true, 1000.0f},
        {"2147483648", false, 0, true, 2147483648u, true, 2147483648.0f},
        {"4294967296", false, 0, false, 0, true, 4294967296.0f},
        {"-2147483648", true, std::numeric_limits<int32_t>::min(), false, 0, true, -2147483648.0f},
        {"1e50", false, 0, false, 0, false, 0.0f},
        {"inf", false, 0, false, 0, false, 0.0f},
        {"nan", false, 0, false, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // No row expects 77, so a reader that wrote 0 or a partial result before refusing the word
        // would show up here.
        int32_t i = 77;
        uint32_t u = 77;
        float f = 77.0f;
        EXPECT_EQ(ParseInt32Word(c.word, i), c.isInt);
        EXPECT_EQ(i, c.isInt ? c.i : 77) << "a word that is no number leaves the value";
        EXPECT_EQ(ParseUInt32Word(c.word, u), c.isUInt);
        EXPECT_EQ(u, c.isUInt ? c.u : 77u);
        EXPECT_EQ(ParseFloatWord(c.word, f), c.isFloat);
        EXPECT_EQ(f, c.isFloat ? c.f : 77.0f);
    }
}

TEST(NumberText, WrittenFloatsReadBackExactly)
{
    for (float v : {0.1f, -2.25f, 1234567.0f, 1e-5f, 3.4028235e38f, 0.0f}) {
        float back = 0.0f;
        // The assertion matters most for 0.0f: back already holds 0, so the comparison below would
        // pass even if the word had been refused.
        ASSERT_TRUE(ParseFloatWord(FormatFloatWord(v), back)) << FormatFloatWord(v);
        EXPECT_EQ(back, v);
    }
}

// The short-decimal path gives what std::from_chars gives, to the bit, wherever it answers, and
// answers for the plain decimals the content is written in.
TEST(NumberText, ShortDecimalsReadAsTheFullConversionReadsThem)
{
    // Declining counts as agreement here, so this check alone would pass for a path that answers
    // nothing. The list of taken texts and the final count below close that gap.
    auto same = [](const std::string& text) {
        float fast = 12345.0f;
        const bool took = ParseShortDecimal(text.data(), text.data() + text.size(), fast);
        if (!took)
            return true;
        float full = 0.0f;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), full);
        // Comparing bits tells -0.0 from 0.0, which == treats as equal, so a sign lost on "-0"
        // fails.
        uint32_t a = 0, b = 0;
        std::memcpy(&a, &fast, sizeof a);
        std::memcpy(&b, &full, sizeof b);
        return r.ec == std::errc() && r.ptr == text.data() + text.size() && a == b;
    };
    for (const char* text : {"0", "-0", "0.0", "-0.0", "5.", ".5", "-.5", "1", "0.1", "0.2", "0.3", "16777216", "9999999",
                             "1234567", "0.0000001", "1.0000001", "-60", "0.95", "1.5", "3.4028235", "0000000001.5"})
        EXPECT_TRUE(same(text)) << text;
    // These must be declined with the output untouched. Besides malformed text the list holds
    // valid numbers left to the full conversion, such as 1e5 and the eight digits of 12345678.
    for (const char* text : {"", "-", ".", "-.", "1.2.3", "1e5", "+1", "--1", "1 ", " 1", "12345678", "0.12345678",
                             "1.00000000001", "inf", "nan", "0x10"}) {
        float out = 7.0f;
        EXPECT_FALSE(ParseShortDecimal(text, text + std::strlen(text), out)) << text;
        EXPECT_EQ(out, 7.0f);
    }
    {
        float out = 7.0f;  // an empty view may hold no characters at all
        EXPECT_FALSE(ParseShortDecimal(nullptr, nullptr, out));
        EXPECT_FALSE(ParseFloatWord(std::string_view(), out));
        EXPECT_EQ(out, 7.0f);
    }
    // Here an answer is required, not just agreement.
    float out = 0.0f;
    const std::string taken[] = {"1", "0.5", "-2.25", "100", "0.001"};
    for (const std::string& text : taken)
        EXPECT_TRUE(ParseShortDecimal(text.data(), text.data() + text.size(), out)) << text;

    // Random decimals of one to seven digits with the point anywhere, and a sign now and then.
    std::mt19937 rng(99u);
    std::uniform_int_distribution<int> length(1, 7), digit(0, 9), coin(0, 3);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text = coin(rng) == 0 ? "-" : "";
        const int n = length(rng);
        std::string digits;
        for (int d = 0; d < n; ++d)
            digits += static_cast<char>('0' + digit(rng));
        // The point may fall before, between or after the digits: "123" with point 1 gives "1.23"
        // and with point 0 gives ".123". With point 3 it stays "123" or, one time in four, becomes
        // "123.".
        const int point = std::uniform_int_distribution<int>(0, n)(rng);
        text += digits.substr(0, static_cast<std::size_t>(point));
        if (point < n || coin(rng) == 0)
            text += '.';
        text += digits.substr(static_cast<std::size_t>(point));
        float f = 0.0f;
        if (ParseShortDecimal(text.data(), text.data() + text.size(), f))
            ++checked;
        ASSERT_TRUE(same(text)) << text;
    }
    // More than 95 percent of the random texts must be answered by the short path, otherwise the
    // agreement checked above would mean little.
    EXPECT_GT(checked, 190000);
}

}  // namespace
