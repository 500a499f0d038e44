#include "engine/core/Path.h"

#include <algorithm>

std::string ToNativePath(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}
