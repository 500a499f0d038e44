#pragma once
// The waypoints of the movers that travel a loop laid out as child objects: the direct children
// of a transform whose names begin with a prefix, in ascending byte order of their names (point1,
// point10, point2; an empty prefix takes every child), each detached where it stands so that it
// stays put in the world while its old parent moves on.
#include <string>
#include <vector>

class Transform;

std::vector<Transform*> DetachWaypointChildren(Transform& parent, const std::string& prefix);
