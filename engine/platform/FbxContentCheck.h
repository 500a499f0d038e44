#pragma once
// Content that the FBX reader underneath cannot take although the file's structure is sound: it
// crashes on these instead of refusing them, so the import turns such files away first. Checked,
// in text and binary files alike:
//
//   - a connection listed twice (the same objects joined the same way): what the reader builds
//     for the pair is freed twice;
//   - a model that is its own ancestor through its parent connections: the reader recurses
//     without end;
//   - a model property of the time type ("KTime"): the reader's conversion of model properties
//     crashes on it;
//   - two bones (models that skin clusters follow) of one name: the reader frees one bone twice;
//   - a cluster naming a vertex (or a negative one) beyond the vertex count of the mesh its skin
//     deforms: the reader writes past the mesh's vertices.
//
// The check runs after the structure check (FbxImport.cpp), on files whose records, strings and
// blocks are known to lie inside the file.
#include <string>

// False, with a one-line reason in error, when the file holds any of the above.
bool CheckFbxContent(const std::string& bytes, std::string& error);
