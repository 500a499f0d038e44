#pragma once
// Writing images for the content tools: 8-bit RGBA pixels, rows from the top, as a PNG file.
#include <cstdint>
#include <string>

// Writes width x height RGBA pixels (rows top first, tightly packed) to path (this system's own
// form) as a compressed PNG. False, with one stderr line naming the file, when it cannot be made.
bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgba);
