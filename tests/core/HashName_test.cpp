#include "engine/core/HashName.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(HashName, Fnv1aValues)
{
    struct Case { const char* name; uint32_t hash; };
    const Case cases[] = {
        {"", 2166136261u},
        {"a", 0xE40C292Cu},
        {"Active", 529077071u},
        {"foobar", 0xBF9CF968u},
        {"\xFF", 0x7A0B824Eu},  // bytes taken unsigned
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashName(c.name), c.hash) << c.name;
        EXPECT_EQ(HashName(std::string_view(c.name)), c.hash) << c.name;
        EXPECT_EQ(HashName(std::string(c.name)), c.hash) << c.name;
    }
    EXPECT_EQ(HashName(static_cast<const char*>(nullptr)), 2166136261u);
    // Embedded zero bytes count when a view says so.
    EXPECT_NE(HashName(std::string_view("a\0b", 3)), HashName("a"));
}

// Usable in constant expressions, so type ids and event keys are constant-initialised.
constexpr uint32_t kActiveHash = HashName("Active");
static_assert(kActiveHash == 529077071u);
static_assert(HashName(std::string_view("Transform")) == HashName("Transform"));

}  // namespace
