#pragma once
// The texture table of GraphicsResources: loading a level's textures by name from the textures
// folder, 2-D textures and cube maps, and the glyph textures of the font library.
//
// Texture ids index GraphicsResources::textures; -1 is no texture. Names are looked up by their
// HashName only, and a file is read once per level however often it is asked for. At every level
// start the mesh code appends one free entry (AddFreeTextureEntry) to the emptied table and the
// renderers load "notexture.dds" first, so id 0 is the level's fallback texture. The table is
// emptied with the rest of the scene at every level unload (GraphicsMgr::ClearSceneResources).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/graphics/device/GraphicsBackend.h"

class GraphicsDevice;
struct GraphicsResources;

inline constexpr int32_t kTextureKind2D = 0;
inline constexpr int32_t kTextureKindCube = 1;
// The folder textures are read from (a game path, '\' separated).
inline constexpr const char* kTextureFolder = "Assets\\Textures\\";
// The fallback texture the renderers load first at every level start.
inline constexpr const char* kFallbackTextureName = "notexture.dds";

// Loads (or finds) the texture name of kind (0 2-D, 1 cube map).
// - An empty or null name: false, id unchanged.
// - A texture of this level with the same name hash and kind: its id, true.
// - Otherwise the file is read: DDS (see DDSReader.h) with its stored mips, or PNG, JPEG, TGA,
//   BMP with a generated mip chain. A cube-map file makes a cube map. A kind-1 request for a file
//   that is not one gets one stderr line naming the file and a cube map with the fallback texture
//   on every face (a kind-0 request of a cube file takes the cube map). The new entry takes the
//   last free entry of the table, else is appended.
// - A missing or unreadable file, or another kind: id -1, false (a file gives one stderr line
//   naming it).
bool LoadTexture(GraphicsDevice& device, GraphicsResources& resources, const char* name, int32_t& id, int32_t kind);
bool LoadTexture(GraphicsDevice& device, GraphicsResources& resources, std::string_view name, int32_t& id,
                 int32_t kind);

// Loads the level's fallback texture "notexture.dds" and gives its id. When the file is missing or
// unreadable (one stderr line names it) the texture is made here instead, a magenta and black
// checker, and kept under the same name: the fallback id always names a texture of its own, and
// later requests for the name find it without reading the disk again. -1 only without a device.
int32_t LoadFallbackTexture(GraphicsDevice& device, GraphicsResources& resources);

// Pixels of a magenta and black checker, size x size RGBA8 (rows from the top) in squares of cell
// pixels, magenta at the top-left: the fallback texture's pattern.
std::vector<uint8_t> CheckerPixels(int size, int cell);

// The free entry appended at every level start; the next new texture takes it.
void AddFreeTextureEntry(GraphicsResources& resources);

// The device texture-view slot of a texture id; -1 for -1 or an id outside the table.
int32_t TextureViewSlot(const GraphicsResources& resources, int32_t id);

// A glyph bitmap: one coverage byte per pixel, rows from the top, pitch bytes apart.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int pitch = 0;
    const uint8_t* pixels = nullptr;
};

// A glyph texture (read as (0, 0, 0, coverage)) appended to the device's glyph list: its index
// there, or -1 with nothing kept when it cannot be made.
int32_t CreateGlyphTexture(GraphicsDevice& device, const GlyphBitmap& bitmap);
