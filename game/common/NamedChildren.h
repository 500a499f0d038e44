#pragma once
// The direct children of a transform whose object names begin with a prefix, in ascending byte
// order of their names (Checkpoint1, Checkpoint10, Checkpoint2; an empty prefix takes every
// child): how the level events collect their checkpoints, turrets and spawn points, and the movers
// their waypoints.
#include <string_view>
#include <vector>

class Transform;

std::vector<Transform*> ChildrenByName(const Transform& parent, std::string_view prefix);
