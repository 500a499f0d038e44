#pragma once
// Game paths are written with '\' separators: in code, in scene and prefab files and in settings
// files. Every such path goes through ToNativePath before it reaches the file system.
#include <string>
#include <string_view>

// The path with every '\' turned into '/'. Nothing else changes: names keep their exact case.
std::string ToNativePath(std::string_view path);
