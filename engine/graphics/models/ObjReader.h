#pragma once
// Reader of the engine's OBJ subset and its material library.
//
// OBJ: whitespace-separated keywords, one per line, compared exactly:
//   v x y z        position, stored as (x, y, -z)
//   vt u v w       texture coordinate (three numbers; w is ignored), stored as (u, 1 - v)
//   vn x y z       normal, stored as (x, y, -z); the group then has normals
//   f a b c        one triangle of p/t (or p/t/n once the group has normals) tokens; indices are
//                  1-based and counted over the whole file, but may only name "v", "vt" and "vn"
//                  lines read since the previous part; later tokens on the line are ignored
//   g name         name of the next part
//   usemtl name    material of the next part
//   mtllib file    material library, beside the OBJ file
//   s ...          ignored; so is every other line
// A run of "f" lines becomes one part, ended by the first other keyword (which is then read as
// usual); the part takes the last "g" and "usemtl" names before its first face, and those names
// do not carry over to the next part. Each part's faces are reversed (third, second, first
// vertex) and their vertices merged: a vertex whose position, texture coordinate and (with
// normals) normal equal an earlier one's exactly reuses its number. A part from a group without
// "vn" lines gets smooth normals from its faces.
//
// MTL: "newmtl name" starts a material; "map_Ka file" gives every part whose textureName is
// that material the file-name part of file as its texture. Other lines are ignored.
//
// Paths are game paths ('\' or '/' separators). Every failure writes one line on stderr naming
// the file.
#include <string>

#include "engine/graphics/models/Model.h"

// Appends the file's parts to model. False when the file cannot be opened or is malformed
// (a number missing or unreadable, a face with fewer than three vertices or a vertex token
// without the indices its group needs, an index outside its group's lists); the model is then
// unchanged. mtlPath is emptied first and receives the library's path when the file names one.
bool ReadObj(const std::string& path, Model& model, std::string& mtlPath);

// Replaces material names by texture file names in model's parts. False when the file cannot
// be opened.
bool ReadMtl(const std::string& path, Model& model);
