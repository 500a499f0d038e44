#pragma once
// Creating a named game object at a position (for the scene and prefab reader and gameplay).
#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"

// A new object of the running scene named name (null: no name), with its Transform at position
// (local, marked dirty). The null handle when there is no scene manager.
ObjectHandle CreateObjectAtPosition(const Vector3& position, const char* name);
