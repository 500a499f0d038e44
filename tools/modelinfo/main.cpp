// modelinfo: prints a model as the game's own reader sees it, one line per part.
//
//   modelinfo FILE...
//
// Each FILE (.obj, .fbx or .zev, a path on disk) is read through the model cache with the game's
// FBX import. For each file: its kind (static, rigid-animated or skinned) and triangle total; for
// each part its name, vertex and triangle counts, bounds (minimum and maximum x, y and z in the
// engine's axes: +x right, +y up, +z forward) and texture name. Whatever the readers write on
// stderr passes through, and a file that does not load makes the exit status 1.
#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/graphics/models/FbxModel.h"
#include "engine/graphics/models/Model.h"
#include "engine/graphics/models/ModelCache.h"

namespace {

const char* Kind(const Model& model)
{
    if (model.flags & kModelSkinned)
        return "skinned";
    if (model.flags & kModelAnimated)
        return "rigid-animated";
    return "static";
}

// The first, a quarter-way and the last key of every set's first track, in the engine's axes: where the object of
// the set's name is put (translation), turned (rotation x, y, z, w) and scaled.
void PrintKeys(const Animation3DSet& set, int indent)
{
    for (int32_t i = 0; const Animation3DSet* child = set.ChildAt(i); ++i) {
        const Animation3DTrack* track = child->FirstTrack();
        std::printf("%*s%s", indent, "", child->GetName());
        if (track && !track->keys.empty()) {
            for (const AnimationKey* k : {&track->keys.front(), &track->keys[track->keys.size() / 4], &track->keys.back()})
                std::printf("  [frame %d t %.3f %.3f %.3f r %.3f %.3f %.3f %.3f s %.2f %.2f %.2f]", k->frame,
                            k->translation[0], k->translation[1], k->translation[2], k->rotation[0], k->rotation[1],
                            k->rotation[2], k->rotation[3], k->scale[0], k->scale[1], k->scale[2]);
            std::printf("  %zu keys", track->keys.size());
        }
        std::printf("\n");
        PrintKeys(*child, indent + 2);
    }
}

bool Describe(const std::filesystem::path& file)
{
    ModelCache cache(file.parent_path().string() + "/");
    Model model;
    model.name = file.filename().string();
    if (!cache.LoadModelFile(file.filename().string(), model)) {
        std::printf("%s: not loaded\n", file.string().c_str());
        return false;
    }
    size_t triangles = 0;
    for (const MeshPart& part : model.parts)
        triangles += part.indices.size() / 3;
    std::printf("%s: %s, %zu parts, %zu triangles\n", file.string().c_str(), Kind(model), model.parts.size(),
                triangles);
    for (const MeshPart& part : model.parts) {
        Vector3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const Vector3& p : part.positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        if (part.positions.empty())
            lo = hi = {};
        // Triangles wound against their normals (the built-in meshes wind every face counter-clockwise
        // seen from the side its normals point to); a part with some is drawn inside out.
        size_t flipped = 0;
        for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
            const uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
            if (a >= part.positions.size() || b >= part.positions.size() || c >= part.positions.size() ||
                part.normals.size() != part.positions.size())
                continue;
            const Vector3 face = Vector3::Cross(part.positions[b] - part.positions[a], part.positions[c] - part.positions[a]);
            const Vector3 n = part.normals[a] + part.normals[b] + part.normals[c];
            if (face.x * n.x + face.y * n.y + face.z * n.z < 0.0f)
                ++flipped;
        }
        std::printf("  %-24s %6zu verts %6zu tris  x %7.3f %7.3f  y %7.3f %7.3f  z %7.3f %7.3f  flipped %zu  %s\n",
                    part.name.c_str(), part.positions.size(), part.indices.size() / 3, lo.x, hi.x, lo.y, hi.y, lo.z,
                    hi.z, flipped, part.textureName.c_str());
    }
    if (Animation3DDatabase* database = Animation3DDatabase::Instance())
        if (Animation3DDatabase::Data* entry = database->Find(model.name)) {
            const AnimationInfo& info = *entry->info;
            const std::string* take = info.FirstTakeName();
            std::printf("  animation: %d frames a second, first take \"%s\" of %d frames, %d bones\n",
                        info.FrameRate(), take ? take->c_str() : "", take ? info.GetTakeFrames(*take) : 0,
                        info.boneCount);
            PrintKeys(*entry->root, 2);
            database->Remove(model.name);
        }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: modelinfo FILE...\n");
        return 2;
    }
    ModelCache::SetFbxImporter(&LoadFbxModel);
    Animation3DDatabase database;
    bool ok = true;
    for (int i = 1; i < argc; ++i)
        ok = Describe(argv[i]) && ok;
    return ok ? 0 : 1;
}
