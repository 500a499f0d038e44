// Published properties: the text form of every value type, the scratch stream rules and the
// Serializable slots over a class's property list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameplayComponent.h"
#include "engine/core/HashName.h"
#include "engine/core/Maths.h"
#include "engine/core/Property.h"

namespace {

// This enumeration declares no range of its own. The Shape property takes one from kPropEmitShape,
// so 4 is kept and 9 reads as 0.
enum class ProbeShape : int32_t { Point = 0, Sphere = 1, Box = 4 };

// An enumeration that declares its range beside itself: 0 to 2, anything else reads as 0.
enum ProbeTrap : int32_t { kProbeTrap0 = 0, kProbeTrap1 = 1, kProbeTrap2 = 2 };
// The first number is a count, one past the highest valid value, and the second is what a value
// outside reads as. The parameter has no name because its type alone picks the overload.
constexpr EnumRange PropertyEnumRange(ProbeTrap) { return {3, kProbeTrap0}; }

// One property of every value type and passing style.
class PropProbe : public GameComponent<PropProbe, "PropProbe"> {
public:
    // The order of these calls is the slot order, following the inherited Active and Pausable.
    // SlotsPublishNameHashAndCode compares it entry by entry, so a property added or moved here
    // needs the same change in that table.
    static void RegisterProperties()
    {
        AddProperty<&PropProbe::m_float>("Float");
        AddProperty<&PropProbe::m_int>("Int");
        AddProperty<&PropProbe::m_uint>("UInt");
        AddProperty<&PropProbe::m_text>("Text");
        AddProperty<&PropProbe::GetLabel, &PropProbe::SetLabel>("Label");
        AddProperty<&PropProbe::m_bool>("Bool");
        // An integer published as a bool: its text may be 0 or 1, and a field holding another
        // nonzero value, such as 5, is written as 1.
        AddProperty<&PropProbe::m_intFlag, kPropBool>("IntFlag");
        AddProperty<&PropProbe::m_v2>("Vec2");
        AddProperty<&PropProbe::m_v3>("Vec3");
        AddProperty<&PropProbe::m_color>("Color");
        AddProperty<&PropProbe::m_orientation>("Orientation");
        AddProperty<&PropProbe::m_shader, kPropShaderType>("Shader");
        AddProperty<&PropProbe::m_blend, kPropBlendState>("Blend");
        AddProperty<&PropProbe::m_light, kPropLightType>("Light");
        AddProperty<&PropProbe::m_prefab, kPropPrefab>("Prefab");
        AddProperty<&PropProbe::m_style, kPropRenderStyle>("Style");
        AddProperty<&PropProbe::m_collider, kPropColliderType>("Collider");
        AddProperty<&PropProbe::m_emit, kPropEmitShape>("Emit");
        AddProperty<&PropProbe::m_depth, kPropDepthStencil>("Depth");
        AddProperty<&PropProbe::m_trap>("Trap");
        AddProperty<&PropProbe::m_shape, kPropEmitShape>("Shape");
        AddProperty<&PropProbe::GetSpeed, &PropProbe::SetSpeed>("Speed");
        AddProperty<&PropProbe::GetOffset, &PropProbe::SetOffset>("Offset");
        AddProperty<&PropProbe::IsLit, &PropProbe::SetLit>("Lit");
    }

    // Gives null until a label has been set, which lets a test write a null C text. The pointer
    // leads into m_label and holds until that string changes.
    const char* GetLabel() const { return m_labelNull ? nullptr : m_label.c_str(); }
    // Copies the characters, so the caller's text may go away afterwards, and counts the call.
    void SetLabel(const char* s)
    {
        m_label = s;
        m_labelNull = false;
        ++m_labelSets;
    }
    float GetSpeed() const { return m_speed; }
    // The count lets a test tell a setter that was not called from one called with the old value.
    void SetSpeed(float v)
    {
        m_speed = v;
        ++m_speedSets;
    }
    const Vector3& GetOffset() const { return m_offset; }
    void SetOffset(const Vector3& v) { m_offset = v; }
    bool IsLit() const { return m_lit; }
    void SetLit(bool v) { m_lit = v; }

    float m_float = 0.0f;
    int32_t m_int = 0;
    uint32_t m_uint = 0;
    std::string m_text;
    std::string m_label;
    bool m_labelNull = true;
    int m_labelSets = 0;
    bool m_bool = false;
    int32_t m_intFlag = 0;
    Vector2 m_v2{};
    Vector3 m_v3{};
    Color m_color{};
    Quaternion m_orientation{};
    int32_t m_shader = 0;
    int32_t m_blend = 0;
    int32_t m_light = 0;
    int32_t m_prefab = -1;
    int32_t m_style = 0;
    int32_t m_collider = 0;
    int32_t m_emit = 0;
    int32_t m_depth = 0;
    ProbeTrap m_trap = kProbeTrap0;
    ProbeShape m_shape = ProbeShape::Point;
    float m_speed = 0.0f;
    int m_speedSets = 0;
    Vector3 m_offset{};
    bool m_lit = false;
};
TW_REGISTER_COMPONENT(PropProbe);

// Two prefabs are known to the stand-in registry: index 0 "Buoy.pf" and index 3 "Ship Fire.pf".
int32_t FakePrefabIndex(const std::string& name)
{
    // The second known name contains a blank, so a reference cut at the first space would not be
    // found.
    if (name == "Buoy.pf")
        return 0;
    if (name == "Ship Fire.pf")
        return 3;
    return -1;
}
std::string FakePrefabName(int32_t index)
{
    if (index == 0)
        return "Buoy.pf";
    if (index == 3)
        return "Ship Fire.pf";
    return std::string();
}

// The prefab name resolver is shared state reached through a reference. The fixture swaps in the
// two fake functions for each test and puts the saved resolver back afterwards, so tests elsewhere
// don't see them.
class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ComponentTypeRegistry::RegisterAllProperties();
        m_savedResolver = GetPrefabNameResolver();
        GetPrefabNameResolver() = PrefabNameResolver{&FakePrefabIndex, &FakePrefabName};
    }
    void TearDown() override { GetPrefabNameResolver() = m_savedResolver; }

    // Index of a property by name hash; fails the test when it is not published.
    static int Index(const Serializable& s, const char* name)
    {
        // Looks the slot up by hash, so tests don't depend on slot numbers. An unknown name marks
        // the test as failed but lets it go on with slot 0, which is Active.
        for (int i = 0; i < s.PropertyCount(); ++i)
            if (s.PropertyHash(i) == HashName(name))
                return i;
        ADD_FAILURE() << "no property " << name;
        return 0;
    }
    void Read(PropProbe& p, const char* name, const std::string& text) { p.ReadProperty(Index(p, name), text, m_ss); }
    std::string Write(const PropProbe& p, const char* name)
    {
        // Starting from a non-empty string shows that a write replaces the old text, even when the
        // value's text is empty.
        std::string out = "stale";
        p.WriteProperty(Index(p, name), out, m_ss);
        return out;
    }

    // Read and Write share this one stream and don't clear it between calls, so text or an error
    // state left by one property would show in the next.
    std::stringstream m_ss;
    PrefabNameResolver m_savedResolver;
};

// Every value type: text read into a fresh component, then written back.
TEST_F(PropertyTest, TextRoundTripOfEveryType)
{
    struct Case {
        const char* property;
        std::string in;
        std::string out;
    };
    // Floats are written with six significant digits, so 1234567 comes back as 1.23457e+06.
    // Missing vector parts become 0 and a missing w becomes 1; reading stops at the first part
    // that is no number, so "1 x 3" gives "1 0 0". Ranged codes replace an outside value by their
    // fallback: Shader 14 gives 0, Light 3 gives 1.
    const Case cases[] = {
        {"Float", "0.5", "0.5"},
        {"Float", "100", "100"},
        {"Float", "1234567", "1.23457e+06"},
        {"Float", "0.00001", "1e-05"},
        {"Float", "0.1", "0.1"},
        {"Float", " \t-2.25\n", "-2.25"},
        {"Float", "3.5 trailing words", "3.5"},
        {"Int", "-42", "-42"},
        {"Int", "2147483647", "2147483647"},
        {"Int", "-2147483648", "-2147483648"},
        {"UInt", "4294967295", "4294967295"},
        {"UInt", "-1", "4294967295"},  // stream rules: every bit of a layer mask
        {"Text", "  leading, inner  and trailing  ", "  leading, inner  and trailing  "},
        {"Text", "", ""},
        {"Label", " a  b ", " a  b "},
        {"Label", "", ""},
        {"Bool", "1", "1"},
        {"Bool", "0", "0"},
        {"Bool", " 1 ", "1"},
        {"IntFlag", "1", "1"},
        {"Lit", "1", "1"},
        {"Vec2", "1.5 -2", "1.5 -2"},
        {"Vec2", "3", "3 0"},
        {"Vec3", "1 2", "1 2 0"},
        {"Vec3", "", "0 0 0"},
        {"Vec3", "1 2 3 4", "1 2 3"},
        {"Vec3", "1 x 3", "1 0 0"},
        {"Vec3", "1234567 0.1 1e-05", "1.23457e+06 0.1 1e-05"},
        {"Offset", "4\t5\n6", "4 5 6"},
        {"Color", "0.1 0.2 0.3", "0.1 0.2 0.3 0"},
        {"Color", "1 0.5 0.25 1", "1 0.5 0.25 1"},
        {"Orientation", "", "0 0 0 1"},
        {"Orientation", "0 1 0", "0 1 0 1"},
        {"Orientation", "0.5 -0.5 0.5 -0.5", "0.5 -0.5 0.5 -0.5"},
        {"Shader", "13", "13"},
        {"Shader", "14", "0"},
        {"Shader", "-1", "0"},
        {"Blend", "99", "99"},
        {"Blend", "-3", "-3"},
        {"Light", "2", "2"},
        {"Light", "3", "1"},
        {"Light", "-1", "1"},
        {"Style", "7", "7"},
        {"Collider", "0", "0"},
        {"Collider", "7", "1"},
        {"Collider", "-1", "1"},
        {"Emit", "4", "4"},
        {"Emit", "5", "0"},
        {"Emit", "-2", "0"},
        {"Depth", "12345", "12345"},
        {"Trap", "2", "2"},
        {"Trap", "3", "0"},
        {"Trap", "-1", "0"},
        {"Shape", "4", "4"},
        {"Shape", "9", "0"},
        {"Speed", "2.5", "2.5"},
        {"Prefab", "Buoy.pf", "Buoy.pf"},
        {"Prefab", "Ship Fire.pf", "Ship Fire.pf"},
        {"Prefab", "", ""},
        {"Prefab", "Missing.pf", ""},
    };
    for (const Case& c : cases) {
        // A fresh component for each row keeps one row's value from hiding a read that did nothing
        // in the next.
        PropProbe p;
        Read(p, c.property, c.in);
        EXPECT_EQ(Write(p, c.property), c.out) << c.property << " from \"" << c.in << "\"";
    }
}

TEST_F(PropertyTest, ValuesWrittenFromFields)
{
    PropProbe p;
    p.m_float = 1234567.0f;
    EXPECT_EQ(Write(p, "Float"), "1.23457e+06");
    p.m_float = 1e-5f;
    EXPECT_EQ(Write(p, "Float"), "1e-05");
    p.m_bool = true;
    EXPECT_EQ(Write(p, "Bool"), "1");
    p.m_intFlag = 5;
    // Any nonzero flag is written as 1, because a bool's text is read back only as 0 or 1.
    EXPECT_EQ(Write(p, "IntFlag"), "1");
    p.m_int = -7;
    EXPECT_EQ(Write(p, "Int"), "-7");
    p.m_v2 = {0.5f, 100.0f};
    EXPECT_EQ(Write(p, "Vec2"), "0.5 100");
    p.m_v3 = {-1.0f, 0.0f, 2.5f};
    EXPECT_EQ(Write(p, "Vec3"), "-1 0 2.5");
    p.m_color = {1.0f, 0.0f, 0.5f, 0.25f};
    EXPECT_EQ(Write(p, "Color"), "1 0 0.5 0.25");
    p.m_orientation = Quaternion{0.5f, 0.1f, 0.2f, 0.3f};  // stored w first, written x y z w
    EXPECT_EQ(Write(p, "Orientation"), "0.1 0.2 0.3 0.5");
    EXPECT_EQ(Write(p, "Label"), "");  // a null C text writes the empty text
    p.m_prefab = 3;
    EXPECT_EQ(Write(p, "Prefab"), "Ship Fire.pf");
    // The fake registry gives an empty name for index 7, so an unknown index is written the same
    // way as no prefab.
    p.m_prefab = 7;  // not in the registry
    EXPECT_EQ(Write(p, "Prefab"), "");
    p.m_prefab = -1;
    EXPECT_EQ(Write(p, "Prefab"), "");
}

TEST_F(PropertyTest, ReadsSetTheExactValues)
{
    PropProbe p;
    Read(p, "Float", "1.23457e+06");
    // Reading 1234567 back from its six-digit text gives 1234570. A whole number of this size is
    // exact in a float, so plain equality holds.
    EXPECT_EQ(p.m_float, 1234570.0f);
    Read(p, "Bool", "1");
    EXPECT_TRUE(p.m_bool);
    Read(p, "Bool", "0");
    EXPECT_FALSE(p.m_bool);
    Read(p, "Vec3", "1 2");
    EXPECT_EQ(p.m_v3, (Vector3{1.0f, 2.0f, 0.0f}));
    // Nines in every part show that the missing fourth number is set to 0 and does not keep the
    // old alpha.
    p.m_color = {9.0f, 9.0f, 9.0f, 9.0f};
    Read(p, "Color", "0.25 0.5 0.75");
    EXPECT_EQ(p.m_color, (Color{0.25f, 0.5f, 0.75f, 0.0f}));
    // Starts away from the identity, so the empty text has to replace all four parts.
    p.m_orientation = Quaternion{0.0f, 1.0f, 0.0f, 0.0f};
    Read(p, "Orientation", "");
    EXPECT_EQ(p.m_orientation, Quaternion::Identity());
    Read(p, "Orientation", "0.5 0.5 0.5 0.5");
    EXPECT_EQ(p.m_orientation, (Quaternion{0.5f, 0.5f, 0.5f, 0.5f}));
    p.m_prefab = 0;
    Read(p, "Prefab", "");
    EXPECT_EQ(p.m_prefab, -1);
    Read(p, "Prefab", "Ship Fire.pf");
    EXPECT_EQ(p.m_prefab, 3);
    Read(p, "Shape", "4");
    EXPECT_EQ(p.m_shape, ProbeShape::Box);
    Read(p, "Text", " x ");
    EXPECT_EQ(p.m_text, " x ");
}

// A scalar text with no number, and a bool other than 0 and 1, leave the old value in place (and
// never call the setter with an undefined value).
TEST_F(PropertyTest, FailedScalarReadKeepsOldValue)
{
    struct Case {
        const char* property;
        const char* setup;
        const char* bad;
    };
    // No number is a different case from a number outside the range. An empty text leaves Collider
    // at 0 and Trap at 2, where a value outside the range would have given the fallbacks 1 and 0.
    // A number too big for its type, such as 1e50 for a float, also counts as no number.
    const Case cases[] = {
        {"Float", "3.5", ""},        {"Float", "3.5", "abc"},  {"Float", "3.5", "1e50"},
        {"Float", "3.5", "   "},     {"Int", "17", "x1"},      {"Int", "17", "99999999999"},
        {"Int", "17", ""},           {"UInt", "8", "-"},       {"UInt", "8", ""},
        {"Bool", "1", "2"},          {"Bool", "1", "true"},    {"Bool", "0", "-1"},
        {"Bool", "1", ""},           {"IntFlag", "1", "yes"},  {"Lit", "1", "7"},
        {"Shader", "5", ""},         {"Light", "2", "none"},   {"Collider", "0", ""},
        {"Emit", "3", "?"},          {"Trap", "2", ""},        {"Blend", "4", "b"},
        {"Style", "2", ""},          {"Depth", "6", "x"},      {"Shape", "1", ""},
        {"Speed", "2.5", "fast"},
    };
    for (const Case& c : cases) {
        PropProbe p;
        Read(p, c.property, c.setup);
        const std::string before = Write(p, c.property);
        // Makes sure the setup text was taken. Without this, a setup that was refused would leave
        // the default in place and the comparison after the bad text would prove nothing.
        ASSERT_EQ(before, c.setup) << c.property;
        Read(p, c.property, c.bad);
        EXPECT_EQ(Write(p, c.property), before) << c.property << " from \"" << c.bad << "\"";
    }

    PropProbe p;
    Read(p, "Speed", "2");
    Read(p, "Speed", "fast");
    EXPECT_EQ(p.m_speedSets, 1);  // the setter is not called for a text with no number
    EXPECT_EQ(p.m_speed, 2.0f);
}

// The numbers are read without a stream, exactly as a stream in the classic locale reads them: the
// same value (to the bit) and the same refusals, over hand-picked texts and random ones built from
// the characters the number grammar cares about.
TEST_F(PropertyTest, NumbersReadAsAStreamReadsThem)
{
    // The reference reader. The classic locale is set explicitly, so a changed global locale can't
    // alter the decimal point or digit grouping.
    auto streamRead = [](const std::string& text, auto& value) {
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        return static_cast<bool>(in >> value);
    };
    // Bit patterns keep -0 apart from 0, which a float comparison would not.
    auto bits = [](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    std::stringstream scratch;
    // Compares one text in four ways: as a float, an int, an unsigned and a run of four floats.
    // Values are compared only after both sides accept the text, because a stream stores 0 or a
    // limit in its target when it fails.
    auto check = [&](const std::string& text) {
        SCOPED_TRACE("\"" + text + "\"");
        float f = 7.0f, fs = 7.0f;
        const bool fok = ReadFloatText(text, scratch, f);
        const bool fsok = streamRead(text, fs);
        ASSERT_EQ(fok, fsok);
        if (fok) {
            ASSERT_EQ(bits(f), bits(fs)) << f << " against " << fs;
        }
        int32_t i = 7, is = 7;
        const bool iok = ReadIntText(text, scratch, i);
        ASSERT_EQ(iok, streamRead(text, is));
        if (iok) {
            ASSERT_EQ(i, is);
        }
        uint32_t u = 7, us = 7;
        const bool uok = ReadUIntText(text, scratch, u);
        ASSERT_EQ(uok, streamRead(text, us));
        if (uok) {
            ASSERT_EQ(u, us);
        }
        // Both arrays start at 9, so parts after the first unreadable number must stay untouched
        // on both sides: "1 x 3" has to leave 1 9 9 9.
        float four[4] = {9, 9, 9, 9}, fourStream[4] = {9, 9, 9, 9};
        ReadFloatsText(text, scratch, four, 4);
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        for (float& v : fourStream) {
            // Extraction goes through a temporary, since a failed one overwrites its target and
            // would put 0 where the 9 should remain.
            float x = 0.0f;
            if (!(in >> x))
                break;
            v = x;
        }
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(bits(four[k]), bits(fourStream[k])) << "component " << k;
    };
    // Chosen around the edges: exponents that break off, such as "1e+", integers on both sides of
    // the 32-bit and 64-bit limits, negative texts for the unsigned reader, and floats near the
    // largest and the smallest values.
    const char* const cases[] = {
        "", " ", "0", "-0", "+0", "+", "-", ".", "-.", "+.5", ".5", "5.", "1.5.3", "1e", "1e+", "1e-", "1E5",
        "1.e5", ".e5", "e5", "0e5", "1e5.5", "1e+5e3", "+-1", "-+1", "--1", "1,5", "0x1p3", "0x10", "inf",
        "-inf", "nan", "infinity", "1e38", "3.4028235e38", "3.4028236e38", "3.5e38", "1e39", "-1e39", "1e-38",
        "1e-40", "1e-45", "1.4e-45", "7e-46", "1e-46", "1e-50", "-1e-50", "0.000000000000000000000000000000000000000001",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001.5",
        "123456789012345678901234567890", "0.1000000000000000055511151231257827", "16777217", "2147483647",
        "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296", "-4294967295", "-4294967296",
        "99999999999999999999", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "9223372036854775807", "9223372036854775808", " \t\n\v\f\r12", "12abc", "1 2 3 4 5", "1\t-2\n+3 .5",
        "1 x 3", "1e 2", "3.5 trailing words",
    };
    for (const char* c : cases)
        check(c);
    std::mt19937 rng(20240611u);
    const char alphabet[] = "0123456789+-.eE x\t";
    // The array size counts the terminating zero, so the last usable index is the size minus 2: 18
    // characters, size 19, indices 0 to 17.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::uniform_int_distribution<int> length(0, 14);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        // The length is drawn once, when the loop starts. It may be 0, so empty texts are checked
        // too.
        for (int k = length(rng); k > 0; --k)
            text += alphabet[pick(rng)];
        check(text);
    }
}

// One scratch stream serves every property of an object read: nothing of one property's text
// reaches the next, and no error state carries over.
TEST_F(PropertyTest, ScratchStreamReusedAcrossProperties)
{
    PropProbe p;
    p.m_float = 8.0f;
    // The vector takes three of the four numbers. The fourth must not be there when Float reads
    // its empty text.
    Read(p, "Vec3", "1 2 3 4");
    Read(p, "Float", "");
    EXPECT_EQ(p.m_float, 8.0f);  // not the 4 left over from the vector's text
    EXPECT_EQ(p.m_v3, (Vector3{1.0f, 2.0f, 3.0f}));

    Read(p, "Vec3", "1 2 3 4");
    // The missing y has to become 0 and not pick up a number from the vector text read before.
    Read(p, "Vec2", "9");
    EXPECT_EQ(p.m_v2, (Vector2{9.0f, 0.0f}));

    Read(p, "Float", "garbage");  // leaves the stream failed
    Read(p, "Int", "12");
    EXPECT_EQ(p.m_int, 12);

    // Writes start from an empty stream, even after a read left text in it.
    Read(p, "Color", "1 2 3 4 5 6");
    p.m_uint = 5;
    EXPECT_EQ(Write(p, "UInt"), "5");
    EXPECT_EQ(Write(p, "Vec3"), "1 2 3");
    // Float still holds its 8 from the start, as both the empty text and "garbage" were refused.
    EXPECT_EQ(Write(p, "Float"), "8");
}

TEST_F(PropertyTest, CTextSetterGetsTheCharactersAndKeepsItsCopy)
{
    PropProbe p;
    {
        // The text is overwritten and then destroyed at the end of this block, so a property that
        // kept a pointer to it instead of having the setter copy the characters would not give the
        // label back.
        std::string text = "  a label  ";
        Read(p, "Label", text);
        text.assign(64, 'x');
    }
    EXPECT_EQ(p.m_labelSets, 1);
    EXPECT_EQ(Write(p, "Label"), "  a label  ");
}

TEST_F(PropertyTest, PropertyToTextUsesAFreshStream)
{
    PropProbe p;
    p.m_v3 = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(PropertyToText(Index(p, "Vec3"), p), "1 2 3");
    p.m_float = 0.1f;
    EXPECT_EQ(PropertyToText(Index(p, "Float"), p), "0.1");
}

// Cloning copies a component by writing every property to text and reading it back.
TEST_F(PropertyTest, CopyThroughTextKeepsEveryValue)
{
    PropProbe a;
    a.m_float = 0.1f;
    a.m_int = -3;
    a.m_uint = 0xF0F0F0F0u;
    a.m_text = " with blanks ";
    a.SetLabel("label");
    a.m_bool = true;
    a.m_v2 = {1.5f, -2.0f};
    // The first number does not survive exactly: its text 1.23457e+06 reads back as 1234570. That
    // is why the loop below compares texts and not fields.
    a.m_v3 = {1234567.0f, 1e-5f, 0.5f};
    a.m_color = {0.1f, 0.2f, 0.3f, 0.4f};
    a.m_orientation = Quaternion{0.5f, -0.5f, 0.5f, -0.5f};
    a.m_shader = 9;
    a.m_light = 2;
    a.m_prefab = 3;
    a.m_collider = 1;
    a.m_trap = kProbeTrap2;
    a.m_shape = ProbeShape::Sphere;
    a.SetOffset({7.0f, 8.0f, 9.0f});
    a.SetActive(false);
    PropProbe b;
    // The opposite of the flag set on a, so the final check shows that Active was carried over by
    // the text.
    b.SetActive(true);
    std::string text;
    // Both objects are of one class, so the same index means the same property in each. The loop
    // includes the inherited Active and Pausable.
    for (int i = 0; i < a.PropertyCount(); ++i) {
        a.WriteProperty(i, text, m_ss);
        b.ReadProperty(i, text, m_ss);
    }
    // Compares what each side would write, which is the precision the copy keeps. 1234567 and
    // 1234570 both write 1.23457e+06 and so count as equal.
    for (int i = 0; i < a.PropertyCount(); ++i)
        EXPECT_EQ(PropertyToText(i, b), PropertyToText(i, a)) << a.PropertyName(i);
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(b.m_text, " with blanks ");
    EXPECT_EQ(b.m_prefab, 3);
    EXPECT_EQ(b.m_float, 0.1f);
}

TEST_F(PropertyTest, SlotsPublishNameHashAndCode)
{
    PropProbe p;
    struct Case {
        const char* name;
        int32_t code;
    };
    // Rows are in slot order, and most codes are plain numbers, so renumbering a constant fails
    // here. Some codes follow from the member's type, such as 5 for a Vector3, while IntFlag has 9
    // only because its registration asks for it. Trap has a range but code 0.
    const Case cases[] = {
        {"Active", kPropBool},        {"Pausable", kPropBool},      {"Float", 0},
        {"Int", 0},                   {"UInt", 0},                  {"Text", 0},
        {"Label", 0},                 {"Bool", 9},                  {"IntFlag", 9},
        {"Vec2", 4},                  {"Vec3", 5},                  {"Color", 8},
        {"Orientation", 18},          {"Shader", 6},                {"Blend", 7},
        {"Light", 10},                {"Prefab", 11},               {"Style", 12},
        {"Collider", 13},             {"Emit", 14},                 {"Depth", 16},
        {"Trap", 0},                  {"Shape", 14},                {"Speed", 0},
        {"Offset", 5},                {"Lit", 9},
    };
    // Asserted before the loop because the table is indexed by slot number.
    ASSERT_EQ(p.PropertyCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < p.PropertyCount(); ++i) {
        EXPECT_STREQ(p.PropertyName(i), cases[i].name);
        EXPECT_EQ(p.PropertyHash(i), HashName(cases[i].name)) << cases[i].name;
        EXPECT_EQ(p.PropertyType(i), cases[i].code) << cases[i].name;
    }
    EXPECT_STREQ(p.TypeName(), "PropProbe");
    // The pointer is passed by reference and filled in. It must be the component's own
    // Serializable base, not another object.
    Serializable* s = nullptr;
    p.GetSerializable(s);
    EXPECT_EQ(s, static_cast<Serializable*>(&p));
}

// Tools check a value's text before any instance exists: each property carries the range its
// reads clamp to, from its type code or from the range declared beside its enumeration.
TEST_F(PropertyTest, RangesReachThePropertyList)
{
    struct Case {
        const char* name;
        EnumRange range;
    };
    // Each pair is the count and the fallback: Light {3, 1} keeps 0 to 2 and reads anything else
    // as 1. Blend and Depth have a type code but an empty range, which is why Blend 99 is kept as
    // it is.
    const Case cases[] = {
        {"Shader", {14, 0}}, {"Light", {3, 1}}, {"Collider", {2, 1}}, {"Emit", {5, 0}}, {"Shape", {5, 0}},
        {"Trap", {3, 0}},    {"Int", {}},       {"Blend", {}},        {"Depth", {}},    {"Float", {}},
    };
    PropProbe p;
    // The range is taken from the class's static list. The instance p serves only to find the slot
    // by name.
    for (const Case& c : cases)
        EXPECT_EQ(PropProbe::Properties()[Index(p, c.name)].range, c.range) << c.name;
}

TEST_F(PropertyTest, ActiveAndPausableAreTheFlags)
{
    PropProbe p;
    p.SetActive(true);
    Read(p, "Active", "0");
    EXPECT_FALSE(p.IsActive());
    Read(p, "Active", "2");  // not a bool: unchanged
    EXPECT_FALSE(p.IsActive());
    Read(p, "Pausable", "0");
    EXPECT_FALSE(p.IsPausable());
    // Active is switched back on while Pausable stays off, so the two writes below show that each
    // slot follows its own flag.
    p.SetActive(true);
    EXPECT_EQ(Write(p, "Active"), "1");
    EXPECT_EQ(Write(p, "Pausable"), "0");
}

TEST_F(PropertyTest, WithoutAPrefabRegistryEveryReferenceIsNone)
{
    // A resolver without functions stands for a program with no prefab registry, and reads and
    // writes must cope with both being absent. TearDown restores the saved one.
    GetPrefabNameResolver() = PrefabNameResolver{};
    PropProbe p;
    p.m_prefab = 2;
    Read(p, "Prefab", "Buoy.pf");
    EXPECT_EQ(p.m_prefab, -1);
    // Set again because the read above left -1, which would write an empty text in any case.
    p.m_prefab = 2;
    EXPECT_EQ(Write(p, "Prefab"), "");
}

}  // namespace
