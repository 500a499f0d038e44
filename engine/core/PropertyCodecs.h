#pragma once
// Text forms of the property value types. Numbers follow the standard stream rules: floats in
// general notation with 6 significant digits, bools as 0 and 1, multi-component values separated by
// single blanks. Included by Property.h.
//
// Every scalar read parses into a temporary and reports whether it found a number; the property is
// set only when it did, so a text with no number (or a bool other than 0 and 1) keeps the old value.
// Reads take numbers as a stream in the classic locale would, but straight from the text (the
// stream argument is not used); writes go through the stream.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Maths.h"
#include "engine/core/Property.h"

bool ReadFloatText(std::string_view text, std::stringstream& ss, float& out);
bool ReadIntText(std::string_view text, std::stringstream& ss, int32_t& out);
bool ReadUIntText(std::string_view text, std::stringstream& ss, uint32_t& out);
// Accepts the integers 0 and 1 only.
bool ReadBoolText(std::string_view text, std::stringstream& ss, bool& out);
void WriteFloatText(float v, std::string& out, std::stringstream& ss);
void WriteIntText(int32_t v, std::string& out, std::stringstream& ss);
void WriteUIntText(uint32_t v, std::string& out, std::stringstream& ss);
// Reads up to n floats in order into dst; the first one missing or unparsable and all after it are
// left as they are.
void ReadFloatsText(std::string_view text, std::stringstream& ss, float* dst, int n);
void WriteFloatsText(const float* src, int n, std::string& out, std::stringstream& ss);

template <> struct DefaultPropertyCode<bool> { static constexpr int32_t value = kPropBool; };
template <> struct DefaultPropertyCode<Vector2> { static constexpr int32_t value = kPropVector2; };
template <> struct DefaultPropertyCode<Vector3> { static constexpr int32_t value = kPropVector3; };
template <> struct DefaultPropertyCode<Color> { static constexpr int32_t value = kPropColor; };
template <> struct DefaultPropertyCode<Quaternion> { static constexpr int32_t value = kPropCameraOrientation; };

template <>
struct PropertyCodec<float, kPropPlain> {
    static void Write(float v, std::string& out, std::stringstream& ss) { WriteFloatText(v, out, ss); }
    static bool Read(std::string_view t, std::stringstream& ss, float& v) { return ReadFloatText(t, ss, v); }
};

// Layer masks and counts. The stream rules apply: "-1" reads as 4294967295 (every bit).
template <>
struct PropertyCodec<uint32_t, kPropPlain> {
    static void Write(uint32_t v, std::string& out, std::stringstream& ss) { WriteUIntText(v, out, ss); }
    static bool Read(std::string_view t, std::stringstream& ss, uint32_t& v) { return ReadUIntText(t, ss, v); }
};

// int32 fields: plain integers, the integer enumerations, prefab references (an index into the
// prefab registry, -1 none) and int flags published as bools.
template <int32_t Code>
struct PropertyCodec<int32_t, Code> {
    static_assert(Code == kPropPlain || Code == kPropShaderType || Code == kPropBlendState ||
                      Code == kPropBool || Code == kPropLightType || Code == kPropPrefab ||
                      Code == kPropRenderStyle || Code == kPropColliderType || Code == kPropEmitShape ||
                      Code == kPropDepthStencil,
                  "this type code has no int32 text form");

    static void Write(int32_t v, std::string& out, std::stringstream& ss)
    {
        if constexpr (Code == kPropPrefab) {
            const auto& r = GetPrefabNameResolver();
            out = (v >= 0 && r.nameFromIndex) ? r.nameFromIndex(v) : std::string();
        } else if constexpr (Code == kPropBool) {
            out.assign(1, v ? '1' : '0');
        } else {
            WriteIntText(v, out, ss);
        }
    }
    static bool Read(std::string_view t, std::stringstream& ss, int32_t& v)
    {
        if constexpr (Code == kPropPrefab) {
            // The whole text names the prefab; the empty text, or a name that is neither registered
            // nor loadable, gives -1.
            const auto& r = GetPrefabNameResolver();
            const int32_t index = (!t.empty() && r.indexFromName) ? r.indexFromName(std::string(t)) : -1;
            v = index < 0 ? -1 : index;
            return true;
        } else if constexpr (Code == kPropBool) {
            bool b = false;
            if (!ReadBoolText(t, ss, b))
                return false;
            v = b ? 1 : 0;
            return true;
        } else {
            int32_t n = 0;
            if (!ReadIntText(t, ss, n))
                return false;
            v = EnumRangeOfCode(Code).Clamp(n);
            return true;
        }
    }
};

// Enumeration fields go through their int32 form. Such enumerations declare a fixed underlying
// type (`enum TrapType : int32_t`), so every unchecked value read is representable. One that
// declares its range beside itself (PropertyEnumRange, see Property.h) is checked against it; a
// header may give one a type code by specialising DefaultPropertyCode.
template <class E, int32_t Code>
    requires std::is_enum_v<E>
struct PropertyCodec<E, Code> {
    static_assert(sizeof(E) == sizeof(int32_t), "enumeration properties are 32-bit");
    static void Write(E v, std::string& out, std::stringstream& ss)
    {
        PropertyCodec<int32_t, Code>::Write(static_cast<int32_t>(v), out, ss);
    }
    static bool Read(std::string_view t, std::stringstream& ss, E& v)
    {
        int32_t n = static_cast<int32_t>(v);
        if (!PropertyCodec<int32_t, Code>::Read(t, ss, n))
            return false;
        v = static_cast<E>(DeclaredEnumRange<E>().Clamp(n));
        return true;
    }
};

template <>
struct PropertyCodec<bool, kPropBool> {
    static void Write(bool v, std::string& out, std::stringstream&) { out.assign(1, v ? '1' : '0'); }
    static bool Read(std::string_view t, std::stringstream& ss, bool& v) { return ReadBoolText(t, ss, v); }
};

// Byte flags published as bools.
template <>
struct PropertyCodec<uint8_t, kPropBool> {
    static void Write(uint8_t v, std::string& out, std::stringstream&) { out.assign(1, v ? '1' : '0'); }
    static bool Read(std::string_view t, std::stringstream& ss, uint8_t& v)
    {
        bool b = false;
        if (!ReadBoolText(t, ss, b))
            return false;
        v = b ? 1 : 0;
        return true;
    }
};

// Text: the whole text, spaces kept, no stream.
template <>
struct PropertyCodec<std::string, kPropPlain> {
    static void Write(const std::string& v, std::string& out, std::stringstream&) { out = v; }
    static bool Read(std::string_view t, std::stringstream&, std::string& v)
    {
        v.assign(t.data(), t.size());
        return true;
    }
};

// Multi-component values: zeroed, then read component by component; what is missing stays 0.
template <>
struct PropertyCodec<Vector2, kPropVector2> {
    static void Write(const Vector2& v, std::string& out, std::stringstream& ss) { Vector2ToString(ss, v, out); }
    static bool Read(std::string_view t, std::stringstream& ss, Vector2& v)
    {
        float xy[2] = {0.0f, 0.0f};
        ReadFloatsText(t, ss, xy, 2);
        v = Vector2{xy[0], xy[1]};
        return true;
    }
};

template <>
struct PropertyCodec<Vector3, kPropVector3> {
    static void Write(const Vector3& v, std::string& out, std::stringstream& ss) { Vector3ToString(ss, v, out); }
    static bool Read(std::string_view t, std::stringstream& ss, Vector3& v)
    {
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        ReadFloatsText(t, ss, xyz, 3);
        v = Vector3{xyz[0], xyz[1], xyz[2]};
        return true;
    }
};

template <>
struct PropertyCodec<Color, kPropColor> {
    static void Write(const Color& v, std::string& out, std::stringstream& ss) { ColorToString(ss, v, out); }
    static bool Read(std::string_view t, std::stringstream& ss, Color& v)
    {
        float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ReadFloatsText(t, ss, rgba, 4);
        v = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
        return true;
    }
};

// Camera orientation: written and read x, y, z, w; starts from the identity.
template <>
struct PropertyCodec<Quaternion, kPropCameraOrientation> {
    static void Write(const Quaternion& q, std::string& out, std::stringstream& ss)
    {
        const float xyzw[4] = {q.x, q.y, q.z, q.w};
        WriteFloatsText(xyzw, 4, out, ss);
    }
    static bool Read(std::string_view t, std::stringstream& ss, Quaternion& q)
    {
        float xyzw[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ReadFloatsText(t, ss, xyzw, 4);
        q.w = xyzw[3];
        q.x = xyzw[0];
        q.y = xyzw[1];
        q.z = xyzw[2];
        return true;
    }
};
