// The object stream's number words, one set of rules for the scene reader and the content
// compiler.
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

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
        ASSERT_TRUE(ParseFloatWord(FormatFloatWord(v), back)) << FormatFloatWord(v);
        EXPECT_EQ(back, v);
    }
}

}  // namespace
