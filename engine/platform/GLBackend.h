#pragma once
// The OpenGL 3.3 core implementation of GraphicsBackend (see engine/graphics/device/GraphicsBackend.h
// for the conventions it keeps and the names its shader interface expects).
#include <memory>

#include "engine/graphics/device/GraphicsBackend.h"

class Window;

// A backend drawing through window's GL context, which must exist and be current; it stays
// bound to that window (Present shows there) and must be destroyed while the context lives.
// Null, with one line on stderr, when the context lacks what the backend needs.
std::unique_ptr<GraphicsBackend> CreateGLBackend(Window& window);
