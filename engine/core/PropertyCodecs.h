#pragma once
// Text forms of the property value types. Numbers follow the standard stream rules: floats in
// general notation with 6 significant digits, bools as 0 and 1, multi-component values separated by
// single blanks. Included by Property.h.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/core/Maths.h"

// Scalar reads parse into a temporary: false (old value kept) when the text holds no number.
bool ReadFloatText(const std::string& text, std::stringstream& ss, float& out);
bool ReadIntText(const std::string& text, std::stringstream& ss, int32_t& out);
bool ReadUIntText(const std::string& text, std::stringstream& ss, uint32_t& out);
void WriteFloatText(float v, std::string& out, std::stringstream& ss);
void WriteIntText(int32_t v, std::string& out, std::stringstream& ss);
void WriteUIntText(uint32_t v, std::string& out, std::stringstream& ss);
// Reads up to n floats in order into dst; those missing or unparsable are left as they are.
void ReadFloatsText(const std::string& text, std::stringstream& ss, float* dst, int n);
void WriteFloatsText(const float* src, int n, std::string& out, std::stringstream& ss);

template <> struct DefaultPropertyCode<bool> { static constexpr int32_t value = kPropBool; };
template <> struct DefaultPropertyCode<Vector2> { static constexpr int32_t value = kPropVector2; };
template <> struct DefaultPropertyCode<Vector3> { static constexpr int32_t value = kPropVector3; };
template <> struct DefaultPropertyCode<Color> { static constexpr int32_t value = kPropColor; };
template <> struct DefaultPropertyCode<Quaternion> { static constexpr int32_t value = kPropCameraOrientation; };

template <>
struct PropertyCodec<float, kPropPlain> {
    static void Write(float v, std::string& out, std::stringstream& ss) { WriteFloatText(v, out, ss); }
    static bool Read(const std::string& t, std::stringstream& ss, float& v) { return ReadFloatText(t, ss, v); }
};

template <>
struct PropertyCodec<uint32_t, kPropPlain> {
    static void Write(uint32_t v, std::string& out, std::stringstream& ss) { WriteUIntText(v, out, ss); }
    static bool Read(const std::string& t, std::stringstream& ss, uint32_t& v) { return ReadUIntText(t, ss, v); }
};

// Plain int32 and the integer enumerations. Range-checked codes replace an out-of-range value.
template <int32_t Code>
struct PropertyCodec<int32_t, Code> {
    static void Write(int32_t v, std::string& out, std::stringstream& ss)
    {
        if constexpr (Code == kPropPrefab) {
            (void)ss;
            auto& r = GetPrefabNameResolver();
            out = (v >= 0 && r.nameFromIndex) ? r.nameFromIndex(v) : std::string();
        } else {
            WriteIntText(v, out, ss);
        }
    }
    static bool Read(const std::string& t, std::stringstream& ss, int32_t& v)
    {
        if constexpr (Code == kPropPrefab) {
            (void)ss;
            auto& r = GetPrefabNameResolver();
            v = (!t.empty() && r.indexFromName) ? r.indexFromName(t) : -1;
            return true;
        } else {
            int32_t n = 0;
            if (!ReadIntText(t, ss, n))
                return false;
            if constexpr (Code == kPropShaderType) {
                if (n < 0 || n >= 14) n = 0;
            } else if constexpr (Code == kPropLightType) {
                if (n < 0 || n >= 3) n = 1;
            } else if constexpr (Code == kPropColliderType) {
                if (n < 0 || n >= 2) n = 1;
            } else if constexpr (Code == kPropEmitShape) {
                if (n < 0 || n >= 5) n = 0;
            } else if constexpr (Code == kPropTrapType) {
                if (n < 0 || n >= 3) n = 0;
            }
            v = n;
            return true;
        }
    }
};

template <>
struct PropertyCodec<bool, kPropBool> {
    static void Write(bool v, std::string& out, std::stringstream&) { out = v ? "1" : "0"; }
    // Accepts the integers 0 and 1 only; anything else keeps the old value.
    static bool Read(const std::string& t, std::stringstream& ss, bool& v)
    {
        int32_t n = 0;
        if (!ReadIntText(t, ss, n) || (n != 0 && n != 1))
            return false;
        v = n == 1;
        return true;
    }
};

// Byte flags published as bools.
template <>
struct PropertyCodec<uint8_t, kPropBool> {
    static void Write(uint8_t v, std::string& out, std::stringstream&) { out = v ? "1" : "0"; }
    static bool Read(const std::string& t, std::stringstream& ss, uint8_t& v)
    {
        bool b = v != 0;
        if (!PropertyCodec<bool, kPropBool>::Read(t, ss, b))
            return false;
        v = b ? 1 : 0;
        return true;
    }
};

// Text: the whole text, spaces kept, no stream.
template <>
struct PropertyCodec<std::string, kPropPlain> {
    static void Write(const std::string& v, std::string& out, std::stringstream&) { out = v; }
    static bool Read(const std::string& t, std::stringstream&, std::string& v)
    {
        v = t;
        return true;
    }
};

// Multi-component values: zeroed, then read component by component; what is missing stays 0.
template <>
struct PropertyCodec<Vector2, kPropVector2> {
    static void Write(const Vector2& v, std::string& out, std::stringstream& ss) { WriteFloatsText(&v.x, 2, out, ss); }
    static bool Read(const std::string& t, std::stringstream& ss, Vector2& v)
    {
        v = Vector2{};
        ReadFloatsText(t, ss, &v.x, 2);
        return true;
    }
};

template <>
struct PropertyCodec<Vector3, kPropVector3> {
    static void Write(const Vector3& v, std::string& out, std::stringstream& ss) { WriteFloatsText(&v.x, 3, out, ss); }
    static bool Read(const std::string& t, std::stringstream& ss, Vector3& v)
    {
        v = Vector3{0.0f, 0.0f, 0.0f};
        ReadFloatsText(t, ss, &v.x, 3);
        return true;
    }
};

template <>
struct PropertyCodec<Color, kPropColor> {
    static void Write(const Color& v, std::string& out, std::stringstream& ss) { WriteFloatsText(&v.r, 4, out, ss); }
    static bool Read(const std::string& t, std::stringstream& ss, Color& v)
    {
        v = Color{0.0f, 0.0f, 0.0f, 0.0f};
        ReadFloatsText(t, ss, &v.r, 4);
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
    static bool Read(const std::string& t, std::stringstream& ss, Quaternion& q)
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
