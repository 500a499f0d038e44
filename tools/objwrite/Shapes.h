#pragma once
// The built-in primitives, each about one unit across and centred on the origin, in engine space
// (y up, z forward): "Box", "Sphere", "Teapot", "Plane", "Cylinder", "Arrow" (along +z) and
// "Viewer" (a camera looking along +z). Every vertex has a normal and a texture coordinate.
#include <vector>

#include "tools/objwrite/ObjWriter.h"

ObjMesh MakeBox();
ObjMesh MakeSphere();
ObjMesh MakeTeapot();
ObjMesh MakePlane();
ObjMesh MakeCylinder();
ObjMesh MakeArrow();
ObjMesh MakeViewer();

// All seven in the order above, with the given material.
std::vector<ObjMesh> MakePrimitives(const std::string& material);
