#pragma once
// Property reflection: every component class publishes a list of named, typed properties through
// which scene files, prefab files and cloning read and write it as text.
//
// A class declares its properties in its RegisterProperties function, one line each:
//     AddProperty<&ShipFire::m_fireRate>("FireRate");                 // field, code from its type
//     AddProperty<&ShipFire::m_shell, kPropPrefab>("ShellPrefab");    // int32 field as prefab ref
//     AddProperty<&Renderer::GetMesh, &Renderer::SetMesh>("Mesh");     // getter and setter
//     AddProperties(&ScenarioStep::TriggerProperties);                // a gameplay base's group
// The value type picks the text form (PropertyCodec below); the code is what PropertyType reports.
//
// An enumeration field whose values are range-checked declares its range beside the enumeration,
// as a function found with the enumeration:
//     enum TrapType : int32_t { ... };
//     constexpr EnumRange PropertyEnumRange(TrapType) { return {3, 0}; }  // 0 to 2; others read as 0
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HashName.h"

struct Vector2;
struct Vector3;
struct Color;
struct Quaternion;

// The kind of a published property.
enum PropertyTypeCode : int32_t {
    kPropPlain = 0,           // float, int32, uint32, text, C text, object names, enumerations
    kPropVector2 = 4,
    kPropVector3 = 5,
    kPropShaderType = 6,      // integer, 14 and above (or negative) read as 0
    kPropBlendState = 7,      // integer, unchecked
    kPropColor = 8,
    kPropBool = 9,
    kPropLightType = 10,      // integer, 3 and above (or negative) read as 1
    kPropPrefab = 11,         // int32 prefab index; text is the prefab's registered name
    kPropRenderStyle = 12,    // integer, unchecked
    kPropColliderType = 13,   // integer, 2 and above (or negative) read as 1
    kPropEmitShape = 14,      // integer, 5 and above (or negative) read as 0
    kPropAudioClip = 15,
    kPropDepthStencil = 16,   // integer, unchecked
    kPropInputBinding = 17,
    kPropCameraOrientation = 18, // Quaternion written x y z w
};

// The values a range-checked integer enumeration takes, 0 to count - 1; a value read from text
// outside them becomes fallback. A count of 0 checks nothing.
struct EnumRange {
    int32_t count = 0;
    int32_t fallback = 0;

    constexpr int32_t Clamp(int32_t n) const { return (count > 0 && (n < 0 || n >= count)) ? fallback : n; }
    constexpr bool operator==(const EnumRange&) const = default;
};

// The ranges of the engine's integer enumerations published under their own type codes.
constexpr EnumRange EnumRangeOfCode(int32_t code)
{
    switch (code) {
    case kPropShaderType: return {14, 0};
    case kPropLightType: return {3, 1};
    case kPropColliderType: return {2, 1};
    case kPropEmitShape: return {5, 0};
    default: return {};  // plain integers, blend state, render style, depth-stencil state
    }
}

// The range an enumeration declares beside itself (PropertyEnumRange, found with the enumeration),
// or none.
template <class E>
constexpr EnumRange DeclaredEnumRange()
{
    if constexpr (requires { PropertyEnumRange(E{}); })
        return PropertyEnumRange(E{});
    else
        return {};
}

// The C++ value behind a property, for tools that check a value's text before any instance exists
// (code 0 covers several kinds). Nothing in the engine dispatches on it.
enum PropertyValueKind : uint8_t {
    kValueOther = 0,  // the type code says it all (vectors, colours, bools, references, ...)
    kValueFloat,
    kValueInt,        // int32 and integer enumerations
    kValueUInt,
    kValueText,       // text and C text
};

// A value class may name its kind itself (static constexpr PropertyValueKind kPropertyValueKind).
template <class V>
constexpr PropertyValueKind PropertyValueKindOf()
{
    if constexpr (requires { V::kPropertyValueKind; })
        return V::kPropertyValueKind;
    else if constexpr (std::is_same_v<V, float>)
        return kValueFloat;
    else if constexpr (std::is_same_v<V, int32_t> || std::is_enum_v<V>)
        return kValueInt;
    else if constexpr (std::is_same_v<V, uint32_t>)
        return kValueUInt;
    else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, const char*>)
        return kValueText;
    else
        return kValueOther;
}

struct PropertyInfo;
using PropertyWriteFn = void (*)(const PropertyInfo& info, const Component& c, std::string& out,
                                 std::stringstream& scratch);
using PropertyReadFn = void (*)(const PropertyInfo& info, Component& c, std::string_view text,
                                std::stringstream& scratch);

struct PropertyInfo {
    const char* name = "";
    uint32_t hash = 0;
    int32_t type = kPropPlain;
    PropertyWriteFn write = nullptr;
    PropertyReadFn read = nullptr;
    PropertyValueKind valueKind = kValueOther;
    EnumRange range{};  // integer enumerations: the values text may give


    // Empties out, empties and clears the scratch stream, then calls the write callback.
    static void WriteValue(const PropertyInfo& info, const Component& c, std::string& out,
                           std::stringstream& scratch);
    // Calls the read callback. The text forms are parsed from the text itself; the scratch stream
    // is passed along as it is.
    static void ReadValue(const PropertyInfo& info, Component& c, std::string_view text,
                          std::stringstream& scratch);
};

using PropertyList = std::vector<PropertyInfo>;

// Empties a scratch stream and clears its error state.
void ResetScratch(std::stringstream& scratch);

// Text form of one value type. Write produces the text; Read parses it into `value` and returns
// whether the property should be set (a scalar text with no number returns false, so the old value
// stands). Specialised per value type and code in PropertyCodecs.h and in the headers of the
// classes that are property values themselves (AudioClip, InputBinding).
template <class V, int32_t Code>
struct PropertyCodec;

// The code a field of type V gets when none is given.
template <class V>
struct DefaultPropertyCode {
    static constexpr int32_t value = kPropPlain;
};

// Prefab references are resolved through the prefab registry, which installs these at start-up.
struct PrefabNameResolver {
    // Registered index of the prefab with this name, loading it when needed; -1 when it cannot be.
    int32_t (*indexFromName)(const std::string& name) = nullptr;
    // The registered name of a prefab index; empty for -1 or an unknown index.
    std::string (*nameFromIndex)(int32_t index) = nullptr;
};
PrefabNameResolver& GetPrefabNameResolver();

// Writes a component's property to text with a fresh scratch stream (used by cloning).
std::string PropertyToText(int index, const Serializable& s);

namespace property_detail {

template <class M>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
    using Class = C;
    using Value = V;
};

template <class F>
struct GetterTraits;
template <class C, class R>
struct GetterTraits<R (C::*)() const> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
};
template <class C, class R>
struct GetterTraits<R (C::*)() const noexcept> : GetterTraits<R (C::*)() const> {};
template <class C, class R>
struct GetterTraits<R (C::*)()> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
};
template <class C, class R>
struct GetterTraits<R (C::*)() noexcept> : GetterTraits<R (C::*)()> {};

}  // namespace property_detail

// The range a property of value type V and code Code checks (none for other properties).
template <class V, int32_t Code>
constexpr EnumRange PropertyRangeOf()
{
    if constexpr (std::is_enum_v<V>)
        return DeclaredEnumRange<V>().count > 0 ? DeclaredEnumRange<V>() : EnumRangeOfCode(Code);
    else if constexpr (std::is_same_v<V, int32_t>)
        return EnumRangeOfCode(Code);
    else
        return {};
}

// A descriptor over one field of a component class.
template <auto Member,
          int32_t Code = DefaultPropertyCode<typename property_detail::MemberTraits<decltype(Member)>::Value>::value>
PropertyInfo MakeProperty(const char* name)
{
    using Traits = property_detail::MemberTraits<decltype(Member)>;
    using C = typename Traits::Class;
    using V = typename Traits::Value;
    PropertyInfo info;
    info.name = name;
    info.hash = HashName(name);
    info.type = Code;
    info.valueKind = PropertyValueKindOf<V>();
    info.range = PropertyRangeOf<V, Code>();
    info.write = [](const PropertyInfo&, const Component& c, std::string& out, std::stringstream& ss) {
        PropertyCodec<V, Code>::Write(static_cast<const C&>(c).*Member, out, ss);
    };
    info.read = [](const PropertyInfo&, Component& c, std::string_view text, std::stringstream& ss) {
        V value = static_cast<C&>(c).*Member;
        if (PropertyCodec<V, Code>::Read(text, ss, value))
            static_cast<C&>(c).*Member = std::move(value);
    };
    return info;
}

// A descriptor over a getter and a setter (by value or by constant reference). A getter that
// returns `const char*` makes a C-text property: null writes the empty text, and the setter
// receives the characters of the caller's text, which live only for the call: the setter copies
// them.
template <auto Getter, auto Setter,
          int32_t Code = DefaultPropertyCode<typename property_detail::GetterTraits<decltype(Getter)>::Value>::value>
PropertyInfo MakeProperty(const char* name)
{
    using Traits = property_detail::GetterTraits<decltype(Getter)>;
    using C = typename Traits::Class;
    using V = typename Traits::Value;
    static_assert(!std::is_same_v<V, const char*> || Code == kPropPlain, "C-text properties are code 0");
    PropertyInfo info;
    info.name = name;
    info.hash = HashName(name);
    info.type = Code;
    info.valueKind = PropertyValueKindOf<V>();
    info.range = PropertyRangeOf<V, Code>();
    info.write = [](const PropertyInfo&, const Component& c, std::string& out, std::stringstream& ss) {
        const C& obj = static_cast<const C&>(c);
        if constexpr (std::is_same_v<V, const char*>) {
            const char* s = (obj.*Getter)();
            out = s ? s : "";
        } else {
            PropertyCodec<V, Code>::Write((obj.*Getter)(), out, ss);
        }
    };
    info.read = [](const PropertyInfo&, Component& c, std::string_view text, std::stringstream& ss) {
        C& obj = static_cast<C&>(c);
        if constexpr (std::is_same_v<V, const char*>) {
            (void)ss;
            (obj.*Setter)(std::string(text).c_str());
        } else {
            V value = (obj.*Getter)();
            if (PropertyCodec<V, Code>::Read(text, ss, value))
                (obj.*Setter)(std::move(value));
        }
    };
    return info;
}

// Adds properties to one class's list. A gameplay base class publishes its own properties as
// groups that its subclasses place in their order (EngineComponent::AddProperties):
//     static void TriggerProperties(PropertyAdder& add)
//     {
//         add.Add<&ScenarioStep::m_isTriggered>("IsTriggered");
//     }
class PropertyAdder {
public:
    explicit PropertyAdder(PropertyList& list) : m_list(list) {}

    template <auto Member, auto... More>
    PropertyAdder& Add(const char* name)
    {
        m_list.push_back(MakeProperty<Member, More...>(name));
        return *this;
    }

private:
    PropertyList& m_list;
};

#include "engine/core/PropertyCodecs.h"
