/*
 * Splits, joins and converts path text without touching the disk. The splitting functions share
 * one backward search for the last separator, which marks where the folder ends and the file name
 * starts. The PathFileName forms return part of the caller's text, so that text must outlive the
 * result.
 */
#include "engine/core/Path.h"

#include <algorithm>
#include <cstring>

std::string ToNativePath(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

namespace {

size_t LastSeparator(std::string_view path)
{
    // i stays one past the character tested, so the unsigned count ends at 0 without wrapping.
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return i - 1;
    return std::string_view::npos;
}

}  // namespace

const char* PathFileName(const char* path, int32_t length)
{
    if (!path)
        return "";
    const size_t limit = length < 0 ? std::strlen(path) : strnlen(path, static_cast<size_t>(length));
    const size_t sep = LastSeparator(std::string_view(path, limit));
    // The result is not cut at length: "a\b\c" with length 3 gives "b\c".
    return sep == std::string_view::npos ? path : path + sep + 1;
}

std::string_view PathFileName(std::string_view path)
{
    const size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string PathDirectory(std::string_view path)
{
    const size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string PathDirectory(const char* path)
{
    return path ? PathDirectory(std::string_view(path)) : std::string();
}

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    const size_t sep = LastSeparator(path);
    const size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
    const size_t dot = path.rfind('.');
    std::string out;
    // A dot before nameStart belongs to a folder: in "a.b\ship" the dot is at 1 and the name
    // starts at 4, so the extension is appended.
    if (dot == std::string_view::npos || dot < nameStart) {
        out.reserve(path.size() + 1 + extension.size());
        out.append(path);
        out.push_back('.');
    } else {
        out.reserve(dot + 1 + extension.size());
        // The old dot is kept, so extension comes without one.
        out.append(path.substr(0, dot + 1));
    }
    out.append(extension);
    return out;
}

std::string ReplaceExtension(const char* path, const char* extension)
{
    return ReplaceExtension(path ? std::string_view(path) : std::string_view(),
                            extension ? std::string_view(extension) : std::string_view());
}

std::string JoinPath(std::string_view directory, std::string_view name)
{
    std::string out(directory);
    if (!out.empty() && !IsPathSeparator(out.back()))
        out.push_back('\\');
    out.append(name);
    return out;
}
