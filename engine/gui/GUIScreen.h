#pragma once
// What the GUI needs of the graphics manager: the back-buffer size its placement is measured in,
// texture loading, and the quad draws of images, device targets and glyphs.
//
// GUI units: origin at the bottom-left corner of the back buffer, x to the right, y upwards, two
// units per pixel. An element's matrix maps the fixed GUI quad (corners -1..1, texture
// coordinate (0, 0) at the corner (-1, -1)) into these units; the GUI vertex program takes a
// point (x, y) to clip space at (x / W - 1, y / H - 1).
#include <cstdint>
#include <string>

#include "engine/core/Maths.h"

// The back buffer's width and height in pixels; 1280 x 720 while no graphics device runs.
Vector2 GUIScreenSize();

// The back buffer the game's screens are drawn for. A size or a distance given in its pixels
// ("design pixels") is one that scales with the screen, as a screen ratio does: the HUD, the
// menus, the prompts and the transit screens keep their look at every size.
inline constexpr float kGUIDesignWidth = 1280.0f;
inline constexpr float kGUIDesignHeight = 720.0f;
// Design pixels as screen ratios: (x / 1280, y / 720).
Vector2 GUIDesignRatio(const Vector2& designPixels);
// Back-buffer pixels per design pixel along each axis: (W / 1280, H / 720).
Vector2 GUIDesignScale();

// The element matrix of a quad centred at (cx, cy) GUI units with half extents (sx, sy) turned by
// rotation radians: rows (sx c, -sy s, 0, cx), (sx s, sy c, 0, cy), (0, 0, 1, 0), (0, 0, 0, 1).
Matrix4x4 GUIQuadMatrix(float cx, float cy, float sx, float sy, float rotation);

// Loads a 2-D texture from the textures folder; true with id set, false (id unchanged) when the
// name is empty or nothing could be loaded.
bool GUILoadTexture(const std::string& name, int32_t& id);

// One GUI quad with the GUIQuad pixel program and the texture of the texture table's id bound
// to slot 0 (an id outside the table binds none).
void GUIDrawImage(const Matrix4x4& matrix, const Vector2& uvMin, const Vector2& uvMax, const Color& colour,
                  int32_t textureId);
// One GUI quad over the whole of a device target: 0 the shadow map, 1 the water reflection, 2 the
// water projector; other selectors bind no texture.
void GUIDrawSystemImage(const Matrix4x4& matrix, const Color& colour, int32_t selector);
// One glyph quad with the GUIFont pixel program and the glyph list's texture bound to slot 0.
void GUIDrawGlyph(const Matrix4x4& matrix, const Vector2& uvMin, const Vector2& uvMax, const Color& colour,
                  int32_t glyphTexture);
