#pragma once
// Property reflection: every component class publishes a list of named, typed properties through
// which scene files, prefab files and cloning read and write it as text.
//
// A class declares its properties in its RegisterProperties function, one line each:
//     AddProperty<&ShipFire::m_fireRate>("FireRate");                 // field, code from its type
//     AddProperty<&ShipFire::m_shell, kPropPrefab>("ShellPrefab");    // int32 field as prefab ref
//     AddProperty<&Renderer::GetMesh, &Renderer::SetMesh>("Mesh");     // getter and setter
// The value type picks the text form (PropertyCodec below); the code is what PropertyType reports.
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
    kPropPlain = 0,           // float, int32, uint32, text, C text (and the trap-type enumeration)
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
    kPropTrapType = 100,      // published as code 0; integer, 3 and above (or negative) read as 0
};

// The code a property reports through Serializable::PropertyType (kPropTrapType reports 0).
constexpr int32_t PublishedTypeCode(int32_t code) { return code == kPropTrapType ? kPropPlain : code; }

// The C++ value behind a property, for tools that check a value's text before any instance exists
// (code 0 covers several kinds). Nothing in the engine dispatches on it.
enum PropertyValueKind : uint8_t {
    kValueOther = 0,  // the type code says it all (vectors, colours, bools, references, ...)
    kValueFloat,
    kValueInt,        // int32 and integer enumerations
    kValueUInt,
    kValueText,       // text and C text
};

template <class V>
constexpr PropertyValueKind PropertyValueKindOf()
{
    if constexpr (std::is_same_v<V, float>)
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
using PropertyReadFn = void (*)(const PropertyInfo& info, Component& c, const std::string& text,
                                std::stringstream& scratch);

struct PropertyInfo {
    const char* name = "";
    uint32_t hash = 0;
    int32_t type = kPropPlain;
    PropertyWriteFn write = nullptr;
    PropertyReadFn read = nullptr;
    PropertyValueKind valueKind = kValueOther;

    // Empties out, empties and clears the scratch stream, then calls the write callback.
    static void WriteValue(const PropertyInfo& info, const Component& c, std::string& out,
                           std::stringstream& scratch);
    // Calls the read callback. The text forms are parsed from the text itself; the scratch stream
    // is passed along as it is.
    static void ReadValue(const PropertyInfo& info, Component& c, const std::string& text,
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
    info.type = PublishedTypeCode(Code);
    info.valueKind = PropertyValueKindOf<V>();
    info.write = [](const PropertyInfo&, const Component& c, std::string& out, std::stringstream& ss) {
        PropertyCodec<V, Code>::Write(static_cast<const C&>(c).*Member, out, ss);
    };
    info.read = [](const PropertyInfo&, Component& c, const std::string& text, std::stringstream& ss) {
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
    info.type = PublishedTypeCode(Code);
    info.valueKind = PropertyValueKindOf<V>();
    info.write = [](const PropertyInfo&, const Component& c, std::string& out, std::stringstream& ss) {
        const C& obj = static_cast<const C&>(c);
        if constexpr (std::is_same_v<V, const char*>) {
            const char* s = (obj.*Getter)();
            out = s ? s : "";
        } else {
            PropertyCodec<V, Code>::Write((obj.*Getter)(), out, ss);
        }
    };
    info.read = [](const PropertyInfo&, Component& c, const std::string& text, std::stringstream& ss) {
        C& obj = static_cast<C&>(c);
        if constexpr (std::is_same_v<V, const char*>) {
            (void)ss;
            (obj.*Setter)(text.c_str());
        } else {
            V value = (obj.*Getter)();
            if (PropertyCodec<V, Code>::Read(text, ss, value))
                (obj.*Setter)(std::move(value));
        }
    };
    return info;
}

#include "engine/core/PropertyCodecs.h"
