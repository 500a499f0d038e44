#pragma once
// Game paths are written with '\' separators: in code, in scene and prefab files and in settings
// files. Every such path goes through ToNativePath before it reaches the file system.
//
// Taking paths apart (the file-name part, the folder part and the extension) counts both '/' and
// '\' as separators, so game paths and native paths work alike.
#include <cstdint>
#include <string>
#include <string_view>

// The path with every '\' turned into '/'. Nothing else changes: names keep their exact case.
std::string ToNativePath(std::string_view path);

inline constexpr bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// The position in path just after its last separator among the first length characters (-1: up
// to the terminator; the terminator also ends a longer length); path itself when there is no
// separator; the empty text for a null path.
const char* PathFileName(const char* path, int32_t length = -1);
std::string_view PathFileName(std::string_view path);

// The path up to and including its last separator; the empty text when it has none.
std::string PathDirectory(std::string_view path);
std::string PathDirectory(const char* path);

// The path with the extension after the last '.' of its file-name part replaced by extension, or
// with '.' and the extension appended when the file name has no '.'. A '.' inside a folder name
// is not an extension.
std::string ReplaceExtension(std::string_view path, std::string_view extension);
std::string ReplaceExtension(const char* path, const char* extension);

// directory and name with one separator between them ('\' unless directory already ends in a
// separator); name alone when directory is empty.
std::string JoinPath(std::string_view directory, std::string_view name);
