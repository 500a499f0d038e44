#pragma once
// Reader of the engine's binary mesh files (".zev"). All numbers little-endian, floats 32-bit,
// counts and lengths unsigned 32-bit, no padding anywhere.
//
// Header, 36 bytes:
//   0  u8  0          1  u8  9          2  u16 10 (the version)
//   4  "ZEV"          7  'A' or 'B' (read alike)
//   8  16 bytes not interpreted
//   24 u32 partCount  28 u32 skipCount  32 u8 flags  33 3 bytes not interpreted
// flags bit 0: a depth array of partCount int32 follows the header; bit 1 with a non-zero
// skipCount: the file holds no part records.
//
// Part record: u32 nameLength, name; u32 textureNameLength, textureName; position (3 floats);
// rotation (4 floats, w first); scale (3 floats); u32 vertexCount V; positions (V x 3 floats);
// uvs (V x 2); normals (V x 3); tangents (V x 3); u32 indexCount I; indices (I x u32).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/models/Model.h"

inline constexpr size_t kZevHeaderSize = 36;
inline constexpr uint8_t kZevFlagDepths = 1u << 0;
inline constexpr uint8_t kZevFlagSkip = 1u << 1;

// Fills model's parts (and depths) from the file at path (a game path). False when the file
// cannot be opened, its header is not a .zev header, or its body is malformed: a count or
// length larger than the bytes left, a file that ends inside a record, or an index not below
// its part's vertex count. On false one line on stderr names the file and the model is left
// without parts or depths.
bool ReadZev(const std::string& path, Model& model);

// The same over bytes in memory; name is used in the message.
bool ReadZevBytes(const uint8_t* data, size_t size, const std::string& name, Model& model);
