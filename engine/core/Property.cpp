#include "engine/core/Property.h"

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

void PropertyInfo::ReadValue(const PropertyInfo& info, Component& c, const std::string& text,
                             std::stringstream& scratch)
{
    ResetScratch(scratch);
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

bool ReadFloatText(const std::string& text, std::stringstream& ss, float& out)
{
    ss.str(text);
    ss.clear();
    float v = 0.0f;
    if (!(ss >> v))
        return false;
    out = v;
    return true;
}

bool ReadIntText(const std::string& text, std::stringstream& ss, int32_t& out)
{
    ss.str(text);
    ss.clear();
    int32_t v = 0;
    if (!(ss >> v))
        return false;
    out = v;
    return true;
}

bool ReadUIntText(const std::string& text, std::stringstream& ss, uint32_t& out)
{
    ss.str(text);
    ss.clear();
    uint32_t v = 0;
    if (!(ss >> v))
        return false;
    out = v;
    return true;
}

bool ReadBoolText(const std::string& text, std::stringstream& ss, bool& out)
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

void ReadFloatsText(const std::string& text, std::stringstream& ss, float* dst, int n)
{
    ss.str(text);
    ss.clear();
    for (int i = 0; i < n; ++i) {
        float v = 0.0f;
        if (!(ss >> v))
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
